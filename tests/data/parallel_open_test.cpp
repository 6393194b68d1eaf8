#include "data/error.h"
#include "data/parallel_open.h"
#include "data/query.h"
#include "embedded/embedded_database.h"
#include "support/test_database.h"

#include <QFile>
#include <future>
#include <gtest/gtest.h>
#include <mutex>

using namespace r214;
using r214::testing::TestDatabase;

namespace {

class ParallelOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        database.exec(QStringLiteral("INSERT INTO VELDA_PEC.RACA VALUES (1, 'Nelore'), (2, 'Angus')"));
        database.commit();
        first = database.connect();
    }

    // Queries of the given statement that note the connection each open runs on.
    void makeQueries(int count, const QString& sql) {
        for (int i = 0; i < count; ++i) {
            auto query = std::make_unique<data::Query>(*first);
            query->setSql({sql});
            query->setBeforeOpen([this](data::Query& opened) {
                const std::lock_guard lock(mutex);
                openedOn.push_back(&opened.connection());
                if (&opened.connection() != first.get()) std::call_once(workerBegan, [this] { workerOpening.set_value(); });
            });
            queries.push_back(std::move(query));
        }
    }

    std::vector<data::Query*> queryPointers() const {
        std::vector<data::Query*> pointers;
        for (const auto& query : queries) pointers.push_back(query.get());
        return pointers;
    }

    TestDatabase database;
    std::unique_ptr<data::Connection> first;
    std::vector<std::unique_ptr<data::Query>> queries;
    std::mutex mutex;
    std::vector<const data::Connection*> openedOn;
    std::once_flag workerBegan;
    std::promise<void> workerOpening;
};

}  // namespace

TEST_F(ParallelOpenTest, TheSecondConnectionReadsWhatPrepareCopiedAndTheCallerTakesWhatIsLeft) {
    makeQueries(5, QStringLiteral("SELECT COUNT(*) FROM VELDA.CLAUSULA_IN WHERE CHAVE = 3"));
    const auto fillInList = [](data::Connection& connection) {
        data::Query insert(connection);
        insert.setSql({QStringLiteral("INSERT INTO VELDA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (3, 'UE'), (3, 'CHN')")});
        insert.execute();
    };
    fillInList(*first);
    data::ParallelOpen parallel(*first, queryPointers(), fillInList);
    // The caller starts taking queries only once the worker has one, so both sides are exercised.
    workerOpening.get_future().wait();
    parallel.wait();
    for (const auto& query : queries) {
        EXPECT_TRUE(query->isActive());
        EXPECT_EQ(query->field(0).asInteger(), 2);
        EXPECT_EQ(&query->connection(), first.get());
    }
    EXPECT_EQ(openedOn.size(), queries.size());
    EXPECT_NE(std::count(openedOn.begin(), openedOn.end(), first.get()), qsizetype(queries.size()));
}

TEST_F(ParallelOpenTest, WithoutASecondConnectionTheCallerOpensEveryQuery) {
    // The first connection attached the schema files at its log-in; a second one cannot now. The
    // file is spoilt rather than removed: Windows removes no file a connection holds open.
    QFile schema(embedded::schemaFilePath(database.folder(), QStringLiteral("VELDA_MAT")));
    ASSERT_TRUE(schema.open(QIODevice::ReadWrite));
    ASSERT_EQ(schema.write("not a database, not any more"), 28);
    schema.close();
    makeQueries(3, QStringLiteral("SELECT COUNT(*) FROM VELDA_PEC.RACA"));
    data::ParallelOpen parallel(*first, queryPointers(), nullptr);
    parallel.wait();
    for (const auto& query : queries) EXPECT_EQ(query->field(0).asInteger(), 2);
    EXPECT_EQ(std::count(openedOn.begin(), openedOn.end(), first.get()), qsizetype(queries.size()));
}

// Rows of one report come from one session; the worker does not read the first connection, so
// closing it meanwhile is safe.
TEST_F(ParallelOpenTest, AFirstConnectionReopenedMeanwhileFailsTheWait) {
    makeQueries(3, QStringLiteral("SELECT COUNT(*) FROM VELDA_PEC.RACA"));
    data::ParallelOpen parallel(*first, queryPointers(), nullptr);
    first->close();
    first->open();
    try {
        parallel.wait();
        ADD_FAILURE() << "no error";
    } catch (const data::Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("reaberta"))) << error.message().toStdString();
    }
}

// Leaving (a new run, the window closing) interrupts the worker's query rather than waiting for
// it: this one would count for many seconds.
TEST_F(ParallelOpenTest, LeavingInterruptsTheQueryTheWorkerIsOn) {
    makeQueries(1, QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < 2000000000) "
                                  "SELECT COUNT(*) FROM C"));
    {
        data::ParallelOpen parallel(*first, queryPointers(), nullptr);
        workerOpening.get_future().wait();
    }
    EXPECT_FALSE(queries.front()->isActive());
    EXPECT_EQ(&queries.front()->connection(), first.get());
}

TEST_F(ParallelOpenTest, AFailedQueryIsTheCallersErrorWhicheverSideOpenedIt) {
    makeQueries(4, QStringLiteral("SELECT COUNT(*) FROM VELDA_PEC.RACA"));
    queries[2]->setSql({QStringLiteral("SELECT COUNT(*) FROM VELDA_PEC.NO_SUCH_TABLE")});
    data::ParallelOpen parallel(*first, queryPointers(), nullptr);
    try {
        parallel.wait();
        ADD_FAILURE() << "no error";
    } catch (const data::Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("NO_SUCH_TABLE"))) << error.message().toStdString();
    }
    for (const auto& query : queries) EXPECT_EQ(&query->connection(), first.get());
}
