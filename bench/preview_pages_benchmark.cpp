// The preview of a big day as the user reaches it. For a demo day of about 109,000 carcasses on
// line 1 (2,547 pages) and one of a tenth of that, each in a process of its own so that one
// day's memory does not colour the other's: the R214 window on the day, a click on "Visualiza",
// the time until the viewer has painted the first page and the resident memory then; a click
// on the last-page button, which lays out every page, and the resident memory once the last page
// is painted. Then the whole `r214 pdf` process for the day, with its peak memory as the kernel
// counted it. Prints each figure with its goal and the ratio of the big day to the small one,
// and the last page's time against the PDF's for each day.
//
//   build/preview_pages_benchmark
//       (databases build/bench-109k-day-db and build/bench-10k-day-db, made when absent)

#include "embedded/demo_database.h"
#include "forms/preview7.h"
#include "reports/rastreabilidade_window.h"
#include "bench_day.h"
#include "measure.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

using namespace r214;

namespace {

// How the parent asks a child process to measure one day's preview.
const QString previewOption = QStringLiteral("--preview");

struct Day {
    const char* name;
    const char* folder;
    int carcassesPerDay;
};

// Line 1 takes about 44 % of the day.
const Day days[] = {{"109,000", bigDayFolder, bigDayCarcasses}, {"10,900", "bench-10k-day-db", 25000}};
constexpr quint64 daySeed = bigDaySeed;

[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::exit(1);
}

// Lets the benchmark look at every paint once the widget has handled it.
class WatchedApplication : public QApplication {
public:
    using QApplication::QApplication;
    std::function<void(QObject*)> painted;

    bool notify(QObject* receiver, QEvent* event) override {
        const bool handled = QApplication::notify(receiver, event);
        if (event->type() == QEvent::Paint && painted) painted(receiver);
        return handled;
    }
};

struct PreviewFigures {
    QDate day;
    int carcasses = 0;
    int pages = 0;
    double firstPageMilliseconds = 0;
    long firstPageKilobytes = 0;
    double lastPageMilliseconds = 0;
    long lastPageKilobytes = 0;
};

// The child's part: the window on the day, as a user opens the preview and goes to the last page.
PreviewFigures measurePreview(WatchedApplication& application, const QString& folder) {
    session::TGlobal_Library module;
    module.openSession(folder, QLatin1String(embedded::demoUser), QLatin1String(embedded::demoPassword),
                       QStringLiteral("1"));
    data::Query dayQuery(module.DBXConnection);
    dayQuery.setSql({QStringLiteral("SELECT MAX(DATA_ABATE) FROM VELDA_PEC.REGISTRO_ABATE")});
    dayQuery.open();
    PreviewFigures figures;
    figures.day = dayQuery.field(0).asDateTime().date();
    dayQuery.close();

    search::TF_PesquisaGlobal7Report search(module.DBXConnection);
    reports::TF_RRastreabilidadeCaracterisitcasAbate window(module, search);
    window.show();
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window)) fail(QStringLiteral("the R214 window never became active"));
    window.cxDateEditDataAbate->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(window.cxDateEditDataAbate, figures.day.toString(QStringLiteral("ddMMyyyy")));
    QTest::keyClick(window.cxDateEditDataAbate, Qt::Key_Tab);
    if (window.DBLookupComboBoxLinha->keyValue().toInt() != 1 || window.DBLookupComboBoxLote->keyValue().toInt() != 0)
        fail(QStringLiteral("the window did not open on line 1 with every lot"));

    enum class Waiting { FirstPage, LastPage, Done } waiting = Waiting::FirstPage;
    Clock::time_point start;
    application.painted = [&](QObject* receiver) {
        forms::TCF_Preview7* preview = forms::CF_Preview7;
        if (!preview || receiver != preview->ppViewer1->viewport()) return;
        const int shown = preview->ppViewer1->absolutePageNo();
        if (waiting == Waiting::FirstPage && shown == 1) {
            figures.firstPageMilliseconds = millisecondsSince(start);
            figures.firstPageKilobytes = residentKilobytes();
            waiting = Waiting::LastPage;
            QTimer::singleShot(0, preview, [&, preview] {
                start = Clock::now();
                QTest::mouseClick(preview->SpeedButton6, Qt::LeftButton);
            });
        } else if (waiting == Waiting::LastPage && shown > 1 && shown == preview->ppViewer1->pageCount()) {
            figures.lastPageMilliseconds = millisecondsSince(start);
            figures.lastPageKilobytes = residentKilobytes();
            figures.pages = shown;
            figures.carcasses = window.report.dataSets.Q_Relatorio.recordCount();
            waiting = Waiting::Done;
            QTimer::singleShot(0, preview, [preview] { preview->close(); });
        }
    };
    start = Clock::now();
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    application.painted = nullptr;
    if (waiting != Waiting::Done) fail(QStringLiteral("the preview closed before its last page was shown"));
    return figures;
}

