/*
 * Checks the carcass report's queries against a small fixture day whose rows are known by sequence
 * number, weight and destination. The usual path is to store the destination codes on the
 * session's connection, open a run with line, date, lot and filter flag, then compare columns of
 * the listing and its summaries as text. A streamed run needs one more step: awaitSummaries has to
 * return before the summaries are read. Further tests set a run against a concurrent writer, a
 * failing summary and a generated plant with many more carcasses. The rest cover the line, lot and
 * destination lists and the emission date switch.
 */
#include "data/error.h"
#include "embedded/demo_database.h"
#include "embedded/sqlite_connection.h"
#include "reports/destination_filter.h"
#include "reports/report_data_sets.h"
#include "support/report_fixture.h"
#include "reports/report_statements.h"
#include "session/global_library.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace r214;
using r214::testing::fixtureDay;

namespace {

// Gives each test its own database, session and data sets, so codes stored or rows inserted by one
// test do not reach the next.
class ReportDataSetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture rows are committed before the session connects, because another SQLite
        // connection cannot see uncommitted rows.
        r214::testing::addReportFixture(database);
        database.commit();
        session = r214::testing::connectSession(database, QStringLiteral("1"));
        dataSets = std::make_unique<reports::ReportDataSets>(session->DBXConnection);
    }

    // Stores the memo's codes as key 3 in place of those from the previous call, and returns the
    // flag and text that describe them. The flag does not reach a run by itself; the caller passes
    // it in the run's parameters.
    reports::DestinationFilter setDestinations(const QStringList& memo) {
        return reports::prepareDestinationFilter(session->DBXConnection, memo);
    }

    // One column of a query's rows, as text.
    static QStringList column(const data::Query& query, const QString& name) {
        QStringList values;
        // The position is looked up once and the rows are then read by number, so the query's
        // cursor does not move. A query without rows gives an empty list, on which first() must
        // not be called.
        const int index = query.fieldByName(name).index();
        for (int row = 0; row < query.recordCount(); ++row) values << query.value(row, index).toString();
        return values;
    }

    // Members are destroyed in reverse order: the data sets go first, then the session whose
    // connection they use, then the database.
    r214::testing::TestDatabase database;
    std::unique_ptr<session::TGlobal_Library> session;
    std::unique_ptr<reports::ReportDataSets> dataSets;
};

}  // namespace

