/*
 * Rewrites :name parameters as positional markers by walking the lexer's tokens once; the other
 * tokens pass through unchanged.
 */
#include "data/statement_parameters.h"

#include "data/sql_lexer.h"

namespace r214::data {

namespace {

int indexOfName(const QStringList& names, const QString& name) {
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

}  // namespace

PositionalStatement toPositional(const QString& sql, const std::function<QString(const QString& name)>& marker) {
    PositionalStatement statement;
    for (const Token& token : tokenize(sql)) {
        if (token.kind != TokenKind::Parameter) {
            statement.sql += token.text;
            continue;
        }
        const QString name = token.parameterName();
        int index = indexOfName(statement.names, name);
        // In "a = :x OR b = :X" the second use finds index 0, so names stays {x}, positions
        // becomes {0, 0}, and marker is called with the first spelling both times.
        if (index < 0) {
            index = int(statement.names.size());
            statement.names.append(name);
        }
        statement.positions.push_back(index);
        statement.sql += marker ? marker(statement.names[index]) : QStringLiteral("?");
    }
    return statement;
}

QStringList parameterNames(const QString& sql) { return toPositional(sql).names; }

}  // namespace r214::data
