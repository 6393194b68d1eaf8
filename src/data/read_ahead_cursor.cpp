#include "data/read_ahead_cursor.h"

#include "data/connection.h"

#include <algorithm>

namespace r214::data {

namespace {

// Batches start small so that a report's first page waits for few rows, and grow to a size at
// which handing one over costs nothing beside reading it.
constexpr size_t firstBatchRows = 16;
constexpr size_t largestBatchRows = 512;
// How far a lone worker may run ahead: memory stays flat however long the listing.
constexpr size_t batchesAhead = 4;
// Workers of a split each wait for the caller to reach their stretch; so that none stops before
// it has read the stretch it is on, each may hold about a stretch (some thousands of rows).
constexpr size_t batchesAheadOfEachOfSeveral = 16;
// Stretches dealt out in turn even out what the workers read, however the rows fall.
constexpr int stretchesPerWorker = 8;

// The caller's thread is busy with the rows it is handed; up to five workers read beside it.
size_t mostWorkers() { return std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 6) - 1; }

}  // namespace

void ReadAheadCursor::Batch::clear() {
    cells.clear();
    texts.clear();
    values.clear();
    rows = 0;
    endsStretch = false;
}

int ReadAheadCursor::stretchesWorthAsking() {
    const size_t workers = mostWorkers();
    return workers > 1 ? int(workers) * stretchesPerWorker : 0;
}

std::unique_ptr<ResultCursor> ReadAheadCursor::open(ConnectionMaker makeSecond, std::function<void(Connection&)> prepare,
                                                    OrderedSplit split) {
    std::unique_ptr<ReadAheadCursor> cursor(new ReadAheadCursor);
    ReadAheadCursor& self = *cursor;
    self.m_stretches = std::move(split.stretches);
    self.m_hold = std::move(split.hold);
    const size_t workers = std::min(self.m_stretches.size(), mostWorkers());
    self.m_batchesAhead = workers > 1 ? batchesAheadOfEachOfSeveral : batchesAhead;
    for (size_t first = 0; first < workers; ++first) {
        self.m_workers.push_back(std::make_unique<Worker>());
        self.m_workers.back()->first = first;
    }
    for (const auto& worker : self.m_workers)
        worker->thread = std::thread([&self, &worker = *worker, makeSecond, prepare] { self.work(worker, makeSecond, prepare); });
    std::unique_lock lock(self.m_lock);
    self.m_changed.wait(lock, [&] {
        return std::none_of(self.m_workers.begin(), self.m_workers.end(),
                            [](const auto& worker) { return worker->opening == Opening::Pending; });
    });
    Opening opening = Opening::Ready;
    std::exception_ptr error;
    for (const auto& worker : self.m_workers)
        if (worker->opening == Opening::NoConnection) {
            opening = Opening::NoConnection;
            break;
        } else if (worker->opening == Opening::Failed && !error) {
            opening = Opening::Failed;
            error = worker->error;
        }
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
        for (const auto& worker : m_workers)
            if (worker->second && worker->second->isOpen()) worker->second->backend().interrupt();
    }
    m_changed.notify_all();
    for (const auto& worker : m_workers)
        if (worker->thread.joinable()) worker->thread.join();
}

void ReadAheadCursor::work(Worker& worker, const ConnectionMaker& makeSecond, const std::function<void(Connection&)>& prepare) {
    const auto settle = [&](Opening opening, std::exception_ptr error) {
        {
            const std::lock_guard lock(m_lock);
            worker.opening = opening;
            worker.error = std::move(error);
            if (opening != Opening::Ready) worker.second = nullptr;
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
        worker.second = second.get();
    }
    const auto run = [&](size_t stretch) {
        const BoundStatement& statement = m_stretches[stretch];
        return second->backend().run(statement.sql, statement.values);
    };
    std::unique_ptr<ResultCursor> source;
    try {
        source = run(worker.first);
        if (worker.first == 0)
            for (int column = 0; column < source->columnCount(); ++column) {
                m_names.push_back(source->columnName(column));
                m_types.push_back(source->columnType(column));
            }
    } catch (...) {
        source.reset();
        settle(Opening::Failed, std::current_exception());
        return;
    }
    settle(Opening::Ready, nullptr);

    std::exception_ptr error;
    try {
        for (size_t stretch = worker.first;;) {
            pump(worker, *source, stretch == 0 ? firstBatchRows : largestBatchRows);
            // Each source goes before the next starts, and the last before the end is told: an
            // engine may finish work there that the caller's next statements rely on.
            source.reset();
            stretch += m_workers.size();
            if (stretch >= m_stretches.size() || m_stop) break;
            source = run(stretch);
        }
    } catch (...) {
        error = std::current_exception();
    }
    source.reset();
    {
        const std::lock_guard lock(m_lock);
        worker.error = std::move(error);
        worker.finished = true;
        worker.second = nullptr;
    }
    m_changed.notify_all();
}

void ReadAheadCursor::pump(Worker& worker, ResultCursor& source, size_t capacity) {
    const auto columns = size_t(source.columnCount());
    for (bool more = true; more && !m_stop; capacity = std::min(capacity * 2, largestBatchRows)) {
        std::unique_ptr<Batch> batch = spareBatch();
        std::exception_ptr error;
        try {
            while (batch->rows < capacity && (more = source.next())) copyRow(source, *batch, columns);
        } catch (...) {
            error = std::current_exception();
        }
        batch->endsStretch = !more && !error;
        if (batch->rows || batch->endsStretch) publish(worker, std::move(batch));
        if (error) std::rethrow_exception(error);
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
        case CellView::Kind::Text: {
            stored.size = quint32(cell.text.size());
            // A listing repeats most of its texts from row to row (the line, its inspection
            // service, the description tables' few values): a text as the row above has it is
            // kept once.
            const StoredCell* above = batch.rows ? &batch.cells[batch.cells.size() - 1 - columns] : nullptr;
            if (above && above->kind == CellView::Kind::Text && above->size == stored.size &&
                QByteArrayView(batch.texts.data() + above->offset, qsizetype(above->size)) == cell.text) {
                stored.offset = above->offset;
                break;
            }
            stored.offset = batch.texts.size();
            batch.texts.insert(batch.texts.end(), cell.text.begin(), cell.text.end());
            batch.texts.push_back('\0');
            break;
        }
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

void ReadAheadCursor::publish(Worker& worker, std::unique_ptr<Batch> batch) {
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [&] { return worker.ready.size() < m_batchesAhead || m_stop; });
    if (m_stop) return;
    worker.ready.push_back(std::move(batch));
    lock.unlock();
    m_changed.notify_all();
}

bool ReadAheadCursor::next() {
    if (m_current && ++m_row < m_current->rows) return true;
    std::unique_lock lock(m_lock);
    do {
        if (m_current) {
            if (m_current->endsStretch) ++m_stretch;
            m_spare.push_back(std::move(m_current));
        }
        if (m_stretch >= m_stretches.size()) return false;
        Worker& worker = *m_workers[m_stretch % m_workers.size()];
        m_changed.wait(lock, [&] { return !worker.ready.empty() || worker.finished; });
        if (worker.ready.empty()) {
            if (worker.error) std::rethrow_exception(worker.error);
            return false;
        }
        m_current = std::move(worker.ready.front());
        worker.ready.pop_front();
        m_row = 0;
    } while (m_current->rows == 0);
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