TEST_F(ReportDataSetsTest, CarcassRowsFollowLineDateLotAndDestinations) {
    // The filter flag is kept apart from the key 3 codes so that a case can make the two disagree.
    // A null lotText marks a case that expects no rows.
    struct Case {
        const char* name;
        double line;
        QDate date;
        double lot;
        QStringList keyThree;
        qint16 filter;
        QStringList sequences;
        const char* lotText;
    };
    const Case cases[] = {
        {"every lot, no destination filter", 10, fixtureDay, 0, {}, 0, {"1", "2", "3", "4"}, "< Todos >"},
        {"lot 7", 10, fixtureDay, 7, {}, 0, {"1", "2"}, "7"},
        {"lot 12", 10, fixtureDay, 12, {}, 0, {"3", "4"}, "12"},
        {"filter off whatever key 3 holds", 10, fixtureDay, 0, {"EUA"}, 0, {"1", "2", "3", "4"}, "< Todos >"},
        {"filter on with key 3 empty", 10, fixtureDay, 0, {}, 1, {}, nullptr},
        {"final classification overrides the lot's destination", 10, fixtureDay, 0, {"CHN"}, 1, {"2", "3"}, "< Todos >"},
        {"the lot's destination when there is no final classification", 10, fixtureDay, 0, {"UE"}, 1, {"1"}, "< Todos >"},
        {"another line of another company", 12, fixtureDay, 0, {}, 0, {"5"}, "< Todos >"},
        {"the day before", 10, fixtureDay.addDays(-1), 0, {}, 0, {"6"}, "< Todos >"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const reports::DestinationFilter filter = setDestinations(c.keyThree);
        // This checks the flag derived from the codes, but the run below gets c.filter instead.
        // With EUA stored the derived flag is 1 while the run passes 0 and still lists all four
        // carcasses.
        ASSERT_EQ(filter.filtrarProcedencia, c.keyThree.isEmpty() ? 0 : 1);
        dataSets->openReportQueries({c.line, c.date, c.lot, c.filter});
        const data::Query& rows = dataSets->Q_Relatorio;
        EXPECT_EQ(column(rows, QStringLiteral("SEQUENCIA_ABATE")), c.sequences);
        // The case without rows has no first FILTROLOTE value to read, so the check is skipped
        // there.
        if (c.lotText) {
            EXPECT_EQ(column(rows, QStringLiteral("FILTROLOTE")).first(), QString::fromUtf8(c.lotText));
        }
        // Every summary restricts as the listing does.
        double weight = 0;
        for (int row = 0; row < rows.recordCount(); ++row) weight += rows.value(row, rows.fieldByName(QStringLiteral("PESO_CARCACA")).index()).toDouble();
        for (data::Query* summary : dataSets->summaryQueries()) {
            int count = 0;
            double summed = 0;
            for (int row = 0; row < summary->recordCount(); ++row) {
                count += summary->value(row, summary->fieldByName(QStringLiteral("QUANTIDADE")).index()).toInt();
                summed += summary->value(row, summary->fieldByName(QStringLiteral("PESO")).index()).toDouble();
            }
            // A summary without groups adds up to 0, so the case with an empty listing passes
            // through the same checks.
            EXPECT_EQ(count, rows.recordCount());
            // The summaries add the weights in another order than the listing, so the sums are
            // compared with a small floating-point tolerance.
            EXPECT_DOUBLE_EQ(summed, weight);
        }
    }
}

TEST_F(ReportDataSetsTest, CarcassColumnsCarryTheRowsValuesAndTheRunsDescription) {
    setDestinations({});
    dataSets->openReportQueries({10, fixtureDay, 0, 0});
    const data::Query& rows = dataSets->Q_Relatorio;
    QStringList names;
    for (const data::Field& field : rows.fields()) names << field.fieldName();
    // List equality also checks order, so the query has to return its columns in the sequence the
    // pipeline declares, not just the same set of names.
    EXPECT_EQ(names, dataSets->pipeline(QStringLiteral("ppBDEPipeline1")).fields);
    // Carcass 2 has no breed and comes out here as empty text, whereas the breed summary gives the
    // same carcass a label. Carcass 3 weighs 0 and is still listed.
    EXPECT_EQ(column(rows, QStringLiteral("RACA")), (QStringList{"Nelore", "", "Senepol", "Angus"}));
    EXPECT_EQ(column(rows, QStringLiteral("PESO_CARCACA")), (QStringList{"210", "120", "0", "270"}));
    EXPECT_EQ(column(rows, QStringLiteral("HABILITACAO")), (QStringList{"UE", "CHN", "CHN", "EUA"}));
    EXPECT_EQ(column(rows, QStringLiteral("HORARIO_REGISTRO")), (QStringList{"06:05:09", "06:06:00", "07:00:00", "23:59:59"}));
    EXPECT_EQ(rows.fieldByName(QStringLiteral("P_DATA_ABATE")).asDateTime().date(), fixtureDay);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("USUARIO")).asString(), QStringLiteral("TESTER"));
    EXPECT_EQ(rows.fieldByName(QStringLiteral("DESCRICAO_LINHA_PRODUCAO")).asString(), QStringLiteral("Linha B"));

    const std::pair<double, const char*> sifTexts[] = {
        {10, "Serviço de Inspeção Federal - 101 - Barretos - SP"},
        {11, "Serviço de Inspeção Federal - 100 - Setor 2"},
        {12, "Serviço de Inspeção Federal - 200 - Araguaína-TO"},
    };
    // Only the line changes between these runs, so the differing inspection texts come from the
    // line that was asked for.
    for (const auto& [line, sif] : sifTexts) {
        dataSets->openReportQueries({line, fixtureDay, 0, 0});
        EXPECT_EQ(dataSets->Q_Relatorio.fieldByName(QStringLiteral("SIF")).asString(), QString::fromUtf8(sif));
    }
}

