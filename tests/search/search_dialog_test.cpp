#include "forms/messages.h"
#include "support/report_fixture.h"
#include "reports/report_statements.h"
#include "search/pesquisa_global7.h"
#include "search/pesquisa_global7_report.h"

#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace r214;
using search::TF_PesquisaGlobal7Report;

namespace {

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        r214::testing::addReportFixture(database);
        database.commit();
        session = r214::testing::connectSession(database, QStringLiteral("1"));
        previous = forms::setMessageSink([this](forms::MessageKind, const QString& text) { messages << text; });
        dialog = std::make_unique<TF_PesquisaGlobal7Report>(session->DBXConnection);
    }
    void TearDown() override { forms::setMessageSink(previous); }

    // Runs the destination search with actions done while the dialog is on screen.
    std::optional<QStringList> searchDestinations(const std::function<void()>& whileShown) {
        dialog->parametrosPesquisa.Sql = reports::destinationSearchSql();
        dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        QObject frame;  // a timer that no modal loop ran must not outlive the frame it reads
        QTimer::singleShot(0, &frame, [&] {
            QApplication::setActiveWindow(dialog.get());
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
            whileShown();
            if (dialog->isVisible()) dialog->reject();
        });
        return dialog->Open();
    }

    QStringList listed(int column) const {
        QStringList values;
        for (int row = 0; row < dialog->DataSource1.rowCount(); ++row)
            values << dialog->DataSource1.index(row, column).data().toString();
        return values;
    }

    void typeAndSearch(const QString& word) {
        dialog->Word_Search->setFocus();
        dialog->Word_Search->selectAll();
        QTest::keyClicks(dialog->Word_Search, word);
        QTest::keyClick(dialog->Word_Search, Qt::Key_Return);
    }

    r214::testing::TestDatabase database;
    std::unique_ptr<session::TGlobal_Library> session;
    std::unique_ptr<TF_PesquisaGlobal7Report> dialog;
    QStringList messages;
    forms::MessageSink previous;
};

}  // namespace

TEST_F(SearchTest, DestinationStatementOpensWithMarksAliasesAndActiveRowsOnly) {
    const auto chosen = searchDestinations([&] {
        EXPECT_FALSE(dialog->grid->isColumnHidden(0));
        EXPECT_FALSE(dialog->grid->isColumnHidden(1));
        EXPECT_FALSE(dialog->grid->isColumnHidden(2));
        EXPECT_TRUE(dialog->grid->isColumnHidden(3));  // ATIVO
        EXPECT_EQ(dialog->DataSource1.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString());
        EXPECT_EQ(dialog->ComboBox1->count(), 2);
        EXPECT_EQ(dialog->ComboBox1->currentText(), QStringLiteral("Descrição"));
        EXPECT_EQ(dialog->ComboBox2->currentText(), QStringLiteral("Contendo"));
        EXPECT_TRUE(dialog->pnlAtivo->isVisible());
        EXPECT_TRUE(dialog->pnlMultiplasSelecao->isVisible());
        EXPECT_EQ(listed(1), (QStringList{"UE", "CHN"}));
    });
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(dialog->parametrosPesquisa.Sql.isEmpty());  // the reset after a cancel
    EXPECT_FALSE(dialog->parametrosPesquisa.utilizaMultiplasSelecao);
}

TEST_F(SearchTest, ASearchLeavingOneRowConfirmsItUnmarked) {
    const auto chosen = searchDestinations([&] { typeAndSearch(QStringLiteral("chin")); });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, QStringList{"CHN"});
}

TEST_F(SearchTest, ConfirmingSeveralRowsWithoutMarksGivesAnEmptyList) {
    const auto chosen = searchDestinations([&] { dialog->B_OK->click(); });
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->isEmpty());
}

