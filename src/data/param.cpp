/*
 * Turns a parameter's date into text and a variant into a typed value. setValue chooses the
 * ParamType that dateTimeText later goes by when it decides whether to write a time of day.
 */
#include "data/param.h"

namespace r214::data {

QString Param::dateTimeText() const {
    if (m_type == ParamType::Date) {
        const QDate date = m_value.toDate();
        return date.isValid() ? date.toString(Qt::ISODate) + QStringLiteral(" 00:00:00") : QString();
    }
    return m_value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void Param::setValue(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    // The smaller integer types and Bool are widened to one 64-bit type, so true is stored as 1.
    case QMetaType::LongLong: set(ParamType::Integer, value.toLongLong()); break;
    case QMetaType::Float:
    case QMetaType::Double: set(ParamType::Float, value.toDouble()); break;
    case QMetaType::QDate: set(ParamType::Date, value); break;
    case QMetaType::QDateTime: set(ParamType::DateTime, value); break;
    case QMetaType::QByteArray: set(ParamType::Blob, value); break;
    case QMetaType::QString: set(ParamType::String, value); break;
    // An empty QVariant lands here: the value becomes null and the parameter keeps the type it
    // had. Other unlisted types also keep it, stored as text.
    default: set(m_type, value.isNull() ? QVariant() : QVariant(value.toString())); break;
    }
}

}  // namespace r214::data
