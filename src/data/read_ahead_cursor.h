#pragma once

#include "data/backend.h"
#include "data/cell_rows.h"
#include "data/result_cursor.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace r214::data {

class Connection;

// The rows of a statement run on a second connection of the session, made on a worker thread
// that reads them a batch ahead of the caller: the engine steps through a listing's joins while
// the caller converts and lays out the rows it already has. A statement split into stretches
// (see Backend::splitInOrder) comes to the caller in its order; one worker reads them one after
// another, and when the caller, past its first pages, waits for rows more than it works on them,
// more workers start, each on a connection of its own with the next stretch nobody reads yet: a
// caller slower than one worker gets no more, one that writes rows out as fast as they come gets
// several. Each row is copied once, as the engine held it (CellRows), so the caller reads it as
// it would read the engine's own cursor.
class ReadAheadCursor final : public ResultCursor {
public:
    using ConnectionMaker = std::function<std::unique_ptr<Connection>()>;

    // How many stretches to ask a split for, to keep this machine's workers busy and each one's
    // memory small; none where it has room for one worker only.
    static int stretchesWorthAsking();
    // Runs the stretches on connections makeSecond makes on the workers, after prepare (which
    // copies there what a session keeps to one connection, such as IN-list rows); waits for the
    // columns. Throws the statement's error; null when the first worker's connection cannot be
    // made, for the caller to read on its own connection. The split's hold lasts as long as the
    // cursor.
    static std::unique_ptr<ResultCursor> open(ConnectionMaker makeSecond, std::function<void(Connection&)> prepare,
                                              OrderedSplit split);
    // Stops the workers (the statements they are on are interrupted where the engine can) and
    // waits for them.
    ~ReadAheadCursor() override;
    ReadAheadCursor(const ReadAheadCursor&) = delete;
    ReadAheadCursor& operator=(const ReadAheadCursor&) = delete;

    int columnCount() const override { return int(m_names.size()); }
    QString columnName(int column) const override { return m_names.at(size_t(column)); }
    ColumnType columnType(int column) const override { return m_types.at(size_t(column)); }
    // Throws the statement's error once the rows read before it have been handed over.
    bool next() override;
    QVariant value(int column) const override;
    CellView cell(int column) const override;
    int rowsAffected() const override { return 0; }

private:
    struct Batch {
        CellRows rows;
        bool endsStretch = false;  // the last of its stretch, maybe without rows
    };
    // What the workers hand over of one stretch.
    struct HandOff {
        std::deque<std::unique_ptr<Batch>> ready;
        bool ended = false;  // its worker has published its last batch, failed or stopped
        std::exception_ptr error;
    };
    // How the first worker's opening ended, for open() to learn.
    enum class Opening { Pending, Ready, NoConnection, Failed };
    struct Worker {
        Connection* second = nullptr;  // while it has it, for the destructor to interrupt
        std::thread thread;
    };

    ReadAheadCursor() = default;
    // Starts a worker; the caller holds the lock.
    void startWorker();
    void startWorkersIfWaiting();
    // The first worker opens the cursor: open() learns from it how that went.
    void work(Worker& worker, bool first);
    // The first stretch nobody reads yet, taken; none when all are taken.
    std::optional<size_t> takeStretch();
    // Reads the source's rows into batches until its end, an error or a stop; the last ends the stretch.
    void pump(size_t stretch, ResultCursor& source);
    std::unique_ptr<Batch> spareBatch();
    void publish(size_t stretch, std::unique_ptr<Batch> batch);

    ConnectionMaker m_makeSecond;
    std::function<void(Connection&)> m_prepare;
    std::vector<BoundStatement> m_stretches;
    std::unique_ptr<ReadSnapshot> m_hold;
    std::vector<QString> m_names;
    std::vector<ColumnType> m_types;

    std::mutex m_lock;
    std::condition_variable m_changed;
    Opening m_opening = Opening::Pending;
    std::exception_ptr m_openingError;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::vector<HandOff> m_handOffs;  // one for each stretch
    size_t m_untaken = 0;  // the first stretch no worker has taken
    std::vector<std::unique_ptr<Batch>> m_spare;
    std::atomic<bool> m_stop = false;

    // The caller's side.
    std::unique_ptr<Batch> m_current;
    size_t m_row = 0;
    size_t m_stretch = 0;  // the stretch the caller reads
    size_t m_rowsHandedOver = 0;
    // The caller's pace: how long it waited for rows in the batches it took since then.
    std::chrono::steady_clock::time_point m_paceFrom;
    std::chrono::steady_clock::duration m_waited{};
    size_t m_batchesOfPace = 0;
};

}  // namespace r214::data
