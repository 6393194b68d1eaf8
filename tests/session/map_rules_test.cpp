#include "data/column_type.h"
#include "data/map_rules.h"
#include "data/oracle_backend.h"
#include "session/global_library.h"

#include <gtest/gtest.h>

using namespace r214;

// The main connection's own rules, applied to the types the embedded engine declares.
TEST(ColumnTypes, DeclaredTypesMapThroughTheConnectionsRules) {
    struct Case {
        const char* declared;
        data::DataType withRules;
        data::DataType withoutRules;
    };
    const Case cases[] = {
        {"NUMBER(12,3)", data::DataType::Double, data::DataType::FmtBcd},
        {"NUMBER(1)", data::DataType::SByte, data::DataType::Bcd},
        {"NUMBER(2,0)", data::DataType::SByte, data::DataType::Bcd},
        {"NUMBER(3)", data::DataType::Int16, data::DataType::Bcd},
        {"NUMBER(4)", data::DataType::Int16, data::DataType::Bcd},
        {"NUMBER(5)", data::DataType::Int32, data::DataType::Bcd},
        {"NUMBER(8)", data::DataType::Int32, data::DataType::Bcd},
        {"NUMBER(10)", data::DataType::Bcd, data::DataType::Bcd},  // no rule past eight digits
        {"number ( 6 , 2 )", data::DataType::Double, data::DataType::FmtBcd},
        {"NUMBER", data::DataType::FmtBcd, data::DataType::FmtBcd},  // no scale: rule 1 does not apply
        {"DATE", data::DataType::DateTimeStamp, data::DataType::DateTime},
        {"VARCHAR2(60)", data::DataType::String, data::DataType::String},
        {"BLOB", data::DataType::Blob, data::DataType::Blob},
        {"", data::DataType::Unknown, data::DataType::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declared);
        const data::ColumnType column = data::parseDeclaredType(QString::fromLatin1(c.declared));
        EXPECT_EQ(data::mapColumnType(column, session::mainConnectionMapRules()), c.withRules);
        EXPECT_EQ(data::mapColumnType(column, {}), c.withoutRules);
    }
}

// The same rules over what Qt's Oracle driver reports: a NUMBER without precision (sums, NVL
// sums) stays a decimal, as do declared decimals; whole numbers take the rules' integer types.
TEST(ColumnTypes, OracleNumbersMapThroughTheMainConnectionsRules) {
    struct Case {
        const char* name;
        int length;
        int precision;
        data::DataType mapped;
    };
    const Case cases[] = {
        {"(38, -127): NUMBER without precision", 38, -127, data::DataType::FmtBcd},
        {"(10, 2)", 10, 2, data::DataType::Double},
        {"(10, 0)", 10, 0, data::DataType::Bcd},
        {"(6, 0)", 6, 0, data::DataType::Int32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const data::ColumnType column = data::oracleColumnType(QMetaType::Double, c.length, c.precision);
        const data::DataType mapped = data::mapColumnType(column, session::mainConnectionMapRules());
        EXPECT_EQ(mapped, c.mapped);
        EXPECT_DOUBLE_EQ(data::convertValue(QVariant(1234.567), mapped).toDouble(),
                         mapped == data::DataType::FmtBcd || mapped == data::DataType::Double ? 1234.567 : 1235.0);
    }
}
