/*
 * Exercises the routines for the value list table, the company logo and the server clock against
 * an embedded database. Each test builds its own TestDatabase, adds what rows it needs through the
 * builder, commits, and only then connects. The list tests write through the routines and read the
 * whole table back as one string, so an expectation covers every row at once. The logo test sets
 * the session's company first, because the logo routine takes a connection and no company number.
 */
#include "data/query.h"
#include "embedded/demo_database.h"
#include "session/database_routines.h"
#include "session/day_number.h"
#include "support/test_database.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace r214;
using r214::testing::scalar;
using r214::testing::TestDatabase;
using session::VariantValue;

namespace {

// Each row becomes key:number:text:date with a dash for a null, and rows are joined by spaces, so
// key 99 holding the number 15 reads 99:15:-:-. The inner ORDER BY makes the text independent of
// insertion order. An empty table aggregates to null, which toString turns into an empty string.
QString inList(data::Connection& connection) {
    return scalar(connection, QStringLiteral("SELECT GROUP_CONCAT(CHAVE || ':' || NVL(TO_CHAR(NUMERO), '-') || ':' ||"
                                             " NVL(CARACTER, '-') || ':' || NVL(DATA, '-'), ' ') FROM"
                                             " (SELECT * FROM VELDA.CLAUSULA_IN ORDER BY CHAVE, NUMERO, CARACTER)"))
        .toString();
}

// The image is encoded in memory, so the same picture serves as a valid bitmap, as a valid image
// of another format, and as a source to cut short.
QByteArray imageBytes(const char* format) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

}  // namespace

TEST(InList, StoresEachValueInTheColumnItsTypeCodeCallsFor) {
    TestDatabase database;
    database.commit();
    auto connection = database.connect();
    struct Case {
        VariantValue value;
        const char* row;
    };
    // The type code picks the column: both string types fill the text column, the numeric ones the
    // number column, and the date is stored as text with its time. Key 3 is the same throughout,
    // so only the value differs between cases.
    const Case accepted[] = {
        {VariantValue::text(QStringLiteral("ABC")), "3:-:ABC:-"},
        {{VariantValue::AnsiString, QStringLiteral("UE")}, "3:-:UE:-"},
        {VariantValue::integer(15), "3:15:-:-"},
        {{VariantValue::SmallInt, 2}, "3:2:-:-"},
        {{VariantValue::Byte, 255}, "3:255:-:-"},
        {{VariantValue::Single, 1.5}, "3:1.5:-:-"},
        {VariantValue::real(2.25), "3:2.25:-:-"},
        {{VariantValue::Currency, 10.5}, "3:10.5:-:-"},
        {VariantValue::date(QDateTime(QDate(2026, 12, 15), QTime(8, 0))), "3:-:-:2026-12-15 08:00:00"},
    };
    for (const Case& c : accepted) {
        SCOPED_TRACE(c.row);
        // Emptying the key first leaves exactly one row to compare.
        session::LimpaClausulaIn(*connection, 3);
        session::InsereClausulaIn(*connection, 3, c.value);
        EXPECT_EQ(inList(*connection), QString::fromUtf8(c.row));
    }
    // Several of these would fit the number column, such as Word 1 or Int64 1, so it is the type
    // code that decides and not the value. The last one is the accepted Integer code with a
    // further bit set: codes must match whole.
    const VariantValue refused[] = {
        {VariantValue::Empty, {}},      {VariantValue::Null, {}},     {VariantValue::OleString, QStringLiteral("x")},
        {VariantValue::Boolean, true},  {VariantValue::ShortInt, 1},  {VariantValue::Word, 1},
        {VariantValue::LongWord, 1},    {VariantValue::Int64, 1},     {VariantValue::UInt64, 1},
        {VariantValue::Decimal, 1},     {0x2000 | VariantValue::Integer, 1},
    };
    // The last accepted case left its date row behind; without this the final check for an empty
    // table would fail.
    session::LimpaClausulaIn(*connection, 3);
    for (const VariantValue& value : refused) {
        SCOPED_TRACE(value.typeCode);
        try {
            session::InsereClausulaIn(*connection, 3, value);
            ADD_FAILURE() << "inserted";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), "Tipo de dado inválido!");
        }
    }
    EXPECT_EQ(inList(*connection), QString());
}

