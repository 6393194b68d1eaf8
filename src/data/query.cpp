/*
 * Runs a statement with named parameters and gives its rows as fields and converted values. The
 * text decides the parameters; bound turns both into positional SQL with its values, which run or
 * runForward passes on. open reads the whole result into memory, while openForward holds a live
 * cursor and reads one row at a time, keeping either the last row or, with m_keepsRowsRead, the
 * rows read so far in the engine's form until value converts them. Changing the text closes the
 * result first. m_current indexes the current row and stops at recordCount.
 */
#include "data/query.h"

#include "data/connection.h"
#include "data/error.h"
#include "data/read_ahead_cursor.h"
#include "data/statement_parameters.h"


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
    // The list is replaced as a whole, so a reference got from paramByName must not be used after
    // the text changes.
    m_params = std::move(params);
}

Param& Query::paramByName(const QString& name) {
    for (Param& param : m_params)
        if (param.name().compare(name, Qt::CaseInsensitive) == 0) return param;
    throw Error::internal(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
}

BoundStatement Query::bound() {
    Backend& backend = m_connection->backend();
    // The text is translated before it is parsed, so the markers are placed in the engine's own
    // wording.
    PositionalStatement statement =
        toPositional(backend.translate(text()), [&](const QString& name) { return backend.marker(paramByName(name)); });
    std::vector<QVariant> values;
    values.reserve(statement.positions.size());
    // One value per marker, not per name: positions 0, 1, 0 bind the first name's value twice.
    for (int index : statement.positions) values.push_back(backend.bindValue(paramByName(statement.names[index])));
    return {std::move(statement.sql), std::move(values)};
}

std::unique_ptr<ResultCursor> Query::run() {
    const BoundStatement statement = bound();
    return m_connection->backend().run(statement.sql, statement.values);
}

// Reads ahead through a sibling connection when that is asked for and possible; with no sibling
// maker, or no cursor from ReadAheadCursor, the statement runs on this connection.
std::unique_ptr<ResultCursor> Query::runForward() {
    if (m_readAhead) {
        if (auto makeSecond = m_connection->sessionSiblingMaker()) {
            BoundStatement statement = bound();
            OrderedSplit split;
            if (const int stretches = ReadAheadCursor::stretchesWorthAsking())
                split = m_connection->backend().splitInOrder(statement, stretches);
            // A statement that was not split goes as a single stretch, so the cursor is opened
            // with at least one.
            if (split.stretches.empty()) split.stretches.push_back(std::move(statement));
            if (auto cursor = ReadAheadCursor::open(std::move(makeSecond), *m_readAhead, std::move(split))) return cursor;
        }
    }
    return run();
}

std::vector<Field> Query::fieldsOf(const ResultCursor& cursor) const {
    std::vector<Field> fields;
    for (int i = 0; i < cursor.columnCount(); ++i)
        fields.emplace_back(*this, i, cursor.columnName(i), mapColumnType(cursor.columnType(i), m_connection->mapRules()));
    return fields;
}

namespace {

// A kept row, read as the engine's cursor gave it.
struct KeptRow {
    // A reference: the CellRows must outlive this view, which is made for a single convertRow
    // call.
    const CellRows& rows;
    size_t row;
    CellView cell(int column) const { return rows.cell(row, size_t(column)); }
    QVariant value(int column) const { return rows.value(row, size_t(column)); }
};

// Rows kept in runs of this many: the rows of a long day are never moved in one piece.
constexpr size_t keptRunRows = 1024;

}  // namespace

template <class Cells>
void Query::convertRow(const Cells& cursor, std::vector<QVariant>& row) const {
    // A text equal to the one before it in its column is not converted again; the value already in
    // the row is left there. The row passed in must therefore hold the values of the row converted
    // last, or m_previousWasText must have been cleared. For "A", "A", "B" convertValue runs
    // twice.
    const size_t columns = m_fields.size();
    row.resize(columns);
    m_previousText.resize(columns);
    m_previousWasText.resize(columns, false);
    for (size_t i = 0; i < columns; ++i) {
        const Field& field = m_fields[i];
        const CellView cell = cursor.cell(field.index());
        if (cell.kind != CellView::Kind::Text) {
            // A cell that is not text overwrites the value in the row, so an equal text after it
            // has to be converted anew.
            m_previousWasText[i] = false;
            row[i] = convertValue(cursor.value(field.index()), field.dataType());
            continue;
        }
        if (m_previousWasText[i] && QByteArrayView(m_previousText[i]) == cell.text) continue;
        // In place: the column's storage is reused for its next text.
        m_previousText[i].resize(cell.text.size());
        std::copy(cell.text.begin(), cell.text.end(), m_previousText[i].begin());
        m_previousWasText[i] = true;
        row[i] = convertValue(QString::fromUtf8(cell.text), field.dataType());
    }
}

void Query::open() {
    if (m_active) return;
    if (m_beforeOpen) m_beforeOpen(*this);
    const std::unique_ptr<ResultCursor> cursor = run();
    std::vector<Field> fields = fieldsOf(*cursor);
    // Set before any row is read, since convertRow goes by m_fields.
    m_fields = std::move(fields);
    m_previousWasText.clear();
    std::vector<std::vector<QVariant>> rows;
    try {
        while (cursor->next()) {
            // Starts as a copy of the row above, which convertRow relies on when it skips a
            // repeated text.
            rows.push_back(rows.empty() ? std::vector<QVariant>() : rows.back());
            convertRow(*cursor, rows.back());
        }
    } catch (...) {
        // A failed read leaves the query closed: m_active is not yet set and the rows read so far
        // are dropped.
        m_fields.clear();
        throw;
    }
    m_rows = std::move(rows);
    m_current = 0;
    m_active = true;
    ++m_openings;
}

void Query::openForward() {
    if (m_active) return;
    if (m_beforeOpen) m_beforeOpen(*this);
    m_cursor = runForward();
    m_forward = true;
    m_fields = fieldsOf(*m_cursor);
    m_previousWasText.clear();
    // The single slot for converted values: the last row read or, when rows are kept, the kept row
    // last asked for.
    m_rows.assign(1, {});
    m_read = 0;
    m_current = 0;
    m_active = true;
    ++m_openings;
    try {
        // The first row is fetched at once, so an empty result is known as soon as the query is
        // open.
        readForward();
    } catch (...) {
        close();
        throw;
    }
}

std::unique_ptr<ResultCursor> Query::openCursor() {
    // The caller owns the cursor and reads it directly; the query's own rows, fields and position
    // stay as they are.
    if (m_beforeOpen) m_beforeOpen(*this);
    return runForward();
}

// The row read replaces the one held, or is kept as the engine gave it, converted when it is
// asked for; past the last row the last one stays for whoever reads on, and the statement goes.
void Query::readForward() {
    if (m_cursor->next()) {
        if (m_keepsRowsRead) {
            if (m_kept.empty() || m_kept.back().rows() == keptRunRows) m_kept.emplace_back();
            m_kept.back().append(*m_cursor);
        } else {
            convertRow(*m_cursor, m_rows.front());
        }
        ++m_read;
        return;
    }
    // A null cursor tells next there is nothing more to fetch; m_read stays at the number of rows
    // that came.
    m_cursor.reset();
}

void Query::readWhole() {
    if (!m_forward) return;
    // Saved because close sets it to 0. The statement then runs again from the start, and may give
    // fewer rows than before, hence the min.
    const int current = m_current;
    close();
    open();
    m_current = std::min(current, recordCount());
}

void Query::first() {
    // Past row 0, a forward query that keeps no rows has lost its first one and must run the
    // statement again. Otherwise moving the index is enough.
    if (m_forward && m_current > 0 && !m_keepsRowsRead) {
        close();
        openForward();
    }
    m_current = 0;
}

void Query::close() {
    m_active = false;
    // Field pointers and references handed out earlier end here. Parameters and their values stay
    // for the next opening.
    m_fields.clear();
    m_rows.clear();
    m_kept.clear();
    m_convertedKept = -1;
    m_current = 0;
    m_forward = false;
    m_cursor.reset();
    m_read = 0;
}

int Query::execute() {
    close();
    // A command the backend carries out itself never reaches run and counts as 0 rows.
    if (m_connection->backend().executeCommand(text())) return 0;
    return run()->rowsAffected();
}

void Query::next() {
    if (m_current >= recordCount()) return;
    // A row that fails to come leaves the query where it stood, not at an end it never reached.
    if (m_cursor && m_current + 1 == m_read) readForward();
    // At the end of the cursor m_read has not grown, so this step lands just past the last row:
    // with 5 rows read, m_current goes from 4 to 5.
    ++m_current;
}

void Query::prior() {
    if (m_forward && !m_keepsRowsRead) throw Error::internal(QStringLiteral("Consulta lida só para frente não volta."));
    if (m_current > 0) --m_current;
}

void Query::moveTo(int row) {
    if (m_forward && !m_keepsRowsRead)
        throw Error::internal(QStringLiteral("Consulta lida só para frente não se reposiciona."));
    // recordCount itself is allowed and means past the last row.
    m_current = std::clamp(row, 0, recordCount());
}

const QVariant& Query::value(int row, int column) const {
    // For a forward query the reference returned points into the one slot, so it changes when
    // another row is read or converted; copy the value to keep it.
    if (m_forward && m_keepsRowsRead) {
        if (row < 0 || row >= m_read) throw Error::internal(QStringLiteral("Linha %1 não lida.").arg(row));
        if (row != m_convertedKept) {
            // Row 2500 lies in run 2 (2500 / 1024) at offset 452.
            convertRow(KeptRow{m_kept[size_t(row) / keptRunRows], size_t(row) % keptRunRows}, m_rows.front());
            m_convertedKept = row;
        }
        return m_rows.front().at(size_t(column));
    }
    if (m_forward) {
        // The slot holds row m_read - 1 alone; any other index would be answered with that row's
        // values.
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
    // Closed or past the end there is no current row, and the answer is an empty QVariant rather
    // than an error.
    if (!m_active || eof()) return {};
    return value(m_current, column);
}

}  // namespace r214::data