TEST_F(ReportDataSetsTest, SummariesGroupAndSortWithTheEmptyGroupLast) {
    setDestinations({});
    dataSets->openReportQueries({10, fixtureDay, 0, 0});
    // Here the carcass without a breed is not last: its group sorts under its label. Não
    // Especificada follows Nelore because ã has a higher character code than e, and it precedes
    // Senepol.
    EXPECT_EQ(column(dataSets->Q_ResumoRaca, QStringLiteral("RACA")),
              (QStringList{"Angus", "Nelore", "Não Especificada", "Senepol"}));
    // The weights stand in the order of the breed names above, so 120 belongs to the carcass
    // without a breed.
    EXPECT_EQ(column(dataSets->Q_ResumoRaca, QStringLiteral("PESO")), (QStringList{"270", "210", "120", "0"}));
    // The group without a chamber keeps an empty name and comes after the named one. Each holds
    // two of the four carcasses.
    EXPECT_EQ(column(dataSets->Q_ResumoCamara, QStringLiteral("CAMARA")), (QStringList{"Câmara 1", ""}));
    EXPECT_EQ(column(dataSets->Q_ResumoCamara, QStringLiteral("QUANTIDADE")), (QStringList{"2", "2"}));
    EXPECT_EQ(column(dataSets->Q_ResumoEspecie, QStringLiteral("ESPECIE")), (QStringList{"Bovino", "Bubalino"}));
    EXPECT_EQ(column(dataSets->Q_ResumoHabilitacao, QStringLiteral("HABILITACAO")), (QStringList{"CHN", "EUA", "UE"}));
    EXPECT_EQ(column(dataSets->Q_ResumoHabilitacao, QStringLiteral("QUANTIDADE")), (QStringList{"2", "1", "1"}));
    EXPECT_EQ(column(dataSets->Q_ResumoIdade, QStringLiteral("IDADE")), (QStringList{"2 Dentes", "4 Dentes"}));
    // The same quality heads two rows, so quality alone is not what this summary groups by.
    EXPECT_EQ(column(dataSets->Q_ResumoEspecieQualidade, QStringLiteral("QUALIDADE")), (QStringList{"Padrão", "Padrão"}));
    // Compares each pipeline's declared fields, in order, with the columns its data set really
    // returns. A column renamed or moved in a statement must be changed in the pipeline's field
    // list too.
    for (const reports::PipelineDefinition& pipeline : dataSets->pipelines()) {
        SCOPED_TRACE(pipeline.name.toStdString());
        QStringList names;
        for (const data::Field& field : pipeline.dataSource->dataSet->fields()) names << field.fieldName();
        EXPECT_EQ(names, pipeline.fields);
    }
}

// A streamed run leaves its summaries opening on the session's second connection: a new run, or
// the window going, may come first.
TEST_F(ReportDataSetsTest, AStreamedRunsSummariesHoldItsRowsOnceAwaited) {
    const reports::DestinationFilter filter = setDestinations({"CHN"});
    // This run is unfiltered and is replaced without being awaited. Had its summaries survived,
    // the checks below would find UE and EUA beside CHN.
    dataSets->openReportQueries({10, fixtureDay, 0, 0}, reports::CarcassRows::Streamed);
    dataSets->openReportQueries({10, fixtureDay, 0, filter.filtrarProcedencia}, reports::CarcassRows::Streamed);
    dataSets->awaitSummaries();
    EXPECT_EQ(column(dataSets->Q_ResumoHabilitacao, QStringLiteral("HABILITACAO")), QStringList{"CHN"});
    // The filtered run keeps carcasses 2 and 3, one without a breed and one Senepol, which makes
    // two breed groups of one carcass each.
    EXPECT_EQ(column(dataSets->Q_ResumoRaca, QStringLiteral("QUANTIDADE")), (QStringList{"1", "1"}));
    dataSets->openReportQueries({10, fixtureDay, 0, 0}, reports::CarcassRows::Streamed);
    // Destroys the data sets straight after a streamed open, with no await between, while the
    // session they use is still alive.
    dataSets.reset();
}

