/*
 * Runs small fixed statements on the caller's connection, each through a local query. The logo
 * read turns a standard exception into a null image, while the other routines let errors reach the
 * caller. The two IN-list routines share the table VELDA.CLAUSULA_IN, where CHAVE tells one list
 * from another, and values are bound as parameters.
 */
#include "session/database_routines.h"

#include "data/error.h"
#include "data/query.h"
#include "session/bitmap_decoder.h"
#include "session/day_number.h"

namespace r214::session {

namespace {

// The IN-list column for each accepted type code; null for a kind that is refused.
const char* inListColumn(int typeCode) {
    // The text also closes the column list that InsereClausulaIn opens: Integer gives ( CHAVE ,
    // NUMERO ).
    switch (typeCode) {
    case VariantValue::SmallInt:
    case VariantValue::Integer:
    case VariantValue::Single:
    case VariantValue::Double:
    case VariantValue::Currency:
    case VariantValue::Byte: return "NUMERO ) ";
    case VariantValue::Date: return "DATA )";
    case VariantValue::AnsiString:
    case VariantValue::UnicodeString: return "CARACTER ) ";
    default: return nullptr;
    }
}

}  // namespace

QImage LogotipoEmpresa(data::Connection& connection) {
    try {
        data::Query query(connection);
        query.setSql({QStringLiteral("SELECT LOGOTIPO FROM VELDA_FIS.EMPRESA"),
                      QStringLiteral(" WHERE CODIGO_EMPRESA = VELDA.PKG_VELDA.GET_EMPRESA")});
        query.open();
        // The order of the tests matters: without a row there is no value to test for null.
        if (query.isEmpty() || query.field(0).isNull()) return {};
        return decodeBitmap(query.field(0).asBytes());
    } catch (const std::exception&) {
        return {};
    }
}

double DataHoraServidor(data::Connection& connection) {
    data::Query query(connection);
    // Oracle keeps the mixed case of a quoted alias, so it matches the name given to fieldByName
    // below; unquoted it would come back as DATA.
    query.setSql({QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")});
    query.open();
    const double now = toDayNumber(query.fieldByName(QStringLiteral("Data")).asDateTime());
    query.close();
    return now;
}

// Deletes all rows under the key; a key without rows is no error in SQL.
void LimpaClausulaIn(data::Connection& connection, qint32 Chave) {
    data::Query query(connection);
    query.setSql({QStringLiteral("DELETE VELDA.CLAUSULA_IN WHERE CHAVE = :Chave")});
    query.paramByName(QStringLiteral("Chave")).setAsInteger(Chave);
    query.execute();
}

void InsereClausulaIn(data::Connection& connection, qint32 Chave, const VariantValue& Dados) {
    const char* column = inListColumn(Dados.typeCode);
    // A refused kind stops here, before a query is made, so no row is written for it.
    if (!column) throw data::Error::userInput(QStringLiteral("Tipo de dado inválido!"));
    data::Query query(connection);
    query.setSql({QStringLiteral("INSERT INTO VELDA.CLAUSULA_IN ( CHAVE , "), QString::fromLatin1(column),
                  QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    query.paramByName(QStringLiteral("CHAVE")).setAsInteger(Chave);
    query.paramByName(QStringLiteral("DADOS")).setValue(Dados.value);
    query.execute();
}

}  // namespace r214::session