// Runs this program on one day's preview in a process of its own.
PreviewFigures previewInChild(const QString& folder) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {previewOption, folder});
    if (!child.waitForFinished(1800000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        fail(QStringLiteral("measuring the preview of %1 failed").arg(folder));
    const QStringList fields = QString::fromLatin1(child.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
    if (fields.size() != 7) fail(QStringLiteral("the preview's figures were not understood"));
    PreviewFigures figures;
    figures.day = QDate::fromString(fields[0], Qt::ISODate);
    figures.carcasses = fields[1].toInt();
    figures.pages = fields[2].toInt();
    figures.firstPageMilliseconds = fields[3].toDouble();
    figures.firstPageKilobytes = fields[4].toLong();
    figures.lastPageMilliseconds = fields[5].toDouble();
    figures.lastPageKilobytes = fields[6].toLong();
    return figures;
}

struct ProcessFigures {
    double milliseconds = 0;
    long peakKilobytes = 0;
};

// The whole `r214 pdf` process for the day: its wall time and the peak resident memory the kernel
// counted for it.
ProcessFigures pdfProcess(const QString& folder, QDate day, const QString& output) {
    const QByteArray tool = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("r214")).toLocal8Bit();
    const QByteArray server = folder.toLocal8Bit();
    const QByteArray date = day.toString(Qt::ISODate).toLatin1();
    const QByteArray file = output.toLocal8Bit();
    std::vector<const char*> arguments{tool.constData(), "pdf",       "--server", server.constData(), "--user",
                                       embedded::demoUser, "--line", "1",        "--date",          date.constData(),
                                       "-o",               file.constData(), nullptr};
    qputenv("R214_PASSWORD", embedded::demoPassword);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, tool.constData(), &actions, nullptr, const_cast<char**>(arguments.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) fail(QStringLiteral("could not start %1").arg(QString::fromLocal8Bit(tool)));
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(QStringLiteral("r214 pdf failed on %1").arg(folder));
    return {millisecondsSince(start), usage.ru_maxrss};
}

double megabytes(long kilobytes) { return kilobytes / 1024.0; }

}  // namespace

int main(int argc, char** argv) {
    // A full-HD screen, where the maximised preview draws its pages at the size a user sees them
    // (the headless screen is 800 x 600 unless told otherwise).
    QTemporaryDir settings;
    const QString screen = settings.filePath(QStringLiteral("screen.json"));
    QFile screenFile(screen);
    if (!screenFile.open(QIODevice::WriteOnly) ||
        screenFile.write(R"({"screens": [{"name": "FullHD", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                         R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
        fail(QStringLiteral("could not write %1").arg(screen));
    screenFile.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screen));
    WatchedApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QStringList arguments = application.arguments();
    if (arguments.size() == 3 && arguments[1] == previewOption) {
        const PreviewFigures f = measurePreview(application, arguments[2]);
        std::printf("%s %d %d %.1f %ld %.1f %ld\n", qPrintable(f.day.toString(Qt::ISODate)), f.carcasses, f.pages,
                    f.firstPageMilliseconds, f.firstPageKilobytes, f.lastPageMilliseconds, f.lastPageKilobytes);
        return 0;
    }

    QTemporaryDir output;
    PreviewFigures preview[2];
    ProcessFigures pdf[2];
    for (int i = 0; i < 2; ++i) {
        const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(days[i].folder));
        makeDemoDay(folder, days[i].carcassesPerDay, daySeed);
        preview[i] = previewInChild(folder);
        pdf[i] = pdfProcess(folder, preview[i].day, output.filePath(QStringLiteral("r214-%1.pdf").arg(i)));
    }

    std::printf("R214 preview of line 1 on a demo day, each day in a process of its own\n");
    std::printf("                                         %10s  %10s   big/small\n", days[0].name, days[1].name);
    std::printf("  carcasses                            : %10d  %10d\n", preview[0].carcasses, preview[1].carcasses);
    std::printf("  pages                                : %10d  %10d\n", preview[0].pages, preview[1].pages);
    const auto row = [](const char* label, double big, double small, const char* unit, const char* goal) {
        std::printf("  %-37s: %7.0f %s  %7.0f %s  %6.2f  goal: %s\n", label, big, unit, small, unit, big / small, goal);
    };
    const auto megabyteRow = [](const char* label, long big, long small, const char* goal) {
        std::printf("  %-37s: %7.1f MB  %7.1f MB  %6.2f  goal: %s\n", label, megabytes(big), megabytes(small),
                    double(big) / small, goal);
    };
    row("Visualiza to the first page shown", preview[0].firstPageMilliseconds, preview[1].firstPageMilliseconds, "ms",
        "< 500 ms, ratio <= 10");
    megabyteRow("memory with the first page shown", preview[0].firstPageKilobytes, preview[1].firstPageKilobytes,
                "ratio <= 10");
    row("last-page button to the last page", preview[0].lastPageMilliseconds, preview[1].lastPageMilliseconds, "ms",
        "ratio <= 10");
    megabyteRow("memory after every page was visited", preview[0].lastPageKilobytes, preview[1].lastPageKilobytes,
                "< 150 MB, ratio <= 10");
    row("r214 pdf, whole process", pdf[0].milliseconds, pdf[1].milliseconds, "ms", "ratio <= 10");
    megabyteRow("r214 pdf, peak memory", pdf[0].peakKilobytes, pdf[1].peakKilobytes, "< 80 MB, ratio <= 10");
    std::printf("  last page / r214 pdf                 : %7.2f     %7.2f             goal: <= 0.5\n",
                preview[0].lastPageMilliseconds / pdf[0].milliseconds, preview[1].lastPageMilliseconds / pdf[1].milliseconds);
    return 0;
}
