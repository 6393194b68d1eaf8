#pragma once

#include "data/connection.h"
#include "session/variant_value.h"

#include <QImage>

namespace r214::session {

// The active company's logo; a null image when the company has none or its bytes are not a
// readable bitmap. Never fails.
QImage LogotipoEmpresa(data::Connection& connection);

// The database server's clock as a day number.
double DataHoraServidor(data::Connection& connection);

// Clears one list of the IN-list table.
void LimpaClausulaIn(data::Connection& connection, qint32 Chave);

// Adds one value to a list of the IN-list table, in the column its type code calls for; throws
// "Tipo de dado inválido!" for a kind the table cannot hold.
void InsereClausulaIn(data::Connection& connection, qint32 Chave, const VariantValue& Dados);

}  // namespace r214::session
