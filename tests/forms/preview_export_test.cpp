/*
 * Tests exporting from the report preview: choosing a file in the save dialog, writing it in
 * slices from the event loop, showing progress, cancelling and failing. The window gets a name and
 * a function that makes an export job for the chosen path; the tests supply jobs that write
 * numbered lines or throw. A modal dialog blocks the click that opens it, so its answer is
 * arranged before the click. What the tests compare afterwards is the files in a temporary folder,
 * the status texts and the collected messages.
 */
#include "data/error.h"
#include "forms/messages.h"
#include "forms/preview7.h"
#include "report/rows_pipeline.h"
#include "support/line_export.h"
#include "support/modal_dialog.h"
#include "support/preview_window.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace r214;

namespace {

// Answers the save dialog once it is up: picks a name filter, checks the proposed name, and
// accepts in the given folder, confirming the replacement of a file that is there.
void answerSaveDialog(const QString& filter, const QString& folder, QString* proposed) {
    // Call this before the click that opens the dialog. The answer runs after this function has
    // returned, so its arguments are captured by value, and the string that receives the name must
    // live until the dialog has closed.
    r214::testing::whenModal<QFileDialog>(nullptr, [=](QFileDialog* dialog) {
        dialog->selectNameFilter(filter);
        // Selecting a filter from code does not emit this signal, so it is sent by hand for
        // whatever adapts the name to the format.
        emit dialog->filterSelected(filter);
        // This is the object name of the name field in Qt's own file dialog; a native dialog would
        // not have it.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        *proposed = name->text();
        dialog->setDirectory(folder);
        // Return will raise a question about replacing an existing file, itself modal, so the Yes
        // has to be arranged before the key is sent.
        if (QFile::exists(QDir(folder).filePath(*proposed)))
            r214::testing::whenModal<QMessageBox>(nullptr, [](QMessageBox* question) {
                question->button(QMessageBox::Yes)->click();
            });
        QTest::keyClick(name, Qt::Key_Return);
    });
}

QByteArray contents(const QString& path) {
    QFile file(path);
    // A file that is absent or cannot be opened reads as empty, so comparing with the expected
    // bytes covers that case too.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    // The filter just watches and lets the events through. Qt drops it when the counter is
    // destroyed, so a counter may be a local that goes before the widget.
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// A shown preview of a one-page report, whose export writes numbered lines.
class PreviewExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Messages are collected instead of shown, since a real message box would block the test.
        previousMessages = forms::setMessageSink([this](forms::MessageKind, const QString& text) { messages << text; });
        pipeline = std::make_unique<r214::testing::RowsPipeline>(std::vector<QVariantMap>{{{"N", 1}}});
        report.pipeline = pipeline.get();
        report.detail.height = 10000;
        preview = std::make_unique<forms::TCF_Preview7>();
        preview->resize(941, 658);
        ASSERT_TRUE(r214::testing::showPreview(*preview, report));
    }
    void TearDown() override { forms::setMessageSink(previousMessages); }

    // Starts exporting `lines` lines to file through the button and the save dialog.
    void startExport(const QString& file, int lines) {
        // The job may outlast this call, so the number of lines is copied, and the slice counter
        // it is given belongs to the fixture.
        preview->setExport(QStringLiteral("r214"), [this, lines](const QString& path) {
            return std::make_unique<r214::testing::LineExport>(path, lines, &slices);
        });
        QString proposed;
        answerSaveDialog(QStringLiteral("Arquivo CSV (*.csv)"), QFileInfo(file).absolutePath(), &proposed);
        QTest::mouseClick(preview->B_Exporta, Qt::LeftButton);
        // The proposed name is the one given to setExport plus the filter's suffix, so callers
        // must pass a file called r214.csv.
        ASSERT_EQ(proposed, QFileInfo(file).fileName());
        // The save dialog gone, the preview is the active window again, as it is for the user.
        QApplication::setActiveWindow(preview.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(preview.get()));
    }

    // Hidden files are listed too, so that a leftover temporary with a leading dot is noticed.
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }

    QTemporaryDir folder;
    forms::MessageSink previousMessages;
    QStringList messages;
    report::Report report;
    std::unique_ptr<r214::testing::RowsPipeline> pipeline;
    std::unique_ptr<forms::TCF_Preview7> preview;
    int slices = 0;
};

}  // namespace

