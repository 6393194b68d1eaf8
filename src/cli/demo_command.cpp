#include "arguments.h"
#include "commands.h"
#include "loaded_library.h"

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
#include <QTextStream>

namespace r214::cli {

namespace {

QString besideTheTool(const QString& name) { return QDir(QCoreApplication::applicationDirPath()).filePath(name); }

// The demo's session, opened as the host opens the library's: the demo user, company 1.
std::unique_ptr<session::TGlobal_Library> openDemoSession(const QString& folder) {
    auto module = std::make_unique<session::TGlobal_Library>();
    module->openSession(QFileInfo(folder).absoluteFilePath(), QLatin1String(embedded::demoUser),
                        QLatin1String(embedded::demoPassword), QStringLiteral("1"));
    return module;
}

QDate latestSlaughterDay(data::Connection& connection) {
    data::Query query(connection);
    query.setSql({QStringLiteral("SELECT MAX(R.DATA_ABATE) FROM VELDA_PEC.REGISTRO_ABATE R")});
    query.open();
    return query.field(0).asDateTime().date();
}

}  // namespace

int runDemo(const QStringList& words) {
    const Arguments arguments(words, {});
    if (!arguments.positional().isEmpty()) throw UsageError(QStringLiteral("demo takes no arguments"));
    // The plant works with Brazilian settings.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTextStream out(stdout);
    const QString folder = besideTheTool(QStringLiteral("demo-db"));
    if (!QFileInfo::exists(folder)) {
        out << "Creating the demo database in " << QDir::toNativeSeparators(folder) << " ...\n";
        out.flush();
        embedded::createDemoDatabase(folder, embedded::DemoOptions{}, session::ensureRolePassword());
    }
    if (QGuiApplication::platformName() != u"offscreen") {
        out << "Opening the R214 window on the demo database " << QDir::toNativeSeparators(folder) << " (user "
            << embedded::demoUser << ", password " << embedded::demoPassword << ")\n";
        out.flush();
        LoadedLibrary library;
        const QString connectionData = QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\nDEFAULT COMPANY=1")
                                           .arg(QFileInfo(folder).absoluteFilePath(), QLatin1String(embedded::demoUser),
                                                QLatin1String(embedded::demoPassword));
        library.check(library.dbSyncXE(0, 0, connectionData.toLocal8Bit().constData()));
        library.check(library.openWindow(0, 1));
        library.check(library.libExit());
        return 0;
    }
    auto module = openDemoSession(folder);

    ReportRequest request;
    request.parameters.dataAbate = latestSlaughterDay(module->DBXConnection);
    reports::ReportDataSets dataSets(module->DBXConnection);
    dataSets.Q_LinhaProducao.open();
    if (dataSets.Q_LinhaProducao.isEmpty()) throw std::runtime_error("The demo user may see no production line");
    request.parameters.idLinhaProducao = dataSets.Q_LinhaProducao.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat();
    const QString line = dataSets.Q_LinhaProducao.fieldByName(QStringLiteral("DESCRICAO")).asString();

    // Without a display the demo is the report itself, as a PDF.
    const QString pdf = besideTheTool(QStringLiteral("r214-demo.pdf"));
    const int pages = writeReport(*module, request, pdf, QString());
    out << "No display, so the demo writes the report instead of opening the window.\n"
        << "Demo database " << QDir::toNativeSeparators(folder) << " (user " << embedded::demoUser << ", password "
        << embedded::demoPassword << ")\n"
        << "R214 of " << request.parameters.dataAbate.toString(QStringLiteral("dd/MM/yyyy")) << ", " << line << ", all lots"
        << " and destinations: " << pages << " pages written to " << QDir::toNativeSeparators(pdf) << '\n';
    return 0;
}

int runDemoDb(const QStringList& words) {
    const Arguments arguments(words, {QStringLiteral("--days"), QStringLiteral("--carcasses-per-day"),
                                      QStringLiteral("--seed")});
    if (arguments.positional().size() != 1) throw UsageError(QStringLiteral("demo-db takes one FOLDER"));
    embedded::DemoOptions options;
    options.days = arguments.intValue(QStringLiteral("--days"), options.days);
    options.carcassesPerDay = arguments.intValue(QStringLiteral("--carcasses-per-day"), options.carcassesPerDay);
    options.seed = quint64(arguments.intValue(QStringLiteral("--seed"), int(options.seed)));
    const QString folder = arguments.positional().first();
    embedded::createDemoDatabase(folder, options, session::ensureRolePassword());
    QTextStream(stdout) << "Demo database written to " << QDir::toNativeSeparators(folder) << '\n';
    return 0;
}

}  // namespace r214::cli