TEST_F(SearchTest, MarksAreReturnedInStatementOrderAndClearedByANewSearch) {
    const auto chosen = searchDestinations([&] {
        dialog->b_SelecionarTodos->click();
        dialog->DataSource1.setData(dialog->DataSource1.index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
        EXPECT_TRUE(dialog->DataSource1.marked(1));
        dialog->chkInativos->click();  // a new search: every mark goes
        EXPECT_EQ(listed(1), (QStringList{"UE", "EUA", "CHN"}));
        for (int row = 0; row < 3; ++row) EXPECT_FALSE(dialog->DataSource1.marked(row));
        EXPECT_EQ(dialog->DataSource1.index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        dialog->b_InverterSelecao->click();
        dialog->DataSource1.setMark(0, false);
        dialog->B_OK->click();
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (QStringList{"EUA", "CHN"}));
}

TEST_F(SearchTest, ActiveFilterBoxes) {
    searchDestinations([&] {
        dialog->chkAtivos->click();  // the last ticked box cleared
        EXPECT_EQ(messages, QStringList{"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"});
        EXPECT_FALSE(dialog->chkAtivos->isChecked());
        EXPECT_EQ(listed(1), (QStringList{"UE", "CHN"}));  // the grid keeps its rows
        dialog->chkInativos->click();
        EXPECT_EQ(listed(1), QStringList{"EUA"});
        EXPECT_TRUE(dialog->isVisible());  // a box's search never confirms
    });
}

TEST_F(SearchTest, WordsAreBoundNotWrittenIntoTheStatement) {
    searchDestinations([&] {
        typeAndSearch(QStringLiteral("d'Ouro"));
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(dialog->DataSource1.rowCount(), 0);
        EXPECT_FALSE(dialog->query.text().contains(QStringLiteral("Ouro")));
        EXPECT_TRUE(dialog->grid->hasFocus());
    });
    EXPECT_EQ(search::convertCase(QStringLiteral("ação"), search::CaseMode::Upper), QStringLiteral("AçãO"));
    EXPECT_EQ(search::convertCase(QStringLiteral("AÇÃO x"), search::CaseMode::Lower), QStringLiteral("aÇÃo x"));
}

TEST_F(SearchTest, DoubleClickMarksTheRowAndConfirms) {
    const auto chosen = searchDestinations([&] {
        dialog->DataSource1.setMark(0, true);
        const QRect second = dialog->grid->visualRect(dialog->DataSource1.index(1, 1));
        QTest::mouseClick(dialog->grid->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(dialog->grid->viewport(), Qt::LeftButton, {}, second.center());
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (QStringList{"UE", "CHN"}));
}

TEST_F(SearchTest, PreparingFailsQuietlyWithNoList) {
    dialog->parametrosPesquisa.Sql = QStringLiteral("SELECT NO_SUCH FROM VELDA_PEC.DESTINO_ABATE");
    EXPECT_FALSE(dialog->Open());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(dialog->parametrosPesquisa.Sql.isEmpty());
}

TEST(Predicado, ComparisonsAndTheirBoundValues) {
    struct Case {
        const char* operador;
        const char* op;
        const char* value;
    };
    for (const Case c : {Case{"Contendo", "LIKE", "%UE%"}, Case{"Iniciado", "LIKE", "UE%"}, Case{"Finalizado", "LIKE", "%UE"},
                         Case{"=", "=", "UE"}, Case{"<>", "<>", "UE"}}) {
        const auto comparison = search::Predicado(QString::fromUtf8(c.operador), QStringLiteral(" UE\t"));
        EXPECT_EQ(comparison.sqlOperator, QString::fromUtf8(c.op));
        EXPECT_EQ(comparison.value, QString::fromUtf8(c.value));
    }
    EXPECT_EQ(search::quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

TEST_F(SearchTest, SingleSelectHidesRowIdOrdersAndReturnsTheFieldItself) {
    search::TF_PesquisaGlobal7 single(session->DBXConnection);
    const QString sql = QStringLiteral("SELECT ID_DESTINO_ABATE ROWID, SIGLA, DESCRICAO FROM VELDA_PEC.DESTINO_ABATE");
    QTimer::singleShot(0, &single, [&] {
        QApplication::setActiveWindow(&single);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&single));
        EXPECT_TRUE(single.grid->isColumnHidden(0));
        EXPECT_EQ(single.ComboBox1->count(), 2);
        EXPECT_EQ(single.ComboBox1->currentText(), QStringLiteral("SIGLA"));
        QStringList order;
        for (int row = 0; row < single.DataSource1.rowCount(); ++row) order << single.DataSource1.index(row, 1).data().toString();
        EXPECT_EQ(order, (QStringList{"CHN", "DEV", "EUA", "UE"}));  // by SIGLA
        single.ComboBox2->setCurrentText(QStringLiteral("<>"));
        single.Word_Search->setText(QStringLiteral("CHN"));
        single.B_Localiza->click();  // three rows: stays open, order kept
        order.clear();
        for (int row = 0; row < single.DataSource1.rowCount(); ++row) order << single.DataSource1.index(row, 1).data().toString();
        EXPECT_EQ(order, (QStringList{"DEV", "EUA", "UE"}));
        emit single.grid->horizontalHeader()->sectionClicked(2);  // by DESCRICAO, condition kept
        order.clear();
        for (int row = 0; row < single.DataSource1.rowCount(); ++row) order << single.DataSource1.index(row, 1).data().toString();
        EXPECT_EQ(order, (QStringList{"DEV", "EUA", "UE"}));
        single.grid->setCurrentIndex(single.DataSource1.index(2, 1));
        single.B_OK->click();
    });
    const QVariant chosen = single.Open(sql, 1, 2, 3, search::pgStyle::pgWordSearch, QStringLiteral(" SIGLA "));
    EXPECT_EQ(chosen.toInt(), 1);  // the ROWID of UE

    QTimer::singleShot(0, &single, [&] {
        EXPECT_FALSE(single.Panel1->isVisible());
        EXPECT_FALSE(single.Pesquisar1->isEnabled());
        single.DBGrid1DblClick();
    });
    EXPECT_TRUE(single.Open(sql + QStringLiteral(" WHERE 1 = 0"), 1, 2, 3, search::pgStyle::pgSingle, QString()).isNull());
}
