#include "data/read_ahead_cursor.h"

#include "data/connection.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace r214::data {

namespace {

// Batches start small so that a report's first page waits for few rows, and grow to a size at
// which handing one over costs nothing beside reading it.
constexpr size_t firstBatchRows = 16;
constexpr size_t largestBatchRows = 512;
// How far a worker may run ahead of the caller in the stretch the caller reads: memory stays flat
// however long the listing.
constexpr size_t batchesAhead = 4;
// A worker on a later stretch waits for the caller to reach it; so that it does not stop before
// it has read its stretch, it may hold about one (some thousands of rows).
constexpr size_t batchesOfALaterStretch = 16;
// Stretches many times the workers even out what each reads, however the rows fall.
constexpr int stretchesPerWorker = 8;
// A caller waiting for rows this early waits for the first page, not for a worker too slow for it.
constexpr size_t rowsBeforeMoreWorkers = 4 * largestBatchRows;
// How many batches tell the caller's pace.
constexpr size_t batchesOfAPace = 4;

// The caller's thread is busy with the rows it is handed; up to five workers read beside it.
size_t mostWorkers() { return std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 6) - 1; }

}  // namespace

int ReadAheadCursor::stretchesWorthAsking() {
    const size_t workers = mostWorkers();
    return workers > 1 ? int(workers) * stretchesPerWorker : 0;
}

std::unique_ptr<ResultCursor> ReadAheadCursor::open(ConnectionMaker makeSecond, std::function<void(Connection&)> prepare,
                                                    OrderedSplit split) {
    std::unique_ptr<ReadAheadCursor> cursor(new ReadAheadCursor);
    ReadAheadCursor& self = *cursor;
    self.m_makeSecond = std::move(makeSecond);
    self.m_prepare = std::move(prepare);
    self.m_stretches = std::move(split.stretches);
    self.m_hold = std::move(split.hold);
    self.m_handOffs = std::vector<HandOff>(self.m_stretches.size());
    std::unique_lock lock(self.m_lock);
    self.startWorker();
    self.m_changed.wait(lock, [&] { return self.m_opening != Opening::Pending; });
    const Opening opening = self.m_opening;
    const std::exception_ptr error = self.m_openingError;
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
    // No worker starts once the stop is set; the list stays as it is.
    for (const auto& worker : m_workers)
        if (worker->thread.joinable()) worker->thread.join();
}

void ReadAheadCursor::startWorker() {
    m_workers.push_back(std::make_unique<Worker>());
    Worker& worker = *m_workers.back();
    worker.thread = std::thread([this, &worker, first = m_workers.size() == 1] { work(worker, first); });
}

std::optional<size_t> ReadAheadCursor::takeStretch() {
    const std::lock_guard lock(m_lock);
    if (m_stop || m_untaken >= m_stretches.size()) return std::nullopt;
    return m_untaken++;
}

void ReadAheadCursor::work(Worker& worker, bool first) {
    const auto settle = [&](Opening opening, std::exception_ptr error) {
        if (!first) return;
        {
            const std::lock_guard lock(m_lock);
            m_opening = opening;
            m_openingError = std::move(error);
        }
        m_changed.notify_all();
    };
    // A connection belongs to the thread that makes it: the second one is made, used and released
    // here. A later worker that cannot make one leaves the stretches to the others.
    std::unique_ptr<Connection> second;
    try {
        second = m_makeSecond();
        if (m_prepare) m_prepare(*second);
    } catch (...) {
        settle(Opening::NoConnection, nullptr);
        return;
    }
    {
        const std::lock_guard lock(m_lock);
        worker.second = second.get();
    }
    while (const std::optional<size_t> stretch = takeStretch()) {
        std::exception_ptr error;
        bool opened = *stretch != 0;
        try {
            const BoundStatement& statement = m_stretches[*stretch];
            std::unique_ptr<ResultCursor> source = second->backend().run(statement.sql, statement.values);
            if (*stretch == 0) {
                for (int column = 0; column < source->columnCount(); ++column) {
                    m_names.push_back(source->columnName(column));
                    m_types.push_back(source->columnType(column));
                }
                settle(Opening::Ready, nullptr);
                opened = true;
            }
            pump(*stretch, *source);
            // The source goes before the end is told: an engine may finish work there that the
            // caller's next statements rely on.
        } catch (...) {
            error = std::current_exception();
            // The first stretch's statement failing fails the opening.
            if (!opened) settle(Opening::Failed, error);
        }
        {
            const std::lock_guard lock(m_lock);
            HandOff& handOff = m_handOffs[*stretch];
            handOff.ended = true;
            handOff.error = error;
            // Past a failed stretch the caller never reads: none starts.
            if (error) m_untaken = m_stretches.size();
        }
        m_changed.notify_all();
    }
    const std::lock_guard lock(m_lock);
    worker.second = nullptr;
}

