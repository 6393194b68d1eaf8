#include "data/column_type.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace r214::data;

TEST(ColumnTypes, ValuesTakeTheRepresentationOfTheirFieldType) {
    EXPECT_EQ(convertValue(qint64(7), DataType::Double).metaType().id(), QMetaType::Double);
    EXPECT_EQ(convertValue(7.0, DataType::Int16).metaType().id(), QMetaType::Int);
    EXPECT_EQ(convertValue(QStringLiteral("2026-12-15 13:45:10"), DataType::DateTimeStamp).toDateTime(),
              QDateTime(QDate(2026, 12, 15), QTime(13, 45, 10)));
    EXPECT_EQ(convertValue(QStringLiteral("2026-12-15"), DataType::DateTime).toDateTime(),
              QDate(2026, 12, 15).startOfDay());
    EXPECT_TRUE(convertValue(QVariant(), DataType::Double).isNull());
}
