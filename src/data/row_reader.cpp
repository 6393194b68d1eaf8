/*
 * Hands out the rows of a query's statement one at a time from a cursor of its own. The
 * constructor reads the column names and mapped types once, so value() converts by position
 * without another lookup.
 */
#include "data/row_reader.h"

#include "data/connection.h"
#include "data/error.h"
#include "data/map_rules.h"
#include "data/query.h"

namespace r214::data {

RowReader::RowReader(Query& query) : m_cursor(query.openCursor()) {
    for (int column = 0; column < m_cursor->columnCount(); ++column) {
        m_names << m_cursor->columnName(column);
        m_types.push_back(mapColumnType(m_cursor->columnType(column), query.connection().mapRules()));
    }
}

int RowReader::columnIndex(const QString& name) const {
    for (int column = 0; column < m_names.size(); ++column)
        if (m_names[column].compare(name, Qt::CaseInsensitive) == 0) return column;
    throw Error::internal(QStringLiteral("Campo '%1' não encontrado.").arg(name));
}

bool RowReader::next() {
    if (!m_cursor) return false;
    if (!m_cursor->next()) {
        // Later calls end at the check above instead of asking a finished cursor again; value()
        // has no cursor to read from here on.
        m_cursor.reset();
        return false;
    }
    ++m_read;
    return true;
}

QVariant RowReader::value(int column) const { return convertValue(m_cursor->value(column), dataType(column)); }

}  // namespace r214::data
