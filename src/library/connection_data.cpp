#include "library/connection_data.h"

#include <QRegularExpression>

namespace r214::library {

ConnectionData::ConnectionData(const QString& text) {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : text.split(lineEnd)) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0) m_pairs.emplace_back(line.left(equals), line.mid(equals + 1));
    }
}

ConnectionData ConnectionData::fromHost(const char* text) {
    return ConnectionData(text ? QString::fromLocal8Bit(text) : QString());
}

QString ConnectionData::value(const QString& name) const {
    for (const auto& [key, value] : m_pairs)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

}  // namespace r214::library
