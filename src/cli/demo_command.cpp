/*
 * Creates the demonstration database and shows the report on it. The demo command makes the
 * database only when its folder is absent, then either opens the window through the loaded library
 * or, on Qt's offscreen platform, opens a session itself and writes a PDF for the latest day. The
 * demo-db command only creates a database, in the folder and size given on the command line. Both
 * commands get the role password from the same function, and the demo's folder choice also feeds
 * the example shown in the help.
 */
#include "arguments.h"
#include "commands.h"
#include "loaded_library.h"
#include "standard_output.h"

#include "data/error.h"
#include "data/query.h"
#include "embedded/demo_database.h"
#include "reports/report_data_sets.h"
#include "session/global_library.h"
#include "session/role_password_setting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QStandardPaths>

namespace r214::cli {

namespace {

// R214_BUILD_FOLDER is a string fixed at build time. Comparing QFileInfo objects compares
// locations, not the spelling of the two paths.
bool runsFromBuildFolder() {
    return QFileInfo(QCoreApplication::applicationDirPath()) == QFileInfo(QStringLiteral(R214_BUILD_FOLDER));
}

// The demo's files: in the build folder when the tool runs from there, as the README's first
// command expects; an installed tool keeps them in the user's data folder (~/.local/share/r214).
QString demoFolder() {
    if (runsFromBuildFolder()) return QCoreApplication::applicationDirPath();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("r214"));
}

// Creates the folder around the file, parents included, but not the file itself; runDemo relies on
// that when it tests whether demo-db exists. mkpath also succeeds when the folder is already
// there.
QString demoFile(const QString& name) {
    const QString folder = demoFolder();
    if (!QDir().mkpath(folder)) throw data::Error::file(QStringLiteral("Não foi possível criar a pasta %1").arg(folder));
    return QDir(folder).filePath(name);
}

// The demo's session, opened as the host opens the library's: the demo user, company 1.
std::unique_ptr<session::TGlobal_Library> openDemoSession(const QString& folder) {
    auto module = std::make_unique<session::TGlobal_Library>();
    module->openSession(QFileInfo(folder).absoluteFilePath(), QLatin1String(embedded::demoUser),
                        QLatin1String(embedded::demoPassword), QStringLiteral("1"));
    return module;
}

// MAX without GROUP BY yields a single row, so the field is read right after opening, with no
// loop.
QDate latestSlaughterDay(data::Connection& connection) {
    data::Query query(connection);
    query.setSql({QStringLiteral("SELECT MAX(R.DATA_ABATE) FROM VELDA_PEC.REGISTRO_ABATE R")});
    query.open();
    return query.field(0).asDateTime().date();
}

}  // namespace

QString demoServerExample() {
    if (runsFromBuildFolder()) return QStringLiteral("build/demo-db");
    const QString folder = QDir(demoFolder()).filePath(QStringLiteral("demo-db"));
    const QString home = QDir::homePath();
    // With the home /home/u, /home/u/.local/share/r214/demo-db becomes
    // ~/.local/share/r214/demo-db. The slash in the test keeps /home/u2 from matching.
    return folder.startsWith(home + u'/') ? u'~' + folder.mid(home.size()) : folder;
}

