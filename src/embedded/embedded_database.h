#pragma once

#include <QString>
#include <QStringList>

namespace r214::embedded {

// The schemas of the suite that live in files of their own, named after the schema.
const QStringList& suiteSchemas();

QString schemaFilePath(const QString& folder, const QString& schema);
QString catalogFilePath(const QString& folder);

// Every file of the suite database in folder: the catalog and the schema files, each with the
// files the engine keeps beside it while a writer works (-wal, -shm, -journal), which its
// readers read too.
QStringList databaseFiles(const QString& folder);

// What keeps folder from being read as an embedded database, as the end of a sentence: "a pasta
// X não existe", "X não é uma pasta", "a pasta X não pode ser lida", "a pasta X não tem o arquivo
// catalog.sqlite"; empty when it holds a catalog.
QString folderProblem(const QString& folder);

// Throws a file error saying what is wrong when the folder is no embedded database (folderProblem)
// or its catalog is no regular file.
void checkEmbeddedDatabaseFolder(const QString& folder);

// Throws a file error naming the file when a file of the suite is missing or is not a regular
// file: a FIFO or a device opened for reading would hold the run forever, or feed it bytes that
// are no database.
void checkSuiteFile(const QString& path);

// The text of a schema file (its CREATE statements), from the library's resources.
QString schemaScript(const QString& name);

}  // namespace r214::embedded
