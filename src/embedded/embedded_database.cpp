/*
 * Turns the folder of an embedded suite database into file paths, and checks on disk that those
 * files can be used. The path functions only join names and do not ask whether a file exists. The
 * checks throw data::Error with a Portuguese message: checkEmbeddedDatabaseFolder covers the
 * folder and its catalog, while a schema file goes through checkSuiteFile when a session is about
 * to attach it. The CREATE scripts come from Qt resources instead of the folder.
 */
#include "embedded/embedded_database.h"

#include "data/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Q_INIT_RESOURCE does not work inside a namespace, so this wrapper stands at global scope.
static void initialiseSchemaResources() { Q_INIT_RESOURCE(schema); }

namespace r214::embedded {

// Each name serves both as the file's base name and as the name the file is attached under.
const QStringList& suiteSchemas() {
    static const QStringList schemas{QStringLiteral("VELDA_PEC"), QStringLiteral("VELDA_FIS"),
                                     QStringLiteral("VELDA_PCP"), QStringLiteral("VELDA_MAT")};
    return schemas;
}

QString schemaFilePath(const QString& folder, const QString& schema) {
    return QDir(folder).filePath(schema + QStringLiteral(".sqlite"));
}

QString catalogFilePath(const QString& folder) { return QDir(folder).filePath(QStringLiteral("catalog.sqlite")); }

QStringList databaseFiles(const QString& folder) {
    QStringList files;
    QStringList databases{catalogFilePath(folder)};
    for (const QString& schema : suiteSchemas()) databases << schemaFilePath(folder, schema);
    // The empty companion stands for the database itself, so five databases give 5 x 4 = 20 paths,
    // whether or not the files exist.
    for (const QString& database : databases)
        for (const char* companion : {"", "-wal", "-shm", "-journal"}) files << database + QLatin1String(companion);
    return files;
}

QString folderProblem(const QString& folder) {
    const QFileInfo info(folder);
    // The order matters: each test presumes the ones before it, and the first failure gives the
    // message.
    if (!info.exists()) return QStringLiteral("a pasta %1 não existe").arg(folder);
    if (!info.isDir()) return QStringLiteral("%1 não é uma pasta").arg(folder);
    // Listing a folder takes reading it, and reaching the catalog inside takes searching it.
    if (!info.isReadable() || !info.isExecutable()) return QStringLiteral("a pasta %1 não pode ser lida").arg(folder);
    if (!QFileInfo::exists(catalogFilePath(folder))) return QStringLiteral("a pasta %1 não tem o arquivo catalog.sqlite").arg(folder);
    return {};
}

void checkEmbeddedDatabaseFolder(const QString& folder) {
    const QString problem = folderProblem(folder);
    if (!problem.isEmpty()) throw data::Error::file(QStringLiteral("Banco de dados embutido não encontrado: %1.").arg(problem));
    checkSuiteFile(catalogFilePath(folder));
}

void checkSuiteFile(const QString& path) {
    const QFileInfo file(path);
    if (!file.exists()) throw data::Error::file(QStringLiteral("Falta o arquivo %1 do banco de dados embutido.").arg(path));
    if (!file.isFile())
        throw data::Error::file(
            QStringLiteral("O arquivo %1 do banco de dados embutido não é um arquivo comum.").arg(path));
}

QString schemaScript(const QString& name) {
    // Repeating the registration on each call does no harm.
    initialiseSchemaResources();
    QFile file(QStringLiteral(":/embedded/schema/%1.sql").arg(name));
    if (!file.open(QIODevice::ReadOnly)) throw data::Error::internal(QStringLiteral("Não há script de esquema para %1.").arg(name));
    return QString::fromUtf8(file.readAll());
}

}  // namespace r214::embedded
