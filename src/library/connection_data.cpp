/*
 * Parses the host's text once into ordered pairs that lookups scan from the front, passing working
 * strings to forgetSecret after use.
 */
#include "library/connection_data.h"

#include "data/secret.h"

#include <QRegularExpression>

namespace r214::library {

ConnectionData::ConnectionData(const QString& text) {
    // CR LF is tried first, so the pair ends one line, not two.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    for (QString& line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        // "PASSWORD=a=b" gives the value "a=b"; a line without "=" adds no pair.
        if (equals >= 0) m_pairs.emplace_back(line.left(equals), line.mid(equals + 1));
        data::forgetSecret(line);
    }
}

ConnectionData::~ConnectionData() {
    for (auto& [name, value] : m_pairs) data::forgetSecret(value);
}

ConnectionData ConnectionData::fromHost(const char* text) {
    QString decoded = text ? QString::fromLocal8Bit(text) : QString();
    ConnectionData data(decoded);
    data::forgetSecret(decoded);
    return data;
}

QString ConnectionData::value(const QString& name) const {
    for (const auto& [key, value] : m_pairs)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

}  // namespace r214::library
