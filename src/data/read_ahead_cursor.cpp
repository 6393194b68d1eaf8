#include "data/read_ahead_cursor.h"

#include "data/connection.h"

namespace r214::data {

namespace {

// Batches start small so that a report's first page waits for few rows, and grow to a size at
// which handing one over costs nothing beside reading it.
constexpr size_t firstBatchRows = 16;
constexpr size_t largestBatchRows = 512;
// How far the worker may run ahead: memory stays flat however long the listing.
constexpr size_t batchesAhead = 4;

}  // namespace

void ReadAheadCursor::Batch::clear() {
    cells.clear();
    texts.clear();
    values.clear();
    rows = 0;
}

std::unique_ptr<ResultCursor> ReadAheadCursor::open(ConnectionMaker makeSecond, std::function<void(Connection&)> prepare,
                                                    BoundStatement statement) {
    std::unique_ptr<ReadAheadCursor> cursor(new ReadAheadCursor);
    ReadAheadCursor& self = *cursor;
    self.m_worker = std::thread([&self, makeSecond = std::move(makeSecond), prepare = std::move(prepare),
                                 statement = std::move(statement)] { self.work(makeSecond, prepare, statement); });
    std::unique_lock lock(self.m_lock);
    self.m_changed.wait(lock, [&] { return self.m_opening != Opening::Pending; });
    const Opening opening = self.m_opening;
    const std::exception_ptr error = self.m_error;
    lock.unlock();
    switch (opening) {
    case Opening::Ready: return cursor;
    case Opening::Failed: std::rethrow_exception(error);
    default: return nullptr;
    }
}

ReadAheadCursor::~ReadAheadCursor() {
    m_stop = true;
    {
        const std::lock_guard lock(m_lock);
        if (m_second && m_second->isOpen()) m_second->backend().interrupt();
    }
    m_changed.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

void ReadAheadCursor::work(const ConnectionMaker& makeSecond, const std::function<void(Connection&)>& prepare,
                           const BoundStatement& statement) {
    const auto settle = [this](Opening opening, std::exception_ptr error) {
        {
            const std::lock_guard lock(m_lock);
            m_opening = opening;
            m_error = std::move(error);
        }
        m_changed.notify_all();
    };
    // A connection belongs to the thread that makes it: the second one is made, used and released here.
    std::unique_ptr<Connection> second;
    try {
        second = makeSecond();
        if (prepare) prepare(*second);
    } catch (...) {
        settle(Opening::NoConnection, nullptr);
        return;
    }
    {
        const std::lock_guard lock(m_lock);
        m_second = second.get();
    }
    std::unique_ptr<ResultCursor> source;
    try {
        source = second->backend().run(statement.sql, statement.values);
        for (int column = 0; column < source->columnCount(); ++column) {
            m_names.push_back(source->columnName(column));
            m_types.push_back(source->columnType(column));
        }
    } catch (...) {
        source.reset();
        {
            const std::lock_guard lock(m_lock);
            m_second = nullptr;
        }
        settle(Opening::Failed, std::current_exception());
        return;
    }
    settle(Opening::Ready, nullptr);

    std::exception_ptr error;
    try {
        pump(*source);
    } catch (...) {
        error = std::current_exception();
    }
    // The source goes before the end is told: an engine may finish work there that the caller's
    // next statements rely on.
    source.reset();
    {
        const std::lock_guard lock(m_lock);
        m_error = std::move(error);
        m_finished = true;
        m_second = nullptr;
    }
    m_changed.notify_all();
}

void ReadAheadCursor::pump(ResultCursor& source) {
    const size_t columns = m_names.size();
    size_t capacity = firstBatchRows;
    bool more = true;
    while (more && !m_stop) {
        std::unique_ptr<Batch> batch = spareBatch();
        std::exception_ptr error;
        try {
            while (batch->rows < capacity && (more = source.next())) copyRow(source, *batch, columns);
        } catch (...) {
            error = std::current_exception();
        }
        if (batch->rows) publish(std::move(batch));
        if (error) std::rethrow_exception(error);
        capacity = std::min(capacity * 2, largestBatchRows);
    }
}

void ReadAheadCursor::copyRow(const ResultCursor& source, Batch& batch, size_t columns) {
    for (size_t column = 0; column < columns; ++column) {
        const CellView cell = source.cellToCopy(int(column));
        StoredCell& stored = batch.cells.emplace_back();
        stored.kind = cell.kind;
        switch (cell.kind) {
        case CellView::Kind::Null: break;
        case CellView::Kind::Integer: stored.integer = cell.integer; break;
        case CellView::Kind::Real: stored.real = cell.real; break;
        case CellView::Kind::Text:
            stored.offset = batch.texts.size();
            stored.size = quint32(cell.text.size());
            batch.texts.insert(batch.texts.end(), cell.text.begin(), cell.text.end());
            batch.texts.push_back('\0');
            break;
        case CellView::Kind::Other:
            stored.offset = batch.values.size();
            batch.values.push_back(source.value(int(column)));
            break;
        }
    }
    ++batch.rows;
}

std::unique_ptr<ReadAheadCursor::Batch> ReadAheadCursor::spareBatch() {
    {
        const std::lock_guard lock(m_lock);
        if (!m_spare.empty()) {
            std::unique_ptr<Batch> batch = std::move(m_spare.back());
            m_spare.pop_back();
            batch->clear();
            return batch;
        }
    }
    return std::make_unique<Batch>();
}

void ReadAheadCursor::publish(std::unique_ptr<Batch> batch) {
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [&] { return m_ready.size() < batchesAhead || m_stop; });
    if (m_stop) return;
    m_ready.push_back(std::move(batch));
    lock.unlock();
    m_changed.notify_all();
}

bool ReadAheadCursor::next() {
    if (m_current && ++m_row < m_current->rows) return true;
    std::unique_lock lock(m_lock);
    if (m_current) m_spare.push_back(std::move(m_current));
    m_changed.wait(lock, [&] { return !m_ready.empty() || m_finished; });
    if (m_ready.empty()) {
        if (m_error) std::rethrow_exception(m_error);
        return false;
    }
    m_current = std::move(m_ready.front());
    m_ready.pop_front();
    m_row = 0;
    lock.unlock();
    m_changed.notify_all();
    return true;
}

CellView ReadAheadCursor::cell(int column) const {
    const StoredCell& stored = m_current->cells[m_row * m_names.size() + size_t(column)];
    switch (stored.kind) {
    case CellView::Kind::Integer: return {stored.kind, stored.integer};
    case CellView::Kind::Real: return {stored.kind, 0, stored.real};
    case CellView::Kind::Text:
        return {stored.kind, 0, 0, QByteArrayView(m_current->texts.data() + stored.offset, qsizetype(stored.size))};
    default: return {stored.kind};
    }
}

// As the engine's own cursor gives a value of each kind of cell.
QVariant ReadAheadCursor::value(int column) const {
    const StoredCell& stored = m_current->cells[m_row * m_names.size() + size_t(column)];
    switch (stored.kind) {
    case CellView::Kind::Null: return {};
    case CellView::Kind::Integer: return stored.integer;
    case CellView::Kind::Real: return stored.real;
    case CellView::Kind::Text: return QString::fromUtf8(m_current->texts.data() + stored.offset, qsizetype(stored.size));
    case CellView::Kind::Other: return m_current->values[stored.offset];
    }
    return {};
}

}  // namespace r214::data
