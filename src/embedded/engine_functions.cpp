/*
 * Supplies the SQL functions that SQLite lacks and translated statements call. The functions table
 * ties a name and argument count to a C++ body, and registerEngineFunctions gives each entry to
 * SQLite with the session as its user data. DECODE and TO_CHAR work from their arguments alone,
 * while the suite's routines fetch the session through sessionOf to read or change its state.
 * Bodies answer through the sqlite3_result calls, and failures become SQL errors with Oracle-style
 * text.
 */
#include "embedded/engine_functions.h"

#include "embedded/embedded_session.h"
#include "embedded/exact_sum.h"
#include "embedded/oracle_date_format.h"

#include <QDateTime>
#include <charconv>
#include <cmath>
#include <memory>
#include <string_view>

namespace r214::embedded {

namespace {

EmbeddedSession& sessionOf(sqlite3_context* context) {
    // The pointer is the one given to registerEngineFunctions; it is not checked for null.
    return *static_cast<EmbeddedSession*>(sqlite3_user_data(context));
}

void resultText(sqlite3_context* context, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // SQLITE_TRANSIENT has the engine copy the text, since bytes is gone when this returns.
    sqlite3_result_text64(context, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void resultError(sqlite3_context* context, const QString& message) {
    sqlite3_result_error(context, message.toUtf8().constData(), -1);
}

QString textOf(sqlite3_value* value) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
}

bool isNumeric(sqlite3_value* value) {
    // Text that reads as a number counts as one here, so '10' is numeric and 'abc' is not.
    const int type = sqlite3_value_numeric_type(value);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// Oracle's DECODE compares a null with a null as equal, and numbers by value.
bool decodeMatches(sqlite3_value* expression, sqlite3_value* search) {
    const bool expressionNull = sqlite3_value_type(expression) == SQLITE_NULL;
    const bool searchNull = sqlite3_value_type(search) == SQLITE_NULL;
    if (expressionNull || searchNull) return expressionNull && searchNull;
    // When both sides are numeric the values decide, so '01' matches 1; if either is not, their
    // texts must be identical.
    if (isNumeric(expression) && isNumeric(search))
        return sqlite3_value_double(expression) == sqlite3_value_double(search);
    return textOf(expression) == textOf(search);
}

void decode(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (argc < 3) return resultError(context, QStringLiteral("ORA-00938: não há argumentos suficientes para a função"));
    // Arguments after the first go in pairs of search and result. DECODE(x, 1, 'A', 2, 'B', 'C')
    // has 6 arguments: i takes 1 and 3, then stops at 5, which has no partner.
    for (int i = 1; i + 1 < argc; i += 2)
        if (decodeMatches(argv[0], argv[i])) return sqlite3_result_value(context, argv[i + 1]);
    // An even count means an unpaired last argument, the default: 'C' among the 6 above. With 5
    // arguments there is none, and no match gives null.
    if (argc % 2 == 0) return sqlite3_result_value(context, argv[argc - 1]);
    sqlite3_result_null(context);
}

QString numberText(double value) {
    // Below 1e15 a double holds whole numbers exactly and the cast to qint64 cannot overflow, so
    // 42.0 gives 42 without a fraction or exponent. Other values get up to 15 significant digits,
    // which hides binary noise: 0.1 + 0.2 gives 0.3.
    if (value == std::floor(value) && std::abs(value) < 1e15) return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

std::string_view bytesOf(sqlite3_value* value) {
    // The view points into the engine's own buffer, so it must not be kept past the function call.
    // The braces fix the order: the text is fetched first, then its length.
    return {reinterpret_cast<const char*>(sqlite3_value_text(value)), size_t(sqlite3_value_bytes(value))};
}

void toChar(sqlite3_context* context, int argc, sqlite3_value** argv) {
    sqlite3_value* value = argv[0];
    if (sqlite3_value_type(value) == SQLITE_NULL) return sqlite3_result_null(context);
    // With one argument, numbers are written out and text passes through unchanged; with two, the
    // value must be a stored date and the second argument is its model.
    if (argc == 1) {
        if (sqlite3_value_type(value) == SQLITE_INTEGER || sqlite3_value_type(value) == SQLITE_FLOAT) {
            // A whole number, as a listing's lot on every row, is written as numberText writes it
            // without a text of Qt's on the way.
            const double number = sqlite3_value_double(value);
            if (number == std::floor(number) && std::abs(number) < 1e15) {
                // At most 15 digits and a sign are written, so 24 is ample. No terminator is
                // needed because the length is passed along.
                char digits[24];
                const char* end = std::to_chars(digits, digits + sizeof digits, qint64(number)).ptr;
                return sqlite3_result_text64(context, digits, sqlite3_uint64(end - digits), SQLITE_TRANSIENT, SQLITE_UTF8);
            }
            return resultText(context, numberText(number));
        }
        return resultText(context, textOf(value));
    }
    DateParts date;
    if (!parseStoredDate(bytesOf(value), date)) return resultError(context, QStringLiteral("ORA-01722: número inválido"));
    // The model is read once per statement and kept with it while the argument stays the same.
    const auto* kept = static_cast<const OracleDateFormat*>(sqlite3_get_auxdata(context, 1));
    // Owns a newly read model until the engine takes it over, so an early return frees it.
    std::unique_ptr<OracleDateFormat> read;
    if (!kept) {
        // A C++ exception must not travel through SQLite's C code, so a model that is refused
        // becomes an SQL error here.
        try {
            read = std::make_unique<OracleDateFormat>(bytesOf(argv[1]));
        } catch (const std::exception& error) {
            return resultError(context, QString::fromUtf8(error.what()));
        }
    }
    // The text is a string of its own, so it stays valid after the model is handed over below.
    const std::string text = (kept ? kept : read.get())->format(date);
    sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    // Last: the engine may release what it is given at once.
    if (read)
        sqlite3_set_auxdata(context, 1, read.release(), [](void* format) { delete static_cast<OracleDateFormat*>(format); });
}

void sysdate(sqlite3_context* context, int, sqlite3_value**) {
    // Local time, cut to whole seconds.
    resultText(context, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void user(sqlite3_context* context, int, sqlite3_value**) {
    const QByteArray& name = sessionOf(context).userBytes();
    // SQLITE_STATIC spares a copy for each row; it relies on the session keeping these bytes
    // unchanged while the engine may read them.
    sqlite3_result_text64(context, name.constData(), sqlite3_uint64(name.size()), SQLITE_STATIC, SQLITE_UTF8);
}

void setNlsParameters(sqlite3_context* context, int, sqlite3_value**) {
    sessionOf(context).recordCall(QStringLiteral("VELDA.SET_NLS_PARAMETERS"));
    sqlite3_result_null(context);
}

void setEmpresa(sqlite3_context* context, int, sqlite3_value** argv) {
    EmbeddedSession& session = sessionOf(context);
    // A null sets company 0, which is not the same as no company: GET_EMPRESA then returns 0, and
    // null only before the first SET_EMPRESA.
    const double company = sqlite3_value_type(argv[0]) == SQLITE_NULL ? 0.0 : sqlite3_value_double(argv[0]);
    session.setActiveCompany(company);
    session.recordCall(QStringLiteral("VELDA.PKG_VELDA.SET_EMPRESA(%1)").arg(numberText(company)));
    sqlite3_result_null(context);
}

void getEmpresa(sqlite3_context* context, int, sqlite3_value**) {
    const auto company = sessionOf(context).activeCompany();
    if (!company) return sqlite3_result_null(context);
    // The company is kept as a double but handed back as an integer when whole, so 3.0 reads as 3.
    if (*company == std::floor(*company)) return sqlite3_result_int64(context, sqlite3_int64(*company));
    sqlite3_result_double(context, *company);
}

void permissaoEmpresa(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_int(context, 0);
    const double company = sqlite3_value_double(argv[0]);
    // Without this test the cast would cut 2.5 to 2 and answer for another company.
    const bool whole = company == std::floor(company);
    sqlite3_result_int(context, whole && sessionOf(context).mayWorkWith(qint64(company)) ? 1 : 0);
}

struct EngineFunction {
    const char* name;
    int arguments;  // -1: any number
    // True lets the engine reuse a result for the same arguments, so it must stay false for bodies
    // that read the clock or the session.
    bool deterministic;
    void (*body)(sqlite3_context*, int, sqlite3_value**);
};

// A routine's name has two underscores where Oracle's has a dot. TO_CHAR is entered twice because
// SQLite picks by argument count; toChar may thus read argv[1] whenever argc is not 1.
const EngineFunction functions[] = {
    {"DECODE", -1, true, decode},
    {"TO_CHAR", 1, true, toChar},
    {"TO_CHAR", 2, true, toChar},
    {"ORA_SYSDATE", 0, false, sysdate},
    {"ORA_USER", 0, false, user},
    {"VELDA__SET_NLS_PARAMETERS", 0, false, setNlsParameters},
    {"VELDA__PKG_VELDA__SET_EMPRESA", 1, false, setEmpresa},
    {"VELDA__PKG_VELDA__GET_EMPRESA", 0, false, getEmpresa},
    {"VELDA__PERMISSAO_EMPRESA", 1, false, permissaoEmpresa},
};

}  // namespace

void registerEngineFunctions(sqlite3* db, EmbeddedSession* session) {
    for (const EngineFunction& function : functions) {
        const int flags = SQLITE_UTF8 | (function.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, function.name, function.arguments, flags, session, function.body, nullptr,
                                   nullptr, nullptr);
    }
    registerExactSum(db);
}

}  // namespace r214::embedded