// Registration 7 waits for its weighing; a writer adds it while a run is half-way through. The
// listing and every summary of that run count the day as it was when the run began, whether the
// writer keeps the file in rollback-journal mode (it cannot commit before the run is done) or in
// WAL mode (it commits, and only the next run sees it).
TEST_F(ReportDataSetsTest, ARunReadsOneStateOfTheDatabaseWhileAWriterCommits) {
    setDestinations({});
    struct Case {
        const char* journalMode;
        bool writerCommits;
    };
    // The order matters: the WAL case leaves registration 7 weighed in the database, so running it
    // first would give the DELETE case five carcasses instead of four.
    for (const Case c : {Case{"DELETE", false}, Case{"WAL", true}}) {
        SCOPED_TRACE(c.journalMode);
        embedded::SqliteConnection writer(QDir(database.folder()).filePath(QStringLiteral("VELDA_PEC.sqlite")), false);
        // The mode is set before the run starts, since SQLite cannot switch into or out of WAL
        // while another connection is reading.
        writer.exec(QStringLiteral("PRAGMA journal_mode = %1").arg(QLatin1String(c.journalMode)));
        // With no busy timeout a blocked commit fails at once. Waiting would be pointless, because
        // the reader that blocks it is advanced by this same thread further down.
        sqlite3_busy_timeout(writer.handle(), 0);

        dataSets->openReportQueries({10, fixtureDay, 0, 0}, reports::CarcassRows::Streamed);
        data::Query& rows = dataSets->Q_Relatorio;
        // Puts the listing on its first row, so the run is already reading when the writer tries
        // to commit.
        rows.first();
        bool committed = true;
        try {
            // The statement is its own transaction. In DELETE mode its commit needs a lock that
            // the open reader denies, so it fails and leaves no row; in WAL mode it commits beside
            // the reader.
            writer.exec(QStringLiteral("INSERT INTO CARCACA_PESAGEM VALUES (7, '2026-12-15 10:00:00', 2.5, 90, 90, 1, 1, 1, 11)"));
        } catch (const data::Error&) {
            committed = false;
        }
        EXPECT_EQ(committed, c.writerCommits);
        int listed = 0;
        // Reads the listing to its end before the summaries are awaited. Four rows are expected in
        // both modes, although in WAL mode the fifth is already committed.
        for (; !rows.eof(); rows.next()) ++listed;
        dataSets->awaitSummaries();
        EXPECT_EQ(listed, 4);
        for (data::Query* summary : dataSets->summaryQueries()) {
            int counted = 0;
            for (const QString& quantity : column(*summary, QStringLiteral("QUANTIDADE"))) counted += quantity.toInt();
            // On a mismatch the start of the statement tells which summary miscounted.
            EXPECT_EQ(counted, 4) << summary->sql().join(u' ').left(60).toStdString();
        }

        // A new run reads the database as it is now: five carcasses after the WAL commit, four
        // after the refused one.
        dataSets->openReportQueries({10, fixtureDay, 0, 0});
        EXPECT_EQ(dataSets->Q_Relatorio.recordCount(), c.writerCommits ? 5 : 4);
        // Species are sorted by name, so the first number is Bovino. The new weighing raises it
        // from 3 to 4 and leaves the single Bubalino as it was.
        EXPECT_EQ(column(dataSets->Q_ResumoEspecie, QStringLiteral("QUANTIDADE")).join(u'+'), c.writerCommits ? "4+1" : "3+1");
    }
}

