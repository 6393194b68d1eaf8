#pragma once

#include <QString>
#include <QStringList>

namespace r214::search {

// The statement rules of the search dialogs, as pure functions.

inline const QString whereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString orderByMarker = QStringLiteral("/* Clausula ORDER BY */");
inline const QString wordParameter = QStringLiteral("PALAVRA_PESQUISA");

enum class CaseMode { Upper, Lower, AsTyped };

// A column name as a double-quoted identifier, an inner double quote written twice.
QString quoteIdentifier(const QString& name);

// The word in the chosen case (only the letters a to z and A to Z change), and the column
// expression it is compared with.
QString convertCase(const QString& word, CaseMode mode);
QString columnExpression(const QString& column, CaseMode mode);

// The comparison for the text chosen in the comparison list, and the bound parameter's value.
struct Comparison {
    QString sqlOperator;
    QString value;
};
Comparison Predicado(const QString& operador, const QString& valor);

// Puts the WHERE marker and the given line where the last WHERE marker stands, dropping what
// stood between it and the last ORDER BY marker.
QStringList withWhereLine(QStringList lines, const QString& whereLine);

// Replaces everything from the last ORDER BY marker on with the marker and an ascending order
// by the column.
QStringList withOrderBy(QStringList lines, const QString& column);

}  // namespace r214::search