TEST(PreviewExport, ExportarOffersTheRunsNameAndWritesInTheChosenFormat) {
    // No message is expected in this test, so one that arrives is itself a failure.
    const forms::MessageSink previous = forms::setMessageSink([](forms::MessageKind, const QString& text) {
        ADD_FAILURE() << text.toStdString();
    });
    forms::TCF_Preview7 preview;
    // The export button stays hidden until the window has been told how to export.
    EXPECT_TRUE(preview.B_Exporta->isHidden());
    QStringList written;
    preview.setExport(QStringLiteral("R214 2026-12-15 Linha 10"), [&written](const QString& path) {
        written << path;
        return std::make_unique<r214::testing::LineExport>(path, 3);
    });
    EXPECT_FALSE(preview.B_Exporta->isHidden());

    QTemporaryDir folder;
    struct Case {
        const char* filter;
        const char* name;
    };
    // One name and two filters: the suffix must follow the chosen format.
    for (const Case c : {Case{"Arquivo CSV (*.csv)", "R214 2026-12-15 Linha 10.csv"},
                         Case{"Pasta de trabalho do Excel (*.xlsx)", "R214 2026-12-15 Linha 10.xlsx"}}) {
        SCOPED_TRACE(c.filter);
        QString proposed;
        answerSaveDialog(QLatin1String(c.filter), folder.path(), &proposed);
        preview.B_Exporta->click();
        EXPECT_EQ(proposed, QString::fromUtf8(c.name));
        ASSERT_FALSE(written.isEmpty());
        // Taking the entry out leaves the list empty, so the next round's check proves that its
        // own click started an export.
        const QString path = written.takeLast();
        EXPECT_EQ(path, QDir(folder.path()).filePath(QString::fromUtf8(c.name)));
        // A small export is written before the click returns.
        EXPECT_FALSE(preview.exporting());
        EXPECT_EQ(contents(path), "1\n2\n3\n");
        EXPECT_TRUE(preview.L_Mensagem->text().startsWith(u"Exportado para ")) << preview.L_Mensagem->text().toStdString();
    }
    forms::setMessageSink(previous);
}