TEST_F(ReportDataSetsTest, ASummaryThatFailedKeepsFailingUntilTheNextRun) {
    setDestinations({});
    const QStringList camara = dataSets->Q_ResumoCamara.sql();
    // The replacement keeps the four parameters the run binds, so what fails is the missing table
    // and not the binding.
    dataSets->Q_ResumoCamara.setSql({QStringLiteral(
        "SELECT :ID_LINHA_PRODUCAO, :DATA_ABATE, :SEQUENCIA, :filtrarProcedencia FROM VELDA_PEC.NO_SUCH_TABLE")});
    // Opening the streamed run must not throw, although one summary cannot succeed; the error
    // comes out of awaitSummaries.
    dataSets->openReportQueries({10, fixtureDay, 0, 0}, reports::CarcassRows::Streamed);
    EXPECT_THROW(dataSets->awaitSummaries(), data::Error);
    // The second call must throw as well. An error reported only once would let a later caller
    // take the broken summary for a finished one.
    EXPECT_THROW(dataSets->awaitSummaries(), data::Error);
    dataSets->Q_ResumoCamara.setSql(camara);
    // With the statement restored, a new run has to clear the stored error and fill the summary
    // again.
    dataSets->openReportQueries({10, fixtureDay, 0, 0}, reports::CarcassRows::Streamed);
    dataSets->awaitSummaries();
    EXPECT_EQ(column(dataSets->Q_ResumoCamara, QStringLiteral("QUANTIDADE")), (QStringList{"2", "2"}));
}

namespace {

// A query's columns (name and type) and rows, each value with its type.
std::string rowsOf(const data::Query& query) {
    QString text;
    // Types go into the text beside names and values, so a number 1 and a text 1 do not compare as
    // equal.
    for (const data::Field& field : query.fields()) text += QStringLiteral("%1:%2 ").arg(field.fieldName()).arg(int(field.dataType()));
    for (int row = 0; row < query.recordCount(); ++row) {
        text += u'\n';
        for (int column = 0; column < query.fieldCount(); ++column)
            text += QStringLiteral("%1/%2|").arg(query.value(row, column).typeName(), query.value(row, column).toString());
    }
    return text.toStdString();
}

// The run's seven summaries come with the listing when it is read to its end before they are
// asked for, and read the day's rows once for all seven when asked for first; either way each is
// what its statement gives run alone after the run.
void expectSummariesReadOnceAsEachAlone(data::Connection& connection, reports::ReportDataSets& dataSets,
                                        const reports::ReportParameters& parameters) {
    enum class Asked { AfterTheWholeListing, AfterTheStreamedListing, BeforeTheListing };
    for (const Asked asked : {Asked::AfterTheWholeListing, Asked::AfterTheStreamedListing, Asked::BeforeTheListing}) {
        SCOPED_TRACE(int(asked));
        // The counter runs on through the session, so only its growth counts. It is taken afresh
        // for each order, which leaves out whatever the previous pass's single queries added.
        const int before = r214::testing::embeddedSessionOf(connection)->sharedReadings();
        if (asked == Asked::AfterTheWholeListing) {
            // A run opened without Streamed needs no await: its summaries are compared as soon as
            // the call returns.
            dataSets.openReportQueries(parameters);
        } else {
            dataSets.openReportQueries(parameters, reports::CarcassRows::Streamed);
            if (asked == Asked::BeforeTheListing) dataSets.awaitSummaries();
            // The empty body only drives the listing to its end. When the summaries were awaited
            // beforehand, this also checks that the listing can still be read after them.
            for (data::Query& rows = dataSets.Q_Relatorio; !rows.eof(); rows.next()) {
            }
            dataSets.awaitSummaries();
        }
        // Asked for before the listing is read, the summaries read the day once more, unless the
        // rows read ahead of the listing have already fed them.
        EXPECT_LE(r214::testing::embeddedSessionOf(connection)->sharedReadings() - before,
                  asked == Asked::BeforeTheListing ? 1 : 0);
        for (data::Query* summary : dataSets.summaryQueries()) {
            data::Query alone(connection);
            alone.setSql(summary->sql());
            // The single query gets the summary's own statement and the same parameters on the
            // same connection. The key 3 codes must stay unchanged until this comparison is done.
            reports::bindReportParameters(alone, parameters);
            alone.open();
            EXPECT_EQ(rowsOf(*summary), rowsOf(alone));
            // Two empty results would compare as equal and prove nothing, so callers must pass
            // parameters that select at least one carcass.
            EXPECT_GT(summary->recordCount(), 0);
        }
    }
}

}  // namespace

