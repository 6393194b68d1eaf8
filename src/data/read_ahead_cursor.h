#pragma once

#include "data/backend.h"
#include "data/result_cursor.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace r214::data {

class Connection;

// The rows of a statement run on a second connection of the session, made on a worker thread
// that reads them a batch ahead of the caller: the engine steps through a listing's joins while
// the caller converts and lays out the rows it already has. Each row is copied once, as the
// engine held it, so the caller reads it as it would read the engine's own cursor.
class ReadAheadCursor final : public ResultCursor {
public:
    using ConnectionMaker = std::function<std::unique_ptr<Connection>()>;

    // Runs the statement on a connection makeSecond makes on the worker, after prepare (which
    // copies there what a session keeps to one connection, such as IN-list rows); waits for its
    // columns. Throws the statement's error; null when the second connection cannot be made, for
    // the caller to read on its own connection.
    static std::unique_ptr<ResultCursor> open(ConnectionMaker makeSecond, std::function<void(Connection&)> prepare,
                                              BoundStatement statement);
    // Stops the worker (the statement it is on is interrupted where the engine can) and waits for it.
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
    // A cell as the engine held it, in a quarter of a view's room: a text by where its bytes
    // stand in the batch, a value of another kind by where it stands in the batch's values.
    struct StoredCell {
        CellView::Kind kind;
        quint32 size;
        union {
            qint64 integer;
            double real;
            size_t offset;
        };
    };
    // Rows as the engine held them, one cell after another.
    struct Batch {
        std::vector<StoredCell> cells;
        std::vector<char> texts;
        std::vector<QVariant> values;
        size_t rows = 0;
        void clear();
    };
    // How the worker's opening ended, for open() to learn.
    enum class Opening { Pending, Ready, NoConnection, Failed };

    ReadAheadCursor() = default;
    void work(const ConnectionMaker& makeSecond, const std::function<void(Connection&)>& prepare,
              const BoundStatement& statement);
    // Reads the source's rows into batches until its end, an error or a stop.
    void pump(ResultCursor& source);
    // Copies the row the source stands on.
    static void copyRow(const ResultCursor& source, Batch& batch, size_t columns);
    std::unique_ptr<Batch> spareBatch();
    void publish(std::unique_ptr<Batch> batch);

    std::vector<QString> m_names;
    std::vector<ColumnType> m_types;

    std::mutex m_lock;
    std::condition_variable m_changed;
    Opening m_opening = Opening::Pending;
    std::deque<std::unique_ptr<Batch>> m_ready;
    std::vector<std::unique_ptr<Batch>> m_spare;
    bool m_finished = false;  // the worker has published its last batch
    std::exception_ptr m_error;
    std::atomic<bool> m_stop = false;
    Connection* m_second = nullptr;  // while the worker has it, for the destructor to interrupt

    // The caller's side.
    std::unique_ptr<Batch> m_current;
    size_t m_row = 0;

    std::thread m_worker;
};

}  // namespace r214::data
