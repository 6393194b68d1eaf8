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

// Throws a file error naming the file when a file of the suite is missing or is not a regular
// file: a FIFO or a device opened for reading would hold the run forever, or feed it bytes that
// are no database.
void checkSuiteFile(const QString& path);

// The text of a schema file (its CREATE statements), from the library's resources.
QString schemaScript(const QString& name);

}  // namespace r214::embedded
