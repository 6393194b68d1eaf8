/*
 * Makes the program fail in one way after another and follows each failure to the user and to the
 * log. Every action runs twice: once bare, to read the kind its exception carries, and once inside
 * forms::runGuarded, which turns the exception into a message and, for some kinds, a log entry.
 * The fixture diverts both outlets, the message sink into a member and Qt's message handler into a
 * list at file level, and puts the former ones back at the end. Both lists are emptied before each
 * case, so that a case answers only for its own output.
 */
#include "data/error.h"
#include "data/query.h"
#include "forms/error_display.h"
#include "forms/messages.h"
#include "reports/rastreabilidade_report.h"
#include "session/database_routines.h"
#include "support/report_fixture.h"

#include <gtest/gtest.h>
#include <optional>

using namespace r214;
using data::ErrorKind;

namespace {

const QString internalFaultMessage = QStringLiteral(
    "Não foi possível produzir o relatório por uma falha interna do programa. Os detalhes foram registrados no log.");

// qInstallMessageHandler takes a plain function, which cannot capture the fixture, so the handler
// collects into this shared list.
QStringList criticalLog;

// While this handler is installed, messages of other levels are dropped, so a stray Qt warning
// does not count as a log entry.
void recordCritical(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg) criticalLog << message;
}

class ErrorKindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        r214::testing::addReportFixture(database);
        // Committed before the session connects to the same database, so that the rows are there
        // for it to read.
        database.commit();
        session = r214::testing::connectSession(database, QStringLiteral("1"));
        report = std::make_unique<reports::RastreabilidadeReport>(session->DBXConnection);
        // The sink holds a pointer to this fixture, so TearDown has to put the former one back
        // before the fixture goes.
        previousSink = forms::setMessageSink([this](forms::MessageKind, const QString& text) { shown << text; });
        previousHandler = qInstallMessageHandler(recordCritical);
        criticalLog.clear();
    }

    void TearDown() override {
        qInstallMessageHandler(previousHandler);
        forms::setMessageSink(previousSink);
    }

    // Members are destroyed in reverse order: the report first, then the session whose connection
    // it was built on, then the database below both. Keep them in this order.
    r214::testing::TestDatabase database;
    std::unique_ptr<session::TGlobal_Library> session;
    std::unique_ptr<reports::RastreabilidadeReport> report;
    QStringList shown;
    forms::MessageSink previousSink;
    QtMessageHandler previousHandler = nullptr;
};

}  // namespace

// What the user reads is the failure's own text when it is theirs to act on (the database's,
// their input, a file), and a general message when the fault is ours, whose detail goes to the
// log instead of reading as the user's mistake.
TEST_F(ErrorKindsTest, UsersReadTheirFailuresAsTheyAreAndOurFaultsAsAGeneralMessage) {
    struct Case {
        const char* failure;
        // Called twice per case, so it must fail the same way the second time and leave nothing
        // that changes the outcome.
        std::function<void()> action;
        std::optional<ErrorKind> kind;  // none: an exception that is not ours
        QString seen;
        // Looked for as a part of the log entry. For std::vector::at the standard library words
        // the text, so the case asks only for "vector".
        QString logged;  // the detail in the log; none for what the user reads as it is
    };
    // The folder's name is an existing one with a suffix, and the expected message must quote it
    // in full.
    const QString missingFolder = database.folder() + QStringLiteral("-missing");
    const Case cases[] = {
        {"a wrong password",
         [&] {
             auto connection = r214::testing::newConnection();
             connection->setDatabase(database.folder());
             connection->setUserName(QStringLiteral("TESTER"));
             connection->setPassword(QStringLiteral("wrong"));
             connection->open();
         },
         ErrorKind::Database, QStringLiteral("ORA-01017: nome do usuário/senha inválido; logon negado"), {}},
        {"a wrong role password",
         [&] {
             data::Query role(session->DBXConnection);
             role.setSql({QStringLiteral("SET ROLE VELDA_USER IDENTIFIED BY \"WRONG1\"")});
             role.execute();
         },
         ErrorKind::Database, QStringLiteral("ORA-01979: senha para a atribuição 'VELDA_USER' ausente ou inválida"), {}},
        {"a production line the user may not see", [&] { report->selectLine(99); }, ErrorKind::UserInput,
         QStringLiteral("Linha de produção 99 não encontrada entre as linhas ativas permitidas ao usuário."), {}},
        {"a value the IN-list cannot hold",
         [&] { session::InsereClausulaIn(session->DBXConnection, 1, {session::VariantValue::Boolean, true}); },
         ErrorKind::UserInput, QStringLiteral("Tipo de dado inválido!"), {}},
        {"a suite database folder that does not exist",
         [&] {
             auto connection = r214::testing::newConnection();
             connection->setDatabase(missingFolder);
             connection->open();
         },
         ErrorKind::File, QStringLiteral("Banco de dados embutido não encontrado: a pasta %1 não existe.").arg(missingFolder), {}},
        {"the template lacks an element the code names",
         [&] { report->ReportRelatorio.element<report::Label>(QStringLiteral("ppLabel999")); }, ErrorKind::Internal,
         internalFaultMessage, QStringLiteral("Elemento do relatório não encontrado: ppLabel999.")},
        {"the code names a pipeline the report lacks",
         [&] { report->dataSets.pipeline(QStringLiteral("ppBDEPipelineNone")); }, ErrorKind::Internal,
         internalFaultMessage, QStringLiteral("Pipeline ppBDEPipelineNone não encontrado.")},
        {"a statement parameter the code names wrongly",
         [&] { report->dataSets.Q_LinhaProducao.paramByName(QStringLiteral("NO_SUCH_PARAMETER")); }, ErrorKind::Internal,
         internalFaultMessage, QStringLiteral("Parâmetro 'NO_SUCH_PARAMETER' não encontrado.")},
        {"an exception that is not ours", [] { (void)std::vector<int>().at(1); }, std::nullopt, internalFaultMessage,
         QStringLiteral("vector")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        shown.clear();
        criticalLog.clear();
        // The bare run. The handler for data::Error stands first; an exception that falls through
        // to the second is not ours, and the case must then carry no kind.
        try {
            c.action();
            ADD_FAILURE() << "no failure";
        } catch (const data::Error& error) {
            EXPECT_EQ(std::optional(error.kind()), c.kind);
        } catch (const std::exception&) {
            EXPECT_EQ(c.kind, std::nullopt);
        }
        // The guarded run of the same action must let nothing escape and show exactly one message.
        forms::runGuarded(c.action);
        EXPECT_EQ(shown, QStringList{c.seen});
        if (c.logged.isEmpty()) {
            EXPECT_TRUE(criticalLog.isEmpty()) << criticalLog.join(u'\n').toStdString();
        } else {
            // Stops the test unless there is exactly one entry, because first() needs a list that
            // is not empty.
            ASSERT_EQ(criticalLog.size(), 1);
            EXPECT_TRUE(criticalLog.first().contains(c.logged)) << criticalLog.first().toStdString();
        }
    }
}
