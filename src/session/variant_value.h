#pragma once

#include <QVariant>

namespace r214::session {

// A value with the variant type code a caller gave it; the code, not the C++ type, decides how
// the IN-list stores it.
struct VariantValue {
    enum TypeCode : int {
        Empty = 0,
        Null = 1,
        SmallInt = 2,
        Integer = 3,
        Single = 4,
        Double = 5,
        Currency = 6,
        Date = 7,
        OleString = 8,
        Boolean = 11,
        Decimal = 14,
        ShortInt = 16,
        Byte = 17,
        Word = 18,
        LongWord = 19,
        Int64 = 20,
        UInt64 = 21,
        AnsiString = 256,
        UnicodeString = 258,
    };

    int typeCode = Empty;
    QVariant value;

    static VariantValue text(const QString& value) { return {UnicodeString, value}; }
    static VariantValue integer(qint32 value) { return {Integer, value}; }
    static VariantValue real(double value) { return {Double, value}; }
    static VariantValue date(const QDateTime& value) { return {Date, value}; }
};

}  // namespace r214::session