TEST_F(PreviewExportTest, AnExportWritesASliceAtATimeWhileTheWindowShowsItsProgressAndRepaints) {
    const QString file = folder.filePath(QStringLiteral("r214.csv"));
    PaintCounter painted(*preview->ppViewer1->viewport());
    // With 50000 lines the job is still unfinished when the click returns; the three lines of the
    // test above are written within it.
    startExport(file, 50000);
    // The click returns with the export under way, its progress in the status line.
    ASSERT_TRUE(preview->exporting());
    EXPECT_TRUE(preview->L_Exportacao->isVisible());
    EXPECT_TRUE(preview->L_Exportacao->text().startsWith(u"Exportando… ")) << preview->L_Exportacao->text().toStdString();
    EXPECT_TRUE(preview->B_CancelaExportacao->isVisible());
    EXPECT_FALSE(preview->B_Exporta->isEnabled());
    // The chosen name appears in the folder only once the export is complete.
    EXPECT_FALSE(QFile::exists(file));

    // The window answers meanwhile: a page asked for is painted before the export is over.
    const int paintsBefore = painted.paints;
    preview->ppViewer1->viewport()->update();
    // Waits for a repaint or the end of the export, whichever comes first; the next check tells
    // which it was.
    ASSERT_TRUE(QTest::qWaitFor([&] { return painted.paints > paintsBefore || !preview->exporting(); }, 60000));
    EXPECT_TRUE(preview->exporting());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview->exporting(); }, 60000));
    EXPECT_GT(slices, 2);
    EXPECT_EQ(contents(file).count('\n'), 50000);
    // Together with the line count, the last number shows that no slice was lost or written twice
    // at the end.
    EXPECT_TRUE(contents(file).endsWith("\n50000\n"));
    EXPECT_EQ(preview->L_Mensagem->text(), QStringLiteral("Exportado para %1").arg(QDir::toNativeSeparators(file)));
    EXPECT_FALSE(preview->L_Exportacao->isVisible());
    EXPECT_FALSE(preview->B_CancelaExportacao->isVisible());
    EXPECT_TRUE(preview->B_Exporta->isEnabled());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(PreviewExportTest, ACancelledExportLeavesNothingBehindAndTheOldFileAsItWas) {
    struct Case {
        const char* meaning;
        std::function<void(forms::TCF_Preview7&)> cancel;
        bool windowStays;
    };
    const Case cases[] = {
        {"Escape", [](forms::TCF_Preview7& p) { QTest::keyClick(p.NumEdit1, Qt::Key_Escape); }, true},
        {"the Cancelar button", [](forms::TCF_Preview7& p) { QTest::mouseClick(p.B_CancelaExportacao, Qt::LeftButton); },
         true},
        {"closing the window", [](forms::TCF_Preview7& p) { QTest::mouseClick(p.B_Sair, Qt::LeftButton); }, false},
    };
    const QString file = folder.filePath(QStringLiteral("r214.csv"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meaning);
        // Opens the window again if an earlier case closed it, so the order of the cases does not
        // matter.
        if (!preview->isVisible()) {
            ASSERT_TRUE(r214::testing::showPreview(*preview, report));
        }
        {
            // The inner block closes this file before the export starts, so the old contents are
            // on disk to be kept.
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("antigo\n");
        }
        slices = 0;
        startExport(file, 50000);
        ASSERT_TRUE(preview->exporting());
        ASSERT_TRUE(QTest::qWaitFor([&] { return slices >= 3; }, 60000));  // slices from the event loop
        ASSERT_TRUE(preview->exporting());

        c.cancel(*preview);
        // Checked straight after the action: cancelling takes effect at once, without waiting for
        // another slice.
        EXPECT_FALSE(preview->exporting());
        EXPECT_EQ(files(), QStringList{QStringLiteral("r214.csv")});  // no temporary
        EXPECT_EQ(contents(file), "antigo\n");
        EXPECT_EQ(preview->isVisible(), c.windowStays);
        EXPECT_FALSE(preview->L_Exportacao->isVisible());
        if (c.windowStays) {
            EXPECT_EQ(preview->L_Mensagem->text(), QStringLiteral("Exportação cancelada"));
        }
        EXPECT_TRUE(preview->B_Exporta->isEnabled());
        // Nothing goes on writing afterwards.
        const int sliced = slices;
        QCoreApplication::processEvents();
        EXPECT_EQ(slices, sliced);
    }
    // With no export under way, Escape closes the window again.
    ASSERT_TRUE(r214::testing::showPreview(*preview, report));
    QTest::keyClick(preview->NumEdit1, Qt::Key_Escape);
    EXPECT_FALSE(preview->isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

namespace {

// An export that fails in its second slice, as a disk filling up would.
class FailingExport final : public forms::ExportJob {
public:
    explicit FailingExport(const QString& path) : m_lines(path, 50000) {}
    bool writeMore(int rows) override {
        // Counts the calls and throws before the second slice is written. The first one goes
        // through, so there is partial output to clear away.
        if (++m_slices == 2) throw data::Error::file(QStringLiteral("Não foi possível gravar: disco cheio"));
        return m_lines.writeMore(rows);
    }
    QString progress() const override { return m_lines.progress(); }

private:
    r214::testing::LineExport m_lines;
    int m_slices = 0;
};

}  // namespace

TEST_F(PreviewExportTest, AnExportThatFailsSaysWhyAndLeavesNothingBehind) {
    preview->setExport(QStringLiteral("r214"), [](const QString& path) { return std::make_unique<FailingExport>(path); });
    QString proposed;
    // The dialog is answered directly because startExport would install its own job in place of
    // the failing one.
    answerSaveDialog(QStringLiteral("Arquivo CSV (*.csv)"), folder.path(), &proposed);
    QTest::mouseClick(preview->B_Exporta, Qt::LeftButton);
    // Holds whether the second slice runs within the click or later from the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview->exporting(); }, 60000));
    // The error's text reaches the user once and unchanged.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Não foi possível gravar: disco cheio")});
    EXPECT_TRUE(files().isEmpty());
    EXPECT_FALSE(preview->L_Exportacao->isVisible());
    // A failure ends the export like a cancellation does: the window stays open and another export
    // can be started.
    EXPECT_TRUE(preview->B_Exporta->isEnabled());
    EXPECT_TRUE(preview->isVisible());
}
