#include "data/parallel_open.h"

#include "data/connection.h"
#include "data/query.h"

namespace r214::data {

ParallelOpen::ParallelOpen(Connection& first, std::vector<Query*> queries, std::function<void(Connection&)> prepare) {
    m_worker = std::thread([this, &first, queries = std::move(queries), prepare = std::move(prepare)] {
        try {
            // Qt's database connections belong to the thread that makes them: this one is made,
            // used and closed here.
            Connection second(first.connectionName() + QStringLiteral(" (paralela)"));
            second.copySettingsFrom(first);
            second.open();
            if (prepare) prepare(second);
            for (Query* query : queries) {
                query->setConnection(second);
                try {
                    query->open();
                } catch (...) {
                    query->setConnection(first);
                    throw;
                }
                query->setConnection(first);
            }
        } catch (...) {
            for (Query* query : queries) query->setConnection(first);
            m_error = std::current_exception();
        }
    });
}

ParallelOpen::~ParallelOpen() {
    if (m_worker.joinable()) m_worker.join();
}

void ParallelOpen::wait() {
    if (m_worker.joinable()) m_worker.join();
    if (m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
}

}  // namespace r214::data
