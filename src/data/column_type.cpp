#include "data/column_type.h"

#include <QDateTime>
#include <QRegularExpression>

namespace r214::data {

ColumnType parseDeclaredType(const QString& declaration) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([A-Z_0-9 ]*?)\s*(?:\(\s*(\d+)\s*(?:,\s*(-?\d+)\s*)?\))?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(declaration);
    if (declaration.trimmed().isEmpty() || !match.hasMatch()) return {};
    const QString name = match.captured(1).toUpper();
    const int precision = match.captured(2).toInt();
    const int scale = match.captured(3).toInt();

    if (name == u"NUMBER" || name == u"NUMERIC" || name == u"DECIMAL") {
        if (match.captured(2).isEmpty()) return {DataType::FmtBcd, 38, 0};
        return {scale > 0 ? DataType::FmtBcd : DataType::Bcd, precision, scale};
    }
    if (name == u"INTEGER" || name == u"INT") return {DataType::Bcd, 38, 0};
    if (name == u"FLOAT" || name == u"BINARY_DOUBLE" || name == u"REAL") return {DataType::Double, 0, 0};
    if (name == u"DATE" || name == u"TIMESTAMP") return {DataType::DateTime, 0, 0};
    if (name == u"BLOB" || name == u"RAW" || name == u"LONG RAW") return {DataType::Blob, 0, 0};
    if (name.contains(u"CHAR") || name == u"CLOB" || name == u"TEXT") return {DataType::String, precision, 0};
    return {};
}

namespace {

QDateTime parseDateTime(const QVariant& raw) {
    if (raw.metaType().id() == QMetaType::QDateTime) return raw.toDateTime();
    if (raw.metaType().id() == QMetaType::QDate) return raw.toDate().startOfDay();
    const QString text = raw.toString();
    QDateTime value = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!value.isValid()) value = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!value.isValid()) value = QDate::fromString(text, Qt::ISODate).startOfDay();
    return value;
}

}  // namespace

QVariant convertValue(const QVariant& raw, DataType type) {
    if (raw.isNull()) return {};
    switch (type) {
    case DataType::String: return raw.toString();
    case DataType::SByte:
    case DataType::Int16:
    case DataType::Int32: return raw.toInt();
    case DataType::Int64:
    case DataType::Bcd: return raw.toLongLong();
    case DataType::Double:
    case DataType::FmtBcd: return raw.toDouble();
    case DataType::DateTime:
    case DataType::DateTimeStamp: return parseDateTime(raw);
    case DataType::Blob: return raw.toByteArray();
    case DataType::Unknown: return raw;
    }
    return raw;
}

}  // namespace r214::data
