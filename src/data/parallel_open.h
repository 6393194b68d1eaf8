#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace r214::data {

class Connection;
class Query;

// Opens queries on a second connection of a session, on a worker thread, while the caller goes
// on with the first connection. The second connection takes the first one's settings, so its
// after-connect hook runs on it too; prepare then runs on it before the queries, to copy what a
// session keeps private (such as IN-list rows). The queries must not be touched until wait()
// returns: they then hold their rows and run on the first connection again. The second
// connection closes on the worker before wait() returns.
class ParallelOpen {
public:
    ParallelOpen(Connection& first, std::vector<Query*> queries, std::function<void(Connection&)> prepare);
    // Waits for the worker; an error it met is dropped, as the caller is already leaving.
    ~ParallelOpen();
    ParallelOpen(const ParallelOpen&) = delete;
    ParallelOpen& operator=(const ParallelOpen&) = delete;

    // Waits for the worker and throws the error it met, if any.
    void wait();

private:
    std::exception_ptr m_error;
    std::thread m_worker;
};

}  // namespace r214::data
