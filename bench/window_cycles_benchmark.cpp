// A day in the suite's host: a Qt program that loads the R214 library and opens and closes its
// window 300 times modeless and 300 times modal, switching the company between 1 and 2 before
// each opening, as the host does. Prints the resident memory after the first ten openings and
// after the last, the growth per opening in between, and the top-level widgets left.
//
//   build/window_cycles_benchmark [FOLDER]   (default: build/bench-window-db, made when absent)

#include "library/r214.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <dlfcn.h>

namespace {

constexpr int openings = 300;
constexpr int warmUp = 10;

// The process's resident memory now, from the kernel's account; -1 where there is none.
long residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

QWidget* openReportWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->objectName() == u"F_RRastreabilidadeCaracterisitcasAbate") return window;
    return nullptr;
}

struct Library {
    decltype(&::DBSyncXE) dbSyncXE;
    decltype(&::SetEmpresa) setEmpresa;
    decltype(&::Ex_F_RRastreabilidadeCaracterisitcasAbate) openWindow;
    decltype(&::LibExit) libExit;
    decltype(&::R214LastError) lastError;

    void check(int32_t status, const char* call) const {
        if (status == 0) return;
        std::fprintf(stderr, "%s: %s\n", call, lastError());
        std::exit(1);
    }
};

// Opens and closes the window, as a user of the host does, and returns the memory after each
// opening.
std::vector<long> cycle(const Library& library, bool modal) {
    std::vector<long> resident;
    QObject frame;
    for (int opening = 0; opening < openings; ++opening) {
        library.check(library.setEmpresa(opening % 2 == 0 ? 1.0 : 2.0), "SetEmpresa");
        if (modal) {
            QTimer::singleShot(0, &frame, [] {
                if (QWidget* window = QApplication::activeModalWidget()) window->close();
            });
            library.check(library.openWindow(0, 1), "Ex_F_RRastreabilidadeCaracterisitcasAbate");
        } else {
            library.check(library.openWindow(0, 0), "Ex_F_RRastreabilidadeCaracterisitcasAbate");
            QCoreApplication::processEvents();
            if (QWidget* window = openReportWindow()) window->close();
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resident.push_back(residentKilobytes());
    }
    return resident;
}

void print(const char* mode, const std::vector<long>& resident) {
    const long afterWarmUp = resident[warmUp - 1];
    const long atEnd = resident.back();
    std::printf("%-9s %d openings: %7.1f MB after %d, %7.1f MB after %d; growth %6.1f kB per opening after the first %d"
                " (goal < 20 kB); %lld top-level widgets\n",
                mode, openings, afterWarmUp / 1024.0, warmUp, atEnd / 1024.0, openings,
                double(atEnd - afterWarmUp) / (openings - warmUp), warmUp,
                static_cast<long long>(QApplication::topLevelWidgets().size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    const QDir here(QCoreApplication::applicationDirPath());
    const QString folder = argc > 1 ? QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()
                                    : here.filePath(QStringLiteral("bench-window-db"));
    if (!QFileInfo::exists(folder) &&
        QProcess::execute(here.filePath(QStringLiteral("r214")), {QStringLiteral("demo-db"), folder, QStringLiteral("--days"),
                                                                   QStringLiteral("2")}) != 0)
        return 1;

    void* handle = dlopen(qPrintable(here.filePath(QStringLiteral("libr214.so"))), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    Library library;
    library.dbSyncXE = reinterpret_cast<decltype(&::DBSyncXE)>(dlsym(handle, "DBSyncXE"));
    library.setEmpresa = reinterpret_cast<decltype(&::SetEmpresa)>(dlsym(handle, "SetEmpresa"));
    library.openWindow = reinterpret_cast<decltype(&::Ex_F_RRastreabilidadeCaracterisitcasAbate)>(
        dlsym(handle, "Ex_F_RRastreabilidadeCaracterisitcasAbate"));
    library.libExit = reinterpret_cast<decltype(&::LibExit)>(dlsym(handle, "LibExit"));
    library.lastError = reinterpret_cast<decltype(&::R214LastError)>(dlsym(handle, "R214LastError"));

    // The demo database's user, as the demo opens it.
    const QByteArray connectionData =
        QStringLiteral("SERVER NAME=%1\r\nUSER NAME=DEMO\r\nPASSWORD=demo\r\nDEFAULT COMPANY=1").arg(folder).toLocal8Bit();
    library.check(library.dbSyncXE(0, 0, connectionData.constData()), "DBSyncXE");
    std::printf("R214 window opened and closed through the library's exports (resident memory)\n");
    print("modeless", cycle(library, false));
    print("modal", cycle(library, true));
    library.check(library.libExit(), "LibExit");
    dlclose(handle);
    return 0;
}
