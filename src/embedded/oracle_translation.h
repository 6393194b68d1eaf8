#pragma once

#include <QString>
#include <optional>

namespace r214::embedded {

// Rewrites a statement written in Oracle's SQL into the embedded engine's dialect, changing only
// the forms the library's statements use: the suite's routines (schema and package names
// included, with or without parentheses), SYSDATE, USER, NVL, DELETE without FROM, a
// BEGIN ... END block calling one procedure, and || with Oracle's rule that a null part
// concatenates as empty text. Strings, quoted identifiers, comments and :name parameters stay as
// they are. Throws a database error, in the database's style, for an unknown routine and for a block
// the engine cannot run.
QString translateOracleSql(const QString& sql);

// SET ROLE name IDENTIFIED BY password, which the engine carries out itself.
struct SetRoleCommand {
    QString role;
    QString password;  // empty when the statement gives none
};

std::optional<SetRoleCommand> parseSetRole(const QString& sql);

}  // namespace r214::embedded