TEST(InList, ClearsOneKeyAndKeepsDuplicates) {
    TestDatabase database;
    database.commit();
    auto connection = database.connect();
    session::InsereClausulaIn(*connection, 99, VariantValue::integer(15));
    session::InsereClausulaIn(*connection, 3, VariantValue::text(QStringLiteral("UE")));
    session::InsereClausulaIn(*connection, 3, VariantValue::text(QStringLiteral("UE")));
    // Key 99 went in first but is listed last because of the ordering, and the two equal rows of
    // key 3 both stay.
    EXPECT_EQ(inList(*connection), QStringLiteral("3:-:UE:- 3:-:UE:- 99:15:-:-"));
    session::LimpaClausulaIn(*connection, 3);
    EXPECT_EQ(inList(*connection), QStringLiteral("99:15:-:-"));
    // Clearing a key that has no rows is no error and leaves other keys alone.
    session::LimpaClausulaIn(*connection, 42);
    EXPECT_EQ(inList(*connection), QStringLiteral("99:15:-:-"));
}

TEST(CompanyLogo, IsABitmapOrNothingAndNeverAnError) {
    TestDatabase database;
    // This reference comes from the builder, which commit() destroys, so the inserts have to be
    // finished before that.
    auto& db = database.builder().connection();
    // In turn: a proper bitmap, a null, a valid image that is not a bitmap, text that merely
    // starts with BM, and a bitmap cut at 40 bytes, inside its 54 bytes of headers.
    const std::pair<int, QVariant> logos[] = {
        {1, embedded::demoLogoBitmap(QStringLiteral("Empresa"), 0x336699)},
        {2, QVariant()},
        {3, imageBytes("PNG")},
        {4, QByteArray("BM this is no bitmap at all")},
        {5, imageBytes("BMP").left(40)},
    };
    for (const auto& [company, logo] : logos) {
        embedded::SqliteStatement insert(db, QStringLiteral("INSERT INTO VELDA_FIS.EMPRESA (CODIGO_EMPRESA, LOGOTIPO) VALUES (?, ?)"));
        insert.bind(1, company);
        insert.bind(2, logo);
        insert.run();
    }
    database.commit();
    auto connection = database.connect();
    struct Case {
        double company;
        bool hasLogo;
    };
    // Company 9 has no row at all, which must look the same to the caller as a null or unreadable
    // logo.
    for (const Case c : {Case{1, true}, Case{2, false}, Case{3, false}, Case{4, false}, Case{5, false}, Case{9, false}}) {
        SCOPED_TRACE(c.company);
        data::Query setCompany(*connection);
        setCompany.setSql({QStringLiteral("BEGIN VELDA.PKG_VELDA.SET_EMPRESA(:empresa); END;")});
        setCompany.paramByName(QStringLiteral("empresa")).setAsFloat(c.company);
        setCompany.execute();
        const QImage logo = session::LogotipoEmpresa(*connection);
        EXPECT_EQ(!logo.isNull(), c.hasLogo);
    }
    connection->close();
    EXPECT_TRUE(session::LogotipoEmpresa(*connection).isNull());  // no session at all: none, no error
}

TEST(ServerClock, ReadsTheServersDateAndTimeAsADayNumber) {
    TestDatabase database;
    database.commit();
    auto connection = database.connect();
    const double server = session::DataHoraServidor(*connection);
    const double local = session::toDayNumber(QDateTime::currentDateTime());
    // The two clocks are read one after the other, so they may differ by up to two seconds,
    // written as a fraction of a day.
    EXPECT_NEAR(server, local, 2.0 / 86400);
    // Day zero is 1899-12-30 and the fraction is the time of day: 18 of 24 hours is 0.75, and
    // 46371.5 is noon 46371 days later.
    EXPECT_DOUBLE_EQ(session::toDayNumber(QDateTime(QDate(1899, 12, 30), QTime(18, 0))), 0.75);
    EXPECT_EQ(session::fromDayNumber(46371.5), QDateTime(QDate(2026, 12, 15), QTime(12, 0)));
}
