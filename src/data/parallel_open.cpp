#include "data/parallel_open.h"

#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"

namespace r214::data {

ParallelOpen::ParallelOpen(Connection& first, std::vector<Query*> queries, std::function<void(Connection&)> prepare,
                           bool withSecond)
    : m_first(first), m_session(first.sessionNumber()), m_queries(std::move(queries)) {
    if (!withSecond) return;
    // Taken here: the worker never reads the first connection, which may close meanwhile.
    auto makeSecond = first.siblingMaker();
    m_worker = std::thread([this, makeSecond = std::move(makeSecond), prepare = std::move(prepare)] {
        work(makeSecond, prepare);
    });
}

ParallelOpen::~ParallelOpen() {
    m_next = m_queries.size();
    {
        const std::lock_guard lock(m_secondLock);
        if (m_second && m_second->isOpen()) m_second->backend().interrupt();
    }
    if (m_worker.joinable()) m_worker.join();
}

// One report's rows come from one session: a connection reopened meanwhile (another database,
// another user) would mix two.
void ParallelOpen::checkTheSameSession() const {
    if (!m_first.isOpen() || m_first.sessionNumber() != m_session)
        throw Error::database(QStringLiteral("A conexão com o banco de dados foi reaberta enquanto o relatório era lido; "
                                             "gere o relatório de novo."));
}

Query* ParallelOpen::take() {
    const size_t index = m_next++;
    return index < m_queries.size() ? m_queries[index] : nullptr;
}

void ParallelOpen::work(const std::function<std::unique_ptr<Connection>()>& makeSecond,
                        const std::function<void(Connection&)>& prepare) {
    // A connection belongs to the thread that makes it (Qt's drivers require it): the second one
    // is made, used and released here. Without it (a server that allows the user one session, say) the
    // caller opens every query on the first connection, as it would with no worker at all.
    std::unique_ptr<Connection> second;
    try {
        second = makeSecond();
        if (prepare) prepare(*second);
    } catch (...) {
        return;
    }
    {
        const std::lock_guard lock(m_secondLock);
        m_second = second.get();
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
    const std::lock_guard lock(m_secondLock);
    m_second = nullptr;
}

void ParallelOpen::wait() {
    std::exception_ptr error;
    try {
        checkTheSameSession();
        while (Query* query = take()) query->open();
    } catch (...) {
        error = std::current_exception();
        m_next = m_queries.size();
    }
    if (m_worker.joinable()) m_worker.join();
    if (!error) {
        try {
            checkTheSameSession();
        } catch (...) {
            error = std::current_exception();
        }
    }
    if (m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
    if (error) std::rethrow_exception(error);
}

}  // namespace r214::data
