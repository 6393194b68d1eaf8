#include "data/column_type.h"
#include "data/map_rules.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace r214::data;

namespace {

// The session module's five rules, as a connection carries them.
const std::vector<MapRule> sessionRules = {
    {DataType::FmtBcd, DataType::Double, 0, 38, 1, 38},
    {DataType::Bcd, DataType::SByte, 0, 2, 0, 0},
    {DataType::Bcd, DataType::Int16, 3, 4, 0, 0},
    {DataType::Bcd, DataType::Int32, 5, 8, 0, 0},
    {DataType::DateTime, DataType::DateTimeStamp},
};

}  // namespace

TEST(ColumnTypes, DeclaredTypesMapThroughTheConnectionsRules) {
    struct Case {
        const char* declared;
        DataType withRules;
        DataType withoutRules;
    };
    const Case cases[] = {
        {"NUMBER(12,3)", DataType::Double, DataType::FmtBcd},
        {"NUMBER(1)", DataType::SByte, DataType::Bcd},
        {"NUMBER(2,0)", DataType::SByte, DataType::Bcd},
        {"NUMBER(3)", DataType::Int16, DataType::Bcd},
        {"NUMBER(4)", DataType::Int16, DataType::Bcd},
        {"NUMBER(5)", DataType::Int32, DataType::Bcd},
        {"NUMBER(8)", DataType::Int32, DataType::Bcd},
        {"NUMBER(10)", DataType::Bcd, DataType::Bcd},  // no rule past eight digits
        {"number ( 6 , 2 )", DataType::Double, DataType::FmtBcd},
        {"NUMBER", DataType::FmtBcd, DataType::FmtBcd},  // no scale: rule 1 does not apply
        {"DATE", DataType::DateTimeStamp, DataType::DateTime},
        {"VARCHAR2(60)", DataType::String, DataType::String},
        {"BLOB", DataType::Blob, DataType::Blob},
        {"", DataType::Unknown, DataType::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declared);
        const ColumnType column = parseDeclaredType(QString::fromLatin1(c.declared));
        EXPECT_EQ(mapColumnType(column, sessionRules), c.withRules);
        EXPECT_EQ(mapColumnType(column, {}), c.withoutRules);
    }
}

TEST(ColumnTypes, ValuesTakeTheRepresentationOfTheirFieldType) {
    EXPECT_EQ(convertValue(qint64(7), DataType::Double).metaType().id(), QMetaType::Double);
    EXPECT_EQ(convertValue(7.0, DataType::Int16).metaType().id(), QMetaType::Int);
    EXPECT_EQ(convertValue(QStringLiteral("2026-12-15 13:45:10"), DataType::DateTimeStamp).toDateTime(),
              QDateTime(QDate(2026, 12, 15), QTime(13, 45, 10)));
    EXPECT_EQ(convertValue(QStringLiteral("2026-12-15"), DataType::DateTime).toDateTime(),
              QDate(2026, 12, 15).startOfDay());
    EXPECT_TRUE(convertValue(QVariant(), DataType::Double).isNull());
}
