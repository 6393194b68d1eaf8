/*
 * Checks how values and column types are read: convertValue gives a QVariant the representation
 * its DataType calls for, and parseDeclaredType turns the text of a declaration into a type, a
 * precision and a scale. The two tests share no state.
 */
#include "data/column_type.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace r214::data;

TEST(ColumnTypes, ValuesTakeTheRepresentationOfTheirFieldType) {
    EXPECT_EQ(convertValue(qint64(7), DataType::Double).metaType().id(), QMetaType::Double);
    // Int16 is held as a plain int, so 7.0 comes back as QMetaType::Int and not as a short.
    EXPECT_EQ(convertValue(7.0, DataType::Int16).metaType().id(), QMetaType::Int);
    EXPECT_EQ(convertValue(QStringLiteral("2026-12-15 13:45:10"), DataType::DateTimeStamp).toDateTime(),
              QDateTime(QDate(2026, 12, 15), QTime(13, 45, 10)));
    EXPECT_EQ(convertValue(QStringLiteral("2026-12-15"), DataType::DateTime).toDateTime(),
              QDate(2026, 12, 15).startOfDay());
    EXPECT_TRUE(convertValue(QVariant(), DataType::Double).isNull());
}

TEST(DeclaredType, ReadsTheNameAndTheSizesOrNothingFromWhatItCannotRead) {
    struct Case {
        const char* declared;
        DataType type;
        int precision;
        int scale;
    };
    // A bare NUMBER may hold fractions and so reads as FmtBcd with precision 38, while a scale of
    // zero or below gives Bcd.
    const Case cases[] = {
        {"NUMBER(12,3)", DataType::FmtBcd, 12, 3},
        {" number ( 6 , 2 ) ", DataType::FmtBcd, 6, 2},
        {"NUMBER(10)", DataType::Bcd, 10, 0},
        {"NUMBER(10,-2)", DataType::Bcd, 10, -2},
        {"NUMBER", DataType::FmtBcd, 38, 0},
        {"VARCHAR2(60)", DataType::String, 60, 0},
        {"LONG RAW", DataType::Blob, 0, 0},
        {"DATE", DataType::DateTime, 0, 0},
        {"", DataType::Unknown, 0, 0},
        {"NUMBER(", DataType::Unknown, 0, 0},
        {"NUMBER()", DataType::Unknown, 0, 0},
        {"NUMBER(a)", DataType::Unknown, 0, 0},
        {"NUMBER(1,2,3)", DataType::Unknown, 0, 0},
        {"NUMBER(10) X", DataType::Unknown, 0, 0},
        {"NÚMERO", DataType::Unknown, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declared);
        const ColumnType column = parseDeclaredType(QString::fromUtf8(c.declared));
        EXPECT_EQ(column.type, c.type);
        // Unreadable text promises only the Unknown type, so the zeros in those rows are never
        // compared.
        if (c.type == DataType::Unknown) continue;
        EXPECT_EQ(column.precision, c.precision);
        EXPECT_EQ(column.scale, c.scale);
    }
}