int runDemo(const Arguments& arguments) {
    if (!arguments.positional().isEmpty()) throw UsageError(QStringLiteral("demo não recebe operandos"));
    // The plant works with Brazilian settings.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    StandardOutput out;
    const QString folder = demoFile(QStringLiteral("demo-db"));
    // An existing folder is used as it is, so later runs show the same data and the same latest
    // day.
    if (!QFileInfo::exists(folder)) {
        out << "Criando o banco de demonstração em " << QDir::toNativeSeparators(folder) << " ...\n";
        // Flushed so that the message shows before the creation starts, not after it.
        out.stream().flush();
        embedded::createDemoDatabase(folder, embedded::DemoOptions{}, session::ensureRolePassword());
    }
    // Qt's offscreen platform shows no windows, so it selects the PDF branch below.
    if (QGuiApplication::platformName() != u"offscreen") {
        out << "Abrindo a janela R214 no banco de demonstração " << QDir::toNativeSeparators(folder) << " (usuário "
            << embedded::demoUser << ", senha " << embedded::demoPassword << ")\n";
        out.stream().flush();
        // This branch uses the library's own entry points in the order a host does: connect, open
        // the window, exit. Each result goes through check before the next call.
        LoadedLibrary library;
        const QString connectionData = QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\nDEFAULT COMPANY=1")
                                           .arg(QFileInfo(folder).absoluteFilePath(), QLatin1String(embedded::demoUser),
                                                QLatin1String(embedded::demoPassword));
        // The temporary byte array lives until the end of this statement, so the pointer is valid
        // only during the call.
        library.check(library.dbSyncXE(0, 0, connectionData.toLocal8Bit().constData()));
        library.check(library.openWindow(0, 1));
        library.check(library.libExit());
        out.finish();
        return 0;
    }
    // Declared before the data sets, which use its connection, so it is destroyed after them.
    auto module = openDemoSession(folder);

    reports::RunRequest request;
    request.dataAbate = latestSlaughterDay(module->DBXConnection);
    reports::ReportDataSets dataSets(module->DBXConnection);
    dataSets.Q_LinhaProducao.open();
    // The fields below are read from the first row, so an empty result has to stop here.
    if (dataSets.Q_LinhaProducao.isEmpty()) throw data::Error::userInput(QStringLiteral("O usuário da demonstração não vê nenhuma linha de produção."));
    request.idLinhaProducao = dataSets.Q_LinhaProducao.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat();
    const QString line = dataSets.Q_LinhaProducao.fieldByName(QStringLiteral("DESCRICAO")).asString();

    // Without a display the demo is the report itself, as a PDF.
    const QString pdf = demoFile(QStringLiteral("r214-demo.pdf"));
    const int pages = writeReport(*module, request, std::nullopt, pdf, QString()).pages;
    out << "Sem tela: a demonstração grava o relatório em vez de abrir a janela.\n"
        << "Banco de demonstração " << QDir::toNativeSeparators(folder) << " (usuário " << embedded::demoUser << ", senha "
        << embedded::demoPassword << ")\n"
        << "R214 de " << request.dataAbate.toString(QStringLiteral("dd/MM/yyyy")) << ", " << line << ", todos os lotes"
        << " e destinos: " << pages << " páginas gravadas em " << QDir::toNativeSeparators(pdf) << '\n';
    out.finish();
    return 0;
}

int runDemoDb(const Arguments& arguments) {
    if (arguments.positional().size() != 1) throw UsageError(QStringLiteral("demo-db recebe uma PASTA"));
    embedded::DemoOptions options;
    // Five digits allow at most 99999, which fits in an int; the six of the next option do too. An
    // option left out keeps the default from DemoOptions.
    options.days = int(arguments.wholeNumber(QStringLiteral("--days"), 5).value_or(options.days));
    // wholeNumber accepts zero, so the lower limit of one day is enforced here, before anything is
    // created.
    if (options.days == 0) throw UsageError(QStringLiteral("a opção --days recebe ao menos 1 dia, não \"0\""));
    options.carcassesPerDay =
        int(arguments.wholeNumber(QStringLiteral("--carcasses-per-day"), 6).value_or(options.carcassesPerDay));
    // Eighteen digits always fit in qint64. The default seed passes through qint64 and back
    // without changing.
    options.seed = quint64(arguments.wholeNumber(QStringLiteral("--seed"), 18).value_or(qint64(options.seed)));
    const QString folder = arguments.positional().first();
    embedded::createDemoDatabase(folder, options, session::ensureRolePassword());
    StandardOutput out;
    out << "Banco de demonstração gravado em " << QDir::toNativeSeparators(folder) << '\n';
    out.finish();
    return 0;
}

}  // namespace r214::cli
