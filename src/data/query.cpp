#include "data/query.h"

#include "data/connection.h"
#include "data/error.h"
#include "data/statement_parameters.h"

#include <QSqlError>
#include <QSqlRecord>

namespace r214::data {

Query::Query(Connection& connection) : m_connection(&connection) {}

void Query::setSql(const QStringList& lines) {
    close();
    m_sql = lines;
    refreshParams();
}

void Query::addSql(const QString& line) {
    close();
    m_sql.append(line);
    refreshParams();
}

// Parameters follow the statement text; values already given to a name that stays are kept.
void Query::refreshParams() {
    std::vector<Param> params;
    for (const QString& name : parameterNames(text())) {
        auto kept = std::find_if(m_params.begin(), m_params.end(), [&](const Param& p) {
            return p.name().compare(name, Qt::CaseInsensitive) == 0;
        });
        params.push_back(kept != m_params.end() ? *kept : Param(name));
    }
    m_params = std::move(params);
}

Param& Query::paramByName(const QString& name) {
    for (Param& param : m_params)
        if (param.name().compare(name, Qt::CaseInsensitive) == 0) return param;
    throw Error::internal(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
}

QSqlQuery Query::run() {
    Backend& backend = m_connection->backend();
    const PositionalStatement statement =
        toPositional(backend.translate(text()), [&](const QString& name) { return backend.marker(paramByName(name)); });
    QSqlQuery query(backend.database());
    query.setForwardOnly(true);
    if (!query.prepare(statement.sql)) throw Error::fromSql(query.lastError());
    for (int index : statement.positions)
        query.addBindValue(backend.bindValue(paramByName(statement.names[index])));
    if (!query.exec()) throw Error::fromSql(query.lastError());
    return query;
}

std::vector<Field> Query::fieldsOf(const QSqlQuery& query) const {
    const Backend& backend = m_connection->backend();
    const QSqlRecord record = query.record();
    std::vector<Field> fields;
    for (int i = 0; i < record.count(); ++i)
        fields.emplace_back(const_cast<Query&>(*this), i, record.fieldName(i),
                            mapColumnType(backend.columnType(query, i), m_connection->mapRules()));
    return fields;
}

std::vector<QVariant> Query::rowOf(const QSqlQuery& query) const {
    std::vector<QVariant> row;
    row.reserve(m_fields.size());
    for (const Field& field : m_fields) row.push_back(convertValue(query.value(field.index()), field.dataType()));
    return row;
}

void Query::open() {
    if (m_active) return;
    if (m_beforeOpen) m_beforeOpen(*this);
    QSqlQuery query = run();
    m_fields = fieldsOf(query);
    std::vector<std::vector<QVariant>> rows;
    while (query.next()) rows.push_back(rowOf(query));
    if (query.lastError().isValid()) {
        m_fields.clear();
        throw Error::fromSql(query.lastError());
    }
    m_rows = std::move(rows);
    m_current = 0;
    m_active = true;
}

void Query::openForward() {
    if (m_active) return;
    if (m_beforeOpen) m_beforeOpen(*this);
    m_cursor = run();
    m_fields = fieldsOf(*m_cursor);
    m_rows.clear();
    m_read = 0;
    m_current = 0;
    m_active = true;
    try {
        readForward();
    } catch (...) {
        close();
        throw;
    }
}

// The row read replaces the one held; past the last row the last one stays for whoever reads on.
void Query::readForward() {
    if (m_cursor->next()) {
        m_rows.assign(1, rowOf(*m_cursor));
        ++m_read;
        return;
    }
    if (m_cursor->lastError().isValid()) throw Error::fromSql(m_cursor->lastError());
    m_cursor->finish();
}

void Query::readWhole() {
    if (!m_cursor) return;
    const int current = m_current;
    close();
    open();
    m_current = std::min(current, recordCount());
}

void Query::first() {
    if (m_cursor && m_current > 0) {
        close();
        openForward();
    }
    m_current = 0;
}

void Query::close() {
    m_active = false;
    m_fields.clear();
    m_rows.clear();
    m_current = 0;
    m_cursor.reset();
    m_read = 0;
}

int Query::execute() {
    close();
    if (m_connection->backend().executeCommand(text())) return 0;
    return run().numRowsAffected();
}

void Query::next() {
    if (m_current >= recordCount()) return;
    ++m_current;
    if (m_cursor && m_cursor->isActive()) readForward();
}

void Query::prior() {
    if (m_cursor) throw Error::internal(QStringLiteral("Consulta lida só para frente não volta."));
    if (m_current > 0) --m_current;
}

void Query::moveTo(int row) {
    if (m_cursor) throw Error::internal(QStringLiteral("Consulta lida só para frente não se reposiciona."));
    m_current = std::clamp(row, 0, recordCount());
}

const QVariant& Query::value(int row, int column) const {
    if (m_cursor) {
        if (row != m_read - 1) throw Error::internal(QStringLiteral("Consulta lida só para frente guarda só a última linha."));
        return m_rows.front().at(size_t(column));
    }
    return m_rows.at(size_t(row)).at(size_t(column));
}

const Field* Query::findField(const QString& name) const {
    for (const Field& field : m_fields)
        if (field.fieldName().compare(name, Qt::CaseInsensitive) == 0) return &field;
    return nullptr;
}

const Field& Query::fieldByName(const QString& name) const {
    if (const Field* field = findField(name)) return *field;
    throw Error::internal(QStringLiteral("Campo '%1' não encontrado.").arg(name));
}

Field& Query::fieldByName(const QString& name) {
    return const_cast<Field&>(std::as_const(*this).fieldByName(name));
}

QVariant Query::currentValue(int column) const {
    if (!m_active || eof()) return {};
    return value(m_current, column);
}

}  // namespace r214::data
