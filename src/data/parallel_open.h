#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace r214::data {

class Connection;
class Query;

// Opens queries on a second connection of a session on a worker thread while the caller goes on
// with the first one. The worker takes the queries in order; wait() has the caller open, on the
// first connection, those the worker has not taken, so neither side idles while the other has
// work; when the second connection cannot be made, the caller opens them all. prepare runs on
// the second connection before its first query, to copy there what a session keeps to one
// connection (such as IN-list rows). The queries must not be touched until wait() returns; they
// then hold their rows and run on the first connection again. Without a second connection
// (withSecond false: it would not read what the first one reads) there is no worker, and wait()
// opens them all.
class ParallelOpen {
public:
    ParallelOpen(Connection& first, std::vector<Query*> queries, std::function<void(Connection&)> prepare,
                 bool withSecond = true);
    // Stops the worker (the query it is on is interrupted where the engine can) and waits for it;
    // the queries it did not open stay closed, and an error it met is dropped, as the caller is
    // leaving them: a new run or a closing window does not wait for a day's summaries.
    ~ParallelOpen();
    ParallelOpen(const ParallelOpen&) = delete;
    ParallelOpen& operator=(const ParallelOpen&) = delete;

    // Opens what is left here, waits for the worker and throws the first error either side met;
    // throws as well when the first connection was closed or reopened meanwhile.
    void wait();

private:
    // The next query nobody has taken, or null once they are all taken.
    Query* take();
    void work(const std::function<std::unique_ptr<Connection>()>& makeSecond,
              const std::function<void(Connection&)>& prepare);
    void checkTheSameSession() const;

    Connection& m_first;
    const int m_session;
    const std::vector<Query*> m_queries;
    std::atomic<size_t> m_next{0};
    std::exception_ptr m_error;
    std::mutex m_secondLock;
    Connection* m_second = nullptr;  // while the worker has it, for the destructor to interrupt
    std::thread m_worker;
};

}  // namespace r214::data
