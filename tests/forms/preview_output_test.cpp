#include "forms/messages.h"
#include "forms/preview7.h"
#include "report/rows_pipeline.h"
#include "support/build_machine_readers.h"
#include "support/line_export.h"
#include "support/modal_dialog.h"
#include "support/preview_window.h"
#include "support/test_database.h"
#include "support/user_folders.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPrintDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace r214;
using forms::TCF_Preview7;

namespace {

constexpr int mm = 1000;

// Printing is tested where Qt's own print dialog is the one shown (#ifndef _WIN32): Windows
// shows its own, which no test can answer.

// A preview of a three-page report whose footer prints the time of printing to the second,
// with user folders of the test's own.
class PreviewOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        previousMessages = forms::setMessageSink([this](forms::MessageKind, const QString& text) { messages << text; });

        std::vector<QVariantMap> rows;
        for (int i = 1; i <= 12; ++i) rows.push_back({{"N", i}});
        pipeline = std::make_unique<r214::testing::RowsPipeline>(rows);
        report.pipeline = pipeline.get();
        report.beforePrint = [this] { ++generations; };
        report.header.height = 20 * mm;
        report.detail.height = 40 * mm;
        report.detail.add(report::DataField{.name = "n", .field = "N", .box = {0, 0, 20 * mm, 5 * mm}});
        report.footer.height = 10 * mm;
        report.footer.add(report::SystemValue{.name = "printed", .kind = report::SystemValueKind::PrintDateTime,
                                              .box = {0, 0, 60 * mm, 5 * mm}, .displayFormat = "dd/mm/yyyy hh:mm:ss"});
        preview = std::make_unique<TCF_Preview7>();
        preview->resize(941, 658);
        ASSERT_TRUE(r214::testing::showPreview(*preview, report));
        ASSERT_EQ(generations, 1);
        shownTime = preview->ppViewer1->document()->page(1).textContent().last();
        QTest::qWait(1100);  // a new generation would print another time
    }
    void TearDown() override {
        forms::setMessageSink(previousMessages);
    }

    QString documents() const { return user.documents(); }

    // What a save dialog proposed: folder and name, or the print dialog's file.
    struct Proposal {
        QString folder;
        QString name;
    };
    // Runs trigger, which opens a save or print dialog, and answers it with `answer` (a path to
    // save or print to) or cancels it when that is empty.
    Proposal save(const std::function<void()>& trigger, const QString& answer) {
        Proposal proposal;
        QApplication::setActiveWindow(preview.get());
        QObject frame;
        r214::testing::whenModal<QDialog>(&frame, [&](QDialog* modal) {
            if (auto* print = qobject_cast<QPrintDialog*>(modal)) {
                auto* printers = print->findChild<QComboBox*>(QStringLiteral("printers"));
                auto* file = print->findChild<QLineEdit*>(QStringLiteral("filename"));
                ASSERT_TRUE(printers && file);
                proposal = {QFileInfo(file->text()).absolutePath(), QFileInfo(file->text()).fileName()};
                printers->setCurrentIndex(printers->count() - 1);
                if (!answer.isEmpty()) file->setText(answer);
                answer.isEmpty() ? print->reject() : print->accept();
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            proposal = {dialog->directory().absolutePath(), edit->text()};
            if (answer.isEmpty()) {
                dialog->reject();
                return;
            }
            edit->setText(answer);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        trigger();
        return proposal;
    }

    // The text of a PDF, page by page.
    static QStringList pdfPages(const QString& path) {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        if (!text.waitForFinished(30000)) return {};
        return QString::fromUtf8(text.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
    }

    r214::testing::UserFolders user;
    QTemporaryDir home;  // the folders the user saves into, other than the documents folder
    forms::MessageSink previousMessages;
    QStringList messages;
    report::Report report;
    std::unique_ptr<r214::testing::RowsPipeline> pipeline;
    std::unique_ptr<TCF_Preview7> preview;
    int generations = 0;
    QString shownTime;
};

}  // namespace

TEST_F(PreviewOutputTest, SalvarPdfAndCtrlSSaveThePagesOnViewAsReportPdfInTheDocumentsFolder) {
    struct Case {
        const char* name;
        std::function<void()> trigger;
    };
    const Case cases[] = {
        {"the button", [this] { QTest::mouseClick(preview->B_SalvaPdf, Qt::LeftButton); }},
        {"Ctrl+S in the page field", [this] { QTest::keyClick(preview->NumEdit1, Qt::Key_S, Qt::ControlModifier); }},
    };
    const QString saved = QDir(documents()).filePath(QStringLiteral("Report.pdf"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(saved);
        QApplication::setActiveWindow(preview.get());  // back from the dialog before
        ASSERT_TRUE(QTest::qWaitForWindowActive(preview.get()));
        QString folder, name;
        QObject frame;  // a timer that no modal loop ran must not outlive the frame it reads
        r214::testing::whenModal<QFileDialog>(&frame, [&](QFileDialog* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            folder = dialog->directory().absolutePath();
            name = edit->text();
            QTest::keyClick(edit, Qt::Key_Return);
        });
        c.trigger();
        EXPECT_EQ(folder, QDir(documents()).absolutePath());
        EXPECT_EQ(name, QStringLiteral("Report.pdf"));
        EXPECT_EQ(QDir(documents()).entryList(QDir::Files), QStringList{QStringLiteral("Report.pdf")});  // no temporary left
        if (r214::testing::buildMachineReaders) {
            const QStringList pages = pdfPages(saved);
            EXPECT_EQ(pages.size(), preview->ppViewer1->pageCount());
            for (const QString& page : pages) EXPECT_TRUE(page.contains(shownTime)) << page.toStdString();
        }
        EXPECT_EQ(generations, 1);  // the pages on view, not a new run
        EXPECT_TRUE(preview->L_Mensagem->text().endsWith(QDir::toNativeSeparators(saved)));
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// Every save proposes the report's file name in the folder the user last saved into; the
// documents folder until then.
TEST_F(PreviewOutputTest, SavesProposeTheReportsFileNameInTheFolderLastSavedInto) {
    report.page.fileName = QStringLiteral("R214 2026-12-15 Linha 10");
    preview->setExport(QStringLiteral("R214 2026-12-15 Linha 10"),
                       [](const QString& path) { return std::make_unique<r214::testing::LineExport>(path, 1); });
    const QString elsewhere = home.filePath(QStringLiteral("relatorios"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));

    const auto savePdf = [this] { QTest::mouseClick(preview->B_SalvaPdf, Qt::LeftButton); };
    const auto exportRows = [this] { QTest::mouseClick(preview->B_Exporta, Qt::LeftButton); };
    const auto print = [this] { QTest::mouseClick(preview->B_Imprime, Qt::LeftButton); };
    const QString pdfName = QStringLiteral("R214 2026-12-15 Linha 10.pdf");

    Proposal first = save(savePdf, QDir(elsewhere).filePath(QStringLiteral("copia.pdf")));
    EXPECT_EQ(first.folder, QDir(documents()).absolutePath());
    EXPECT_EQ(first.name, pdfName);
    ASSERT_TRUE(QFile::exists(QDir(elsewhere).filePath(QStringLiteral("copia.pdf"))));

    struct Case {
        const char* meaning;
        std::function<void()> trigger;
        QString name;
    };
    const Case cases[] = {
        {"Salvar PDF", savePdf, pdfName},
        {"Exportar", exportRows, QStringLiteral("R214 2026-12-15 Linha 10.xlsx")},
#ifndef _WIN32
        {"printing to a file", print, pdfName},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meaning);
        const Proposal proposal = save(c.trigger, QString());
        EXPECT_EQ(proposal.folder, QDir(elsewhere).absolutePath());
        EXPECT_EQ(proposal.name, c.name);
    }

#ifndef _WIN32
    // A file printed to is a save too.
    const QString printedFolder = home.filePath(QStringLiteral("impressos"));
    ASSERT_TRUE(QDir().mkpath(printedFolder));
    save(print, QDir(printedFolder).filePath(QStringLiteral("impresso.pdf")));
    ASSERT_TRUE(QFile::exists(QDir(printedFolder).filePath(QStringLiteral("impresso.pdf"))));
    EXPECT_EQ(save(exportRows, QString()).folder, QDir(printedFolder).absolutePath());
#endif
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

#ifndef _WIN32
TEST_F(PreviewOutputTest, ImprimePrintsThePagesOnViewWithoutRunningTheReportAgain) {
    const QString printed = home.filePath(QStringLiteral("impresso.pdf"));
    bool dialogShown = false;
    QObject frame;
    r214::testing::whenModal<QPrintDialog>(&frame, [&](QPrintDialog* dialog) {
        dialogShown = true;
        // Printing to a file stands for the printer, whatever printers the machine has.
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_TRUE(printers && file);
        printers->setCurrentIndex(printers->count() - 1);
        file->setText(printed);
        dialog->accept();
    });
    QTest::mouseClick(preview->B_Imprime, Qt::LeftButton);
    ASSERT_TRUE(dialogShown);
    const QStringList pages = pdfPages(printed);
    EXPECT_EQ(pages.size(), preview->ppViewer1->pageCount());
    for (const QString& page : pages) EXPECT_TRUE(page.contains(shownTime)) << page.toStdString();
    EXPECT_EQ(generations, 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}
#endif

// Neither Salvar PDF nor printing to a file replaces a file of the open database, even when the
// user confirms the replacement the save dialog asks about: a message names the file, which keeps
// its bytes, and nothing else appears beside it.
TEST_F(PreviewOutputTest, SavesNeverReplaceAFileOfTheOpenDatabase) {
    r214::testing::TestDatabase database;
    database.commit();
    const auto connection = database.connect();
    const QString schema = QDir(database.folder()).filePath(QStringLiteral("VELDA_PEC.sqlite"));
    const auto contents = [&database] {
        QStringList files;
        for (const QFileInfo& entry : QDir(database.folder()).entryInfoList(QDir::Files, QDir::Name)) {
            QFile file(entry.filePath());
            files << entry.fileName() + u':' + QString::fromLatin1(file.open(QIODevice::ReadOnly) ? file.readAll().toHex() : "");
        }
        return files;
    };
    const QStringList before = contents();

    struct Case {
        const char* meaning;
        std::function<void()> trigger;
        bool confirms;  // whether Qt's dialog asks before replacing the file
    };
    const Case cases[] = {
        {"Salvar PDF", [this] { QTest::mouseClick(preview->B_SalvaPdf, Qt::LeftButton); }, true},
#ifndef _WIN32
        {"printing to a file", [this] { QTest::mouseClick(preview->B_Imprime, Qt::LeftButton); }, false},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meaning);
        messages.clear();
        preview->L_Mensagem->clear();
        QApplication::setActiveWindow(preview.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(preview.get()));
        bool confirmed = false;
        QObject frame;
        r214::testing::whenModal<QDialog>(&frame, [&](QDialog* modal) {
            if (auto* print = qobject_cast<QPrintDialog*>(modal)) {
                auto* printers = print->findChild<QComboBox*>(QStringLiteral("printers"));
                auto* file = print->findChild<QLineEdit*>(QStringLiteral("filename"));
                ASSERT_TRUE(printers && file);
                printers->setCurrentIndex(printers->count() - 1);
                file->setText(schema);
                print->accept();
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            // The save dialog asks before replacing a file that exists; the user says yes.
            r214::testing::whenModal<QMessageBox>(&frame, [&](QMessageBox* question) {
                confirmed = true;
                question->button(QMessageBox::Yes)->click();
            });
            edit->setText(schema);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        c.trigger();
        EXPECT_EQ(confirmed, c.confirms);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.first(), QStringLiteral("%1 não será gravado: é um arquivo do banco de dados aberto (%1). "
                                                   "Escolha outro arquivo.")
                                        .arg(QDir::toNativeSeparators(schema)));
        EXPECT_EQ(contents(), before);
        EXPECT_TRUE(preview->L_Mensagem->text().isEmpty()) << preview->L_Mensagem->text().toStdString();
    }
    EXPECT_EQ(generations, 1);
}

// The status line says what the last action did until the next action, which replaces it with
// its own message or clears it: after an export, printing no longer says "Exportado para".
TEST_F(PreviewOutputTest, EveryActionReplacesTheMessageOfTheActionBefore) {
    preview->setExport(QStringLiteral("R214 2026-12-15 Linha 10"),
                       [](const QString& path) { return std::make_unique<r214::testing::LineExport>(path, 1); });
    const auto click = [](QToolButton* button) { return [button] { QTest::mouseClick(button, Qt::LeftButton); }; };
    const auto key = [this](Qt::Key k, Qt::KeyboardModifiers modifiers) {
        return [=, this] { QTest::keyClick(preview->NumEdit1, k, modifiers); };
    };
    // A file of its own for each action that writes one: no dialog asks about replacing it.
    const auto saving = [this](std::function<void()> trigger, const QString& name) {
        return [=, this] { save(trigger, home.filePath(name)); };
    };
    const auto savedTo = [this](const char* message, const QString& name) {
        return QString::fromUtf8(message).arg(QDir::toNativeSeparators(home.filePath(name)));
    };
    struct Step {
        const char* action;
        std::function<void()> act;
        QString message;
    };
    const Step steps[] = {
        {"Exportar", saving(click(preview->B_Exporta), "1.csv"), savedTo("Exportado para %1", "1.csv")},
#ifndef _WIN32
        {"printing to a file", saving(click(preview->B_Imprime), "2.pdf"), QStringLiteral("Impressão concluída")},
#endif
        {"Salvar PDF", saving(click(preview->B_SalvaPdf), "3.pdf"), savedTo("PDF gravado em %1", "3.pdf")},
        {"the next page", click(preview->SpeedButton5), QString()},
        {"Ctrl+S", saving(key(Qt::Key_S, Qt::ControlModifier), "4.pdf"), savedTo("PDF gravado em %1", "4.pdf")},
        {"a zoom key", key(Qt::Key_Minus, Qt::ControlModifier), QString()},
        {"Exportar again", saving(click(preview->B_Exporta), "5.csv"), savedTo("Exportado para %1", "5.csv")},
#ifndef _WIN32
        {"a print cancelled", [&] { save(click(preview->B_Imprime), QString()); }, QString()},
#endif
        {"Salvar PDF again", saving(click(preview->B_SalvaPdf), "6.pdf"), savedTo("PDF gravado em %1", "6.pdf")},
        {"F3", key(Qt::Key_F3, {}), QString()},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.action);
        QApplication::setActiveWindow(preview.get());  // back from the dialog before
        ASSERT_TRUE(QTest::qWaitForWindowActive(preview.get()));
        step.act();
        EXPECT_EQ(preview->L_Mensagem->text(), step.message);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}
