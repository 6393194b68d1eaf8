#include "forms/messages.h"
#include "forms/preview7.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace r214;

namespace {

// Answers the save dialog once it is up: picks a name filter, checks the proposed name, and
// accepts in the given folder.
void answerSaveDialog(const QString& filter, const QString& folder, QString* proposed) {
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectNameFilter(filter);
        emit dialog->filterSelected(filter);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        *proposed = name->text();
        dialog->setDirectory(folder);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

}  // namespace

TEST(PreviewExport, ExportarOffersTheRunsNameAndWritesInTheChosenFormat) {
    const forms::MessageSink previous = forms::setMessageSink([](forms::MessageKind, const QString& text) {
        ADD_FAILURE() << text.toStdString();
    });
    forms::TCF_Preview7 preview;
    EXPECT_TRUE(preview.B_Exporta->isHidden());
    QStringList written;
    preview.setExport(QStringLiteral("R214 2026-12-15 Linha 10"), [&written](const QString& path) { written << path; });
    EXPECT_FALSE(preview.B_Exporta->isHidden());

    QTemporaryDir folder;
    struct Case {
        const char* filter;
        const char* name;
    };
    for (const Case c : {Case{"Arquivo CSV (*.csv)", "R214 2026-12-15 Linha 10.csv"},
                         Case{"Pasta de trabalho do Excel (*.xlsx)", "R214 2026-12-15 Linha 10.xlsx"}}) {
        SCOPED_TRACE(c.filter);
        QString proposed;
        answerSaveDialog(QLatin1String(c.filter), folder.path(), &proposed);
        preview.B_Exporta->click();
        EXPECT_EQ(proposed, QString::fromUtf8(c.name));
        ASSERT_FALSE(written.isEmpty());
        EXPECT_EQ(written.takeLast(), QDir(folder.path()).filePath(QString::fromUtf8(c.name)));
        EXPECT_TRUE(preview.L_Status->text().startsWith(u"Exportado para ")) << preview.L_Status->text().toStdString();
    }
    forms::setMessageSink(previous);
}