TEST_F(ReportDataSetsTest, TheListingAndTheSevenSummariesReadTheDayOnceAndEachIsWhatItsStatementGivesAlone) {
    setDestinations({});
    expectSummariesReadOnceAsEachAlone(session->DBXConnection, *dataSets, {10, fixtureDay, 0, 0});
    // CHN and UE together keep carcasses 1, 2 and 3, so the filtered pass differs from the
    // unfiltered one by the EUA carcass.
    const reports::DestinationFilter filter = setDestinations({"CHN", "UE"});
    expectSummariesReadOnceAsEachAlone(session->DBXConnection, *dataSets, {10, fixtureDay, 0, filter.filtrarProcedencia});

    // A day of 40,000 carcasses is read in stretches, each feeding the summaries, where the
    // machine has the cores for more than one worker.
    for (const int carcasses : {1500, 40000}) {
        SCOPED_TRACE(carcasses);
        // Declared before the connection and the data sets, so it is destroyed after them and the
        // folder is removed only once they are gone.
        QTemporaryDir directory;
        embedded::DemoOptions plant;
        plant.days = 1;
        plant.carcassesPerDay = carcasses;
        // The plant has a single day and it ends on fixtureDay, so the date passed below is the
        // one that has carcasses.
        plant.lastDay = fixtureDay;
        embedded::createDemoDatabase(directory.filePath(QStringLiteral("demo")), plant, r214::testing::testRolePassword());
        const auto demo = r214::testing::connectTo(directory.filePath(QStringLiteral("demo")), QLatin1String(embedded::demoUser),
                                                   QLatin1String(embedded::demoPassword));
        reports::ReportDataSets demoDataSets(*demo);
        expectSummariesReadOnceAsEachAlone(*demo, demoDataSets, {1, fixtureDay, 0, 0});
        expectSummariesReadOnceAsEachAlone(*demo, demoDataSets, {1, fixtureDay, 2, 0});
    }
}

TEST_F(ReportDataSetsTest, LineListPutsTheActiveCompanyFirst) {
    dataSets->Q_LinhaProducao.open();
    EXPECT_EQ(column(dataSets->Q_LinhaProducao, QStringLiteral("ID_LINHA_PRODUCAO")), (QStringList{"11", "10", "12"}));
    EXPECT_EQ(column(dataSets->Q_LinhaProducao, QStringLiteral("CAMPO_ORDEM")), (QStringList{"1", "1", "2"}));
    session->SetEmpresa(2);
    // The list is closed and opened again so that its statement runs for company 2. Linha C then
    // moves to the front.
    dataSets->Q_LinhaProducao.close();
    dataSets->Q_LinhaProducao.open();
    EXPECT_EQ(column(dataSets->Q_LinhaProducao, QStringLiteral("DESCRICAO")), (QStringList{"Linha C", "Linha A", "Linha B"}));
}

