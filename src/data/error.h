#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

class QSqlError;

namespace r214::data {

// Whose failure it is, which decides what the user is told.
enum class ErrorKind {
    Database,   // the database refused or failed; its own text is the message
    UserInput,  // what the user or the host gave cannot be used; the message says what to fix
    File,       // a file, folder or printer could not be read or written
    Internal,   // a fault of ours (a template or statement that does not match the code)
};

// Every failure the library throws: a text and a kind, as QSqlError and leveldb's Status carry
// them. For the user-facing kinds the text is what the user reads; for an internal fault it is
// the detail for the log, and the user reads a general message (see messageForUser).
class Error : public std::exception {
public:
    Error(ErrorKind kind, const QString& message);

    static Error database(const QString& message) { return Error(ErrorKind::Database, message); }
    // The database's own text where the driver gives one, else the driver's.
    static Error fromSql(const QSqlError& error);
    static Error userInput(const QString& message) { return Error(ErrorKind::UserInput, message); }
    static Error file(const QString& message) { return Error(ErrorKind::File, message); }
    static Error internal(const QString& detail) { return Error(ErrorKind::Internal, detail); }

    ErrorKind kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    ErrorKind m_kind;
    QString m_message;
    QByteArray m_utf8;
};

// The text the user reads for a failure that ended an action. An internal fault, or an
// exception that is not an Error (which can only come from a fault), is logged with its detail
// here and becomes a short general message.
QString messageForUser(const std::exception& error);

}  // namespace r214::data