void ReadAheadCursor::pump(size_t stretch, ResultCursor& source) {
    size_t capacity = stretch == 0 ? firstBatchRows : largestBatchRows;
    for (bool more = true; more && !m_stop; capacity = std::min(capacity * 2, largestBatchRows)) {
        std::unique_ptr<Batch> batch = spareBatch();
        std::exception_ptr error;
        try {
            while (batch->rows.rows() < capacity && (more = source.next())) batch->rows.append(source);
        } catch (...) {
            error = std::current_exception();
        }
        batch->endsStretch = !more && !error;
        if (batch->rows.rows() || batch->endsStretch) publish(stretch, std::move(batch));
        if (error) std::rethrow_exception(error);
    }
}

std::unique_ptr<ReadAheadCursor::Batch> ReadAheadCursor::spareBatch() {
    {
        const std::lock_guard lock(m_lock);
        if (!m_spare.empty()) {
            std::unique_ptr<Batch> batch = std::move(m_spare.back());
            m_spare.pop_back();
            batch->rows.clear();
            batch->endsStretch = false;
            return batch;
        }
    }
    return std::make_unique<Batch>();
}

void ReadAheadCursor::publish(size_t stretch, std::unique_ptr<Batch> batch) {
    std::unique_lock lock(m_lock);
    HandOff& handOff = m_handOffs[stretch];
    m_changed.wait(lock, [&] {
        return handOff.ready.size() < (stretch == m_stretch ? batchesAhead : batchesOfALaterStretch) || m_stop;
    });
    if (m_stop) return;
    handOff.ready.push_back(std::move(batch));
    lock.unlock();
    m_changed.notify_all();
}

bool ReadAheadCursor::next() {
    if (m_current && ++m_row < m_current->rows.rows()) return true;
    std::unique_lock lock(m_lock);
    do {
        if (m_current) {
            if (m_current->endsStretch) ++m_stretch;
            m_spare.push_back(std::move(m_current));
        }
        if (m_stretch >= m_stretches.size()) return false;
        HandOff& handOff = m_handOffs[m_stretch];
        if (handOff.ready.empty() && !handOff.ended) {
            const auto waitFrom = std::chrono::steady_clock::now();
            m_changed.wait(lock, [&] { return !handOff.ready.empty() || handOff.ended; });
            m_waited += std::chrono::steady_clock::now() - waitFrom;
        }
        if (handOff.ready.empty()) {
            if (handOff.error) std::rethrow_exception(handOff.error);
            return false;
        }
        m_current = std::move(handOff.ready.front());
        handOff.ready.pop_front();
        m_row = 0;
        m_rowsHandedOver += m_current->rows.rows();
        startWorkersIfWaiting();
    } while (m_current->rows.rows() == 0);
    lock.unlock();
    m_changed.notify_all();
    return true;
}

// A caller that waits more than it works is faster than its workers: as many more as would keep
// it from waiting read later stretches, and the caller's pace is taken anew.
void ReadAheadCursor::startWorkersIfWaiting() {
    const auto now = std::chrono::steady_clock::now();
    const bool paced = m_rowsHandedOver >= rowsBeforeMoreWorkers && ++m_batchesOfPace >= batchesOfAPace;
    if (paced && 2 * m_waited < now - m_paceFrom) return;
    if (paced) {
        // Working a part of the time, the caller takes what workers that many times as many give.
        const double working = std::chrono::duration<double>(now - m_paceFrom - m_waited).count() /
                               std::chrono::duration<double>(now - m_paceFrom).count();
        const auto wanted = size_t(std::ceil(double(m_workers.size()) / std::max(working, 0.01)));
        const size_t untaken = m_stretches.size() - m_untaken;
        const size_t target = std::min({wanted, mostWorkers(), m_workers.size() + untaken});
        while (m_workers.size() < target) startWorker();
    }
    if (paced || m_rowsHandedOver < rowsBeforeMoreWorkers) {
        m_paceFrom = now;
        m_waited = {};
        m_batchesOfPace = 0;
    }
}

CellView ReadAheadCursor::cell(int column) const { return m_current->rows.cell(m_row, size_t(column)); }

QVariant ReadAheadCursor::value(int column) const { return m_current->rows.value(m_row, size_t(column)); }

}  // namespace r214::data
