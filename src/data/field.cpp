/*
 * Reads values through the query on each call, so they follow its current row.
 */
#include "data/field.h"

#include "data/query.h"

namespace r214::data {

QVariant Field::value() const { return m_query->currentValue(m_index); }

QDateTime Field::asDateTime() const { return convertValue(value(), DataType::DateTime).toDateTime(); }

}  // namespace r214::data
