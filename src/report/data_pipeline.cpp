#include "report/data_pipeline.h"

#include "data/query.h"

namespace r214::report {

QueryPipeline::QueryPipeline(QString name, data::Query& query, QStringList fields)
    : m_name(std::move(name)), m_query(query), m_fields(std::move(fields)) {}

void QueryPipeline::first() { m_query.first(); }

void QueryPipeline::next() { m_query.next(); }

bool QueryPipeline::eof() const { return !m_query.isActive() || m_query.eof(); }

int QueryPipeline::recordCount() const { return m_query.isActive() ? m_query.recordCount() : 0; }

QVariant QueryPipeline::value(const QString& field) const {
    if (!m_query.isActive() || m_query.isEmpty() || !m_fields.contains(field, Qt::CaseInsensitive)) return {};
    const data::Field* column = m_query.findField(field);
    if (!column) return {};
    return m_query.value(std::min(m_query.recNo(), m_query.recordCount() - 1), column->index());
}

}  // namespace r214::report
