/*
 * Builds the changing parts of a search statement held as a list of lines, using its marker
 * comments to find where they belong. Nothing is kept between calls; each function returns a
 * changed copy. The word and the column must go through convertCase and columnExpression with the
 * same CaseMode, or they are compared in different cases.
 */
#include "search/search_statement.h"

namespace r214::search {

namespace {

// 1-based position of the last line holding the text; 0 when none does.
int lastLineWith(const QStringList& lines, const QString& text) {
    for (int i = int(lines.size()) - 1; i >= 0; --i)
        if (lines[i].contains(text)) return i + 1;
    return 0;
}

// Cuts character codes up to 32, so tabs and line breaks go too, but a no-break space (160) stays.
// A word of blanks alone gives an empty string.
QString trimmedOfBlanksAndControls(const QString& word) {
    int first = 0;
    int last = int(word.size()) - 1;
    while (first <= last && word[first].unicode() <= u' ') ++first;
    while (last >= first && word[last].unicode() <= u' ') --last;
    return word.mid(first, last - first + 1);
}

}  // namespace

QString quoteIdentifier(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

QString convertCase(const QString& word, CaseMode mode) {
    QString converted = word;
    for (QChar& c : converted) {
        if (mode == CaseMode::Upper && c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
        if (mode == CaseMode::Lower && c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    }
    return converted;
}

QString columnExpression(const QString& column, CaseMode mode) {
    switch (mode) {
    case CaseMode::Upper: return QStringLiteral("Upper(%1)").arg(quoteIdentifier(column));
    case CaseMode::Lower: return QStringLiteral("Lower(%1)").arg(quoteIdentifier(column));
    case CaseMode::AsTyped: return quoteIdentifier(column);
    }
    return quoteIdentifier(column);
}

// "Contendo" with " ana " gives LIKE and %ana%. Text outside the three names becomes the operator
// itself, and the word gets no wildcard.
Comparison Predicado(const QString& operador, const QString& valor) {
    const QString word = trimmedOfBlanksAndControls(valor);
    if (operador == u"Contendo") return {QStringLiteral("LIKE"), u'%' + word + u'%'};
    if (operador == u"Iniciado") return {QStringLiteral("LIKE"), word + u'%'};
    if (operador == u"Finalizado") return {QStringLiteral("LIKE"), u'%' + word};
    return {operador, word};
}

QStringList withWhereLine(QStringList lines, const QString& whereLine) {
    int where = lastLineWith(lines, whereMarker);
    const int order = lastLineWith(lines, orderByMarker);
    if (order > where)
        for (int i = 0; i < order - where; ++i) lines.removeAt(std::max(0, where - 1));
    const int at = std::max(0, where - 1);
    lines.insert(at, whereMarker);
    lines.insert(at + 1, whereLine);
    return lines;
}

QStringList withOrderBy(QStringList lines, const QString& column) {
    const int order = lastLineWith(lines, orderByMarker);
    if (order > 0) lines = lines.mid(0, order - 1);
    return lines << orderByMarker << QStringLiteral("ORDER BY ") + quoteIdentifier(column);
}

}  // namespace r214::search
