#pragma once

#include "data/column_type.h"

#include <QDateTime>
#include <QFlags>
#include <QString>
#include <QVariant>

namespace r214::data {

class Query;

// How a field takes part in generated UPDATE, INSERT and DELETE statements.
enum class ProviderFlag { InUpdate = 1, InWhere = 2, InKey = 4, Hidden = 8 };
Q_DECLARE_FLAGS(ProviderFlags, ProviderFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ProviderFlags)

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

    ProviderFlags providerFlags() const { return m_providerFlags; }
    void setProviderFlags(ProviderFlags flags) { m_providerFlags = flags; }
    bool required() const { return m_required; }
    void setRequired(bool required) { m_required = required; }

private:
    const Query* m_query;
    int m_index;
    QString m_name;
    DataType m_type;
    ProviderFlags m_providerFlags = ProviderFlag::InUpdate | ProviderFlag::InWhere;
    bool m_required = false;
};

}  // namespace r214::data
