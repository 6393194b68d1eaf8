#pragma once

#include "data/column_type.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace r214::data {

class Query;

// One column of an open query, read at the query's current row.
class Field {
public:
    Field(const Query& query, int index, QString name, DataType type)
        : m_query(&query), m_index(index), m_name(std::move(name)), m_type(type) {}

    const QString& fieldName() const { return m_name; }
    int index() const { return m_index; }
    DataType dataType() const { return m_type; }

    // Null when the query has no current row.
    QVariant value() const;
    bool isNull() const { return value().isNull(); }
    QString asString() const { return value().toString(); }
    double asFloat() const { return value().toDouble(); }
    qint64 asInteger() const { return value().toLongLong(); }
    QDateTime asDateTime() const;
    QByteArray asBytes() const { return value().toByteArray(); }

private:
    const Query* m_query;
    int m_index;
    QString m_name;
    DataType m_type;
};

}  // namespace r214::data
