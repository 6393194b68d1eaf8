#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace r214::data {

// A statement with its :name parameters replaced by positional markers. A name used several
// times appears once in names; positions says, for each marker in order, which name it takes.
// Parameters are found by the lexer, so a :name inside a comment or a literal stays text.
struct PositionalStatement {
    QString sql;
    QStringList names;
    std::vector<int> positions;
};

// marker gives the text that replaces each use of a name; a plain "?" without it.
PositionalStatement toPositional(const QString& sql, const std::function<QString(const QString& name)>& marker = {});

// The distinct parameter names of a statement, in order of first use, compared case-blind.
QStringList parameterNames(const QString& sql);

}  // namespace r214::data
