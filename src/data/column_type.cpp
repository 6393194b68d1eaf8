/*
 * Turns a declared column type into a data type with precision and scale, and raw engine values
 * into the representation a data type calls for. The two halves meet only in DataType, so a type
 * put in place of the declared one steers the conversion just as well. A declaration that cannot
 * be read gives Unknown, and a non-null value converted as Unknown passes through unchanged.
 */
#include "data/column_type.h"

#include <QDateTime>
#include <algorithm>

namespace r214::data {

namespace {

// ASCII digits only; an empty text or a lone minus is refused.
bool isDigits(QStringView text, bool signAllowed) {
    if (signAllowed && text.startsWith(u'-')) text = text.mid(1);
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

// Read by hand, not with a regular expression: every query reads its columns' types, also on a
// worker thread, and under MinGW a thread that has run one crashes as it ends (Qt keeps the
// expression engine's stack in thread-local storage, which MinGW frees before its destructor).
ColumnType parseDeclaredType(const QString& declaration) {
    // NAME, or NAME(PRECISION) or NAME(PRECISION, SCALE); the name of letters, digits, _ and blanks.
    const QString text = declaration.trimmed();
    if (text.isEmpty()) return {};
    const qsizetype open = text.indexOf(u'(');
    const QString name = (open < 0 ? text : text.left(open)).trimmed().toUpper();
    const bool plainName = std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u' ';
    });
    if (!plainName) return {};
    QString precisionText, scaleText;
    if (open >= 0) {
        if (!text.endsWith(u')')) return {};
        // The text between the parentheses: NUMBER(12,3) has 12 characters and open is 6, so
        // mid(7, 4) gives "12,3".
        const QStringList sizes = text.mid(open + 1, text.size() - open - 2).split(u',');
        if (sizes.size() > 2) return {};
        precisionText = sizes[0].trimmed();
        if (sizes.size() == 2) scaleText = sizes[1].trimmed();
        // Empty parentheses split into one empty part and fail here, as does a length with a unit,
        // such as VARCHAR2(60 CHAR). Only the scale may be negative.
        if (!isDigits(precisionText, false) || (sizes.size() == 2 && !isDigits(scaleText, true))) return {};
    }
    const int precision = precisionText.toInt();
    const int scale = scaleText.toInt();

    if (name == u"NUMBER" || name == u"NUMERIC" || name == u"DECIMAL") {
        // Without a precision the column may hold fractions, so it is read as a decimal even
        // though the scale given here is 0.
        if (precisionText.isEmpty()) return {DataType::FmtBcd, 38, 0};
        // NUMBER(12,3) gives FmtBcd; NUMBER(4) and NUMBER(10,-2) hold whole numbers and give Bcd.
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

// Text is tried as ISO with a T, then with a blank between date and time, then as a bare date,
// which becomes the start of that day. Text in no such form gives an invalid QDateTime.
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
    // A null of a particular type becomes a plain invalid QVariant, whatever the target type.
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
