/*
 * Passes cursor moves straight to the query and answers field reads through a list of column
 * indexes, filled as fields are first asked for. A name is thus looked up once per opening of the
 * query, not on every row.
 */
#include "report/data_pipeline.h"

#include "data/query.h"

#include <algorithm>

namespace r214::report {

QueryPipeline::QueryPipeline(QString name, data::Query& query, QStringList fields)
    : m_name(std::move(name)), m_query(query), m_fields(std::move(fields)) {}

void QueryPipeline::first() { m_query.first(); }

void QueryPipeline::next() { m_query.next(); }

// A closed query counts as ended, so a loop over its rows stops at once.
bool QueryPipeline::eof() const { return !m_query.isActive() || m_query.eof(); }

bool QueryPipeline::revisitable() const { return m_query.isActive() && (!m_query.isForward() || m_query.keepsRowsRead()); }

int QueryPipeline::position() const { return m_query.recNo(); }

void QueryPipeline::moveTo(int row) { m_query.moveTo(row); }

int QueryPipeline::recordCount() const { return m_query.isActive() ? m_query.recordCount() : 0; }

const QVariant& QueryPipeline::value(const QString& field) const {
    static const QVariant none;
    if (!m_query.isActive() || m_query.isEmpty()) return none;
    if (m_columnsOpening != m_query.openings()) {
        m_columns.clear();
        m_columnsOpening = m_query.openings();
    }
    // A template names a field with the same text on every row: the same storage is the same name.
    auto known = std::find_if(m_columns.begin(), m_columns.end(), [&](const auto& entry) {
        return entry.first.constData() == field.constData() ? entry.first.size() == field.size() : entry.first == field;
    });
    if (known == m_columns.end()) {
        // A field not offered or not found is kept as -1, so its failed lookup is not repeated
        // either.
        const data::Field* column = m_fields.contains(field, Qt::CaseInsensitive) ? m_query.findField(field) : nullptr;
        known = m_columns.insert(m_columns.end(), {field, column ? column->index() : -1});
    }
    if (known->second < 0) return none;
    // With ten rows, a position of 10 is held to row 9, the last.
    return m_query.value(std::min(m_query.recNo(), m_query.recordCount() - 1), known->second);
}

}  // namespace r214::report
