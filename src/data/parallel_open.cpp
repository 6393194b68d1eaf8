#include "data/parallel_open.h"

#include "data/connection.h"
#include "data/query.h"

namespace r214::data {

ParallelOpen::ParallelOpen(Connection& first, std::vector<Query*> queries, std::function<void(Connection&)> prepare)
    : m_first(first), m_queries(std::move(queries)) {
    m_worker = std::thread([this, prepare = std::move(prepare)]() mutable { work(std::move(prepare)); });
}

ParallelOpen::~ParallelOpen() {
    m_next = m_queries.size();
    if (m_worker.joinable()) m_worker.join();
}

Query* ParallelOpen::take() {
    const size_t index = m_next++;
    return index < m_queries.size() ? m_queries[index] : nullptr;
}

void ParallelOpen::work(std::function<void(Connection&)> prepare) {
    // Qt's database connections belong to the thread that makes them: the second one is made,
    // used and released here. Without it (a server that allows the user one session, say) the
    // caller opens every query on the first connection, as it would with no worker at all.
    std::unique_ptr<Connection> second;
    try {
        second = m_first.openSibling();
        if (prepare) prepare(*second);
    } catch (...) {
        return;
    }
    try {
        while (Query* query = take()) {
            query->setConnection(*second);
            try {
                query->open();
            } catch (...) {
                query->setConnection(m_first);
                throw;
            }
            query->setConnection(m_first);
        }
    } catch (...) {
        m_error = std::current_exception();
    }
}

void ParallelOpen::wait() {
    std::exception_ptr error;
    try {
        while (Query* query = take()) query->open();
    } catch (...) {
        error = std::current_exception();
        m_next = m_queries.size();
    }
    if (m_worker.joinable()) m_worker.join();
    if (m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
    if (error) std::rethrow_exception(error);
}

}  // namespace r214::data
