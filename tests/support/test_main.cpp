#include <QApplication>
#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>

// One application object for the whole test program. CTest sets the offscreen platform; a test
// program started by hand (or listed for discovery) gets it too. Windows keeps its own platform,
// which runs without a display as well, and draws text the way the library's users see it.
int main(int argc, char** argv) {
#ifndef _WIN32
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // Tests drive Qt's own dialogs with keys and clicks; Windows would open its native ones.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(argc, argv);
    // A locale the machine lacks leaves the C library in the C locale without a word, and a run
    // meant to prove the Brazilian settings would prove nothing.
    QByteArray locale = qgetenv("LC_ALL");
#ifdef _WIN32
    // Windows' C runtime names the same settings otherwise.
    if (locale.startsWith("pt_BR")) locale = "Portuguese_Brazil.1252";
#endif
    if (!locale.isEmpty() && !std::setlocale(LC_ALL, locale.constData())) {
        std::fprintf(stderr, "The locale %s is not installed here (setup.sh installs it).\n", locale.constData());
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
