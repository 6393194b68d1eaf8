#include "embedded/embedded_database.h"

#include "data/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

static void initialiseSchemaResources() { Q_INIT_RESOURCE(schema); }

namespace r214::embedded {

const QStringList& suiteSchemas() {
    static const QStringList schemas{QStringLiteral("VELDA_PEC"), QStringLiteral("VELDA_FIS"),
                                     QStringLiteral("VELDA_PCP"), QStringLiteral("VELDA_MAT")};
    return schemas;
}

QString schemaFilePath(const QString& folder, const QString& schema) {
    return QDir(folder).filePath(schema + QStringLiteral(".sqlite"));
}

QString catalogFilePath(const QString& folder) { return QDir(folder).filePath(QStringLiteral("catalog.sqlite")); }

void checkEmbeddedDatabaseFolder(const QString& folder) {
    if (!QFileInfo(folder).isDir())
        throw data::Error::file(
            QStringLiteral("Banco de dados embutido não encontrado: a pasta %1 não existe.").arg(folder));
    if (!QFileInfo::exists(catalogFilePath(folder)))
        throw data::Error::file(
            QStringLiteral("%1 não é um banco de dados embutido: não tem o arquivo catalog.sqlite.").arg(folder));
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
    initialiseSchemaResources();
    QFile file(QStringLiteral(":/embedded/schema/%1.sql").arg(name));
    if (!file.open(QIODevice::ReadOnly)) throw data::Error::internal(QStringLiteral("Não há script de esquema para %1.").arg(name));
    return QString::fromUtf8(file.readAll());
}

}  // namespace r214::embedded
