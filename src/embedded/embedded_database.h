#pragma once

#include <QString>
#include <QStringList>

namespace r214::embedded {

// The schemas of the suite that live in files of their own, named after the schema.
const QStringList& suiteSchemas();

QString schemaFilePath(const QString& folder, const QString& schema);
QString catalogFilePath(const QString& folder);

// Throws a file error when the folder or its catalog is missing.
void checkEmbeddedDatabaseFolder(const QString& folder);

// The text of a schema file (its CREATE statements), from the library's resources.
QString schemaScript(const QString& name);

}  // namespace r214::embedded
