#include <QApplication>
#include <gtest/gtest.h>

// One application object for the whole test program. CTest sets the offscreen platform; a test
// program started by hand (or listed for discovery) gets it too.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
