#pragma once

#include <QString>
#include <QStringList>

namespace r214::embedded {

// The schemas of the suite that live in files of their own, named after the schema.
const QStringList& suiteSchemas();

QString schemaFilePath(const QString& folder, const QString& schema);
QString catalogFilePath(const QString& folder);

// A database name that points at an embedded suite database rather than an Oracle connect
// identifier: an existing folder, or anything written as a path (absolute, or starting with
// "." or "~"), so that a mistyped folder is reported as missing, not sent to Oracle.
bool isEmbeddedDatabaseLocation(const QString& database);

// Throws DatabaseError when the folder or its catalog is missing.
void checkEmbeddedDatabaseFolder(const QString& folder);

// The text of a schema file (its CREATE statements), from the library's resources.
QString schemaScript(const QString& name);

}  // namespace r214::embedded
