#pragma once

#include <QString>
#include <QVariant>

namespace r214::data {

// The data types a field can have, named after what the session module's map rules speak of.
enum class DataType {
    Unknown,
    String,
    Bcd,            // whole number as the database declares it (NUMBER(p) or NUMBER(p,0))
    FmtBcd,         // decimal number with a fraction (NUMBER(p,s), s > 0)
    DateTime,       // DATE as the database declares it
    SByte,
    Int16,
    Int32,
    Int64,
    Double,
    DateTimeStamp,
    Blob,
};

// What a result column is, as declared by the database, before any map rule.
struct ColumnType {
    DataType type = DataType::Unknown;
    int precision = 0;
    int scale = 0;
};

// Reads an Oracle-style declared type: NUMBER(12,3), NUMBER(4), VARCHAR2(60), DATE, BLOB, ...
// An empty declaration (an expression column) gives Unknown.
ColumnType parseDeclaredType(const QString& declaration);

// Converts a value as the engine returned it into the C++ representation of a field type.
QVariant convertValue(const QVariant& raw, DataType type);

}  // namespace r214::data
