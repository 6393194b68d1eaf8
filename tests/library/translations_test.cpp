/*
 * Reads the caption of Qt's Cancel button in two settings: in a probe process where the library
 * makes the application object, and in this process before and after the library starts.
 */
#include "library/library.h"

#include <QDialogButtonBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using r214::library::Library;

namespace {

QString cancelButtonText() {
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    box.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
    return box.button(QDialogButtonBox::Cancel)->text();
}

}  // namespace

TEST(QtTranslations, TheLibrarysOwnApplicationObjectSpeaksPortugueseInQtsDialogs) {
    QProcess probe;
    probe.start(QStringLiteral(R214_TRANSLATION_PROBE));
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitCode(), 0);
    // Windows ends the probe's printed line with CR LF.
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
              QStringLiteral("Cancelar\n"));
}

TEST(QtTranslations, AQtHostKeepsItsOwnTranslators) {
    // Each reading builds a new box, so a translator installed in between would change the second
    // caption.
    const QString before = cancelButtonText();
    Library::instance().InicializaBiblioteca();
    EXPECT_EQ(cancelButtonText(), before);
    Library::instance().LibExit();
}