TEST_F(ReportDataSetsTest, LotListHoldsEveryLotOfTheCompanyAndDateAfterAllLots) {
    struct Case {
        double company;
        QDate date;
        QStringList lots;
    };
    const Case cases[] = {
        {1, fixtureDay, {"< Todos >", "( 7 )JOÃO - FAZENDA X", "( 8 )ANA - FAZENDA Y", "( 12 )ANA - FAZENDA Y"}},
        {2, fixtureDay, {"< Todos >", "( 1 )JOÃO - FAZENDA X"}},
        {1, fixtureDay.addDays(-2), {"< Todos >"}},
    };
    for (const Case& c : cases) {
        data::Query& lots = dataSets->Q_LoteAbate;
        lots.close();
        lots.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(c.company);
        lots.paramByName(QStringLiteral("data_abate")).setAsDate(c.date);
        lots.open();
        EXPECT_EQ(column(lots, QStringLiteral("PROPRIEDADE_RURAL")), c.lots);
        // The first entry carries 0, the same value a run takes as its lot to mean all of them.
        EXPECT_EQ(column(lots, QStringLiteral("SEQUENCIA")).first(), QStringLiteral("0"));
    }
}

TEST_F(ReportDataSetsTest, DestinationSearchOffersTypePCodesNotYetChosenByPriority) {
    data::Query search(session->DBXConnection);
    // As the multi-select search runs it: wrapped, with its markers.
    search.setSql({QStringLiteral("SELECT T.*  FROM ("), reports::destinationSearchSql(), QStringLiteral(") T "),
                   QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */")});
    search.open();
    // The order is by priority; an alphabetical one would put CHN first.
    EXPECT_EQ(column(search, QStringLiteral("Destino")), (QStringList{"UE", "EUA", "CHN"}));
    QStringList names;
    for (const data::Field& field : search.fields()) names << field.fieldName();
    EXPECT_EQ(names, (QStringList{"SEL", "Destino", "Descrição", "ATIVO"}));
    setDestinations({QStringLiteral("UE")});
    // Running the search again is enough to drop UE, because the chosen codes are read from key 3
    // and not passed as a parameter.
    search.close();
    search.open();
    EXPECT_EQ(column(search, QStringLiteral("Destino")), (QStringList{"EUA", "CHN"}));
}

TEST_F(ReportDataSetsTest, DestinationFilterSkipsBlankLinesAndWritesCodesAsTheDatabaseSpellsThem) {
    struct Case {
        QStringList memo;
        qint16 filter;
        const char* text;
        QStringList keyThree;
    };
    // Blank lines are dropped, and a memo of nothing else counts as no filter. Codes are trimmed
    // and respelled, so " ue " becomes UE, but duplicates stay: three spellings give three entries
    // in both the text and the table.
    const Case cases[] = {
        {{"UE", "", "CHN"}, 1, "UE, CHN", {"UE", "CHN"}},
        {{"  ", ""}, 0, "< Todas >", {}},
        {{}, 0, "< Todas >", {}},
        {{" ue ", "UE", "Ue"}, 1, "UE, UE, UE", {"UE", "UE", "UE"}},
    };
    for (const Case& c : cases) {
        const reports::DestinationFilter filter = setDestinations(c.memo);
        EXPECT_EQ(filter.filtrarProcedencia, c.filter);
        EXPECT_EQ(filter.listaProcedenciaFiltro, QString::fromUtf8(c.text));
        data::Query keyThree(session->DBXConnection);
        // ROWID order is the order of insertion here, so the comparison also checks that codes are
        // stored in the memo's order.
        keyThree.setSql({QStringLiteral("SELECT CARACTER FROM VELDA.CLAUSULA_IN WHERE CHAVE = 3 ORDER BY ROWID")});
        keyThree.open();
        EXPECT_EQ(column(keyThree, QStringLiteral("CARACTER")), c.keyThree);
    }
}

TEST_F(ReportDataSetsTest, EmissionDateSwitchIsOnOnlyForOne) {
    EXPECT_TRUE(dataSets->readEmissionDateSwitch(1));
    // The remaining arguments must answer false without throwing, since an exception would fail
    // the test too.
    EXPECT_FALSE(dataSets->readEmissionDateSwitch(2));
    EXPECT_FALSE(dataSets->readEmissionDateSwitch(3));
    EXPECT_FALSE(dataSets->readEmissionDateSwitch(4));
}
