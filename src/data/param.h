#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace r214::data {

enum class ParamType { Unknown, Integer, Float, String, Date, DateTime, Blob };

// A named statement parameter. Setting a value through a typed setter fixes the type; setValue
// takes the type of the value it is given.
class Param {
public:
    explicit Param(QString name) : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }
    ParamType type() const { return m_type; }
    const QVariant& value() const { return m_value; }
    bool isNull() const { return m_value.isNull(); }

    void setAsInteger(qint64 value) { set(ParamType::Integer, value); }
    void setAsFloat(double value) { set(ParamType::Float, value); }
    void setAsString(const QString& value) { set(ParamType::String, value); }
    void setAsDate(QDate value) { set(ParamType::Date, value); }
    void setAsDateTime(const QDateTime& value) { set(ParamType::DateTime, value); }
    void setValue(const QVariant& value);
    void clear() { m_value = QVariant(); }

    // A date or date-and-time value as "yyyy-MM-dd HH:mm:ss", the wall clock it was given in
    // whatever zone; a date is its midnight. (A date's start of day in the local zone is 01:00
    // where daylight saving began at midnight, as in Brazil until 2019: no row of that day
    // would match it.) Null for an invalid date, which binds as NULL.
    QString dateTimeText() const;

private:
    void set(ParamType type, QVariant value) {
        m_type = type;
        m_value = std::move(value);
    }

    QString m_name;
    ParamType m_type = ParamType::Unknown;
    QVariant m_value;
};

}  // namespace r214::data
