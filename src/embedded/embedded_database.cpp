#include "embedded/embedded_database.h"

#include "data/database_error.h"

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
        throw data::DatabaseError(QStringLiteral("Embedded suite database not found: folder %1 does not exist").arg(folder));
    if (!QFileInfo::exists(catalogFilePath(folder)))
        throw data::DatabaseError(
            QStringLiteral("%1 is not an embedded suite database: it has no catalog.sqlite").arg(folder));
}

QString schemaScript(const QString& name) {
    initialiseSchemaResources();
    QFile file(QStringLiteral(":/embedded/schema/%1.sql").arg(name));
    if (!file.open(QIODevice::ReadOnly)) throw data::DatabaseError(QStringLiteral("No schema script for %1").arg(name));
    return QString::fromUtf8(file.readAll());
}

}  // namespace r214::embedded
