// A host written with Qt, as the suite's host is: it makes its application object, loads the R214
// library, calls its functions in the contract's order, unloads it and exits through the
// application object's destructor. It prints what each call returned and how many top-level
// windows exist, so a test can compare.
//
// Usage: qt_host LIBRARY widgets|core CONNECTION_DATA
//   widgets: a QApplication host that opens a modeless R214 window and leaves it open for LibExit
//   core:    a QCoreApplication host, which the library cannot start in
#include "library/r214.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibrary>
#include <QWidget>
#include <cstdio>
#include <memory>

namespace {

template <typename Function>
Function resolve(QLibrary& library, const char* name) {
    return reinterpret_cast<Function>(library.resolve(name));
}

long long visibleWindows() {
    long long visible = 0;
    for (const QWidget* window : QApplication::topLevelWidgets()) visible += window->isVisible() ? 1 : 0;
    return visible;
}

void report(const char* call, int32_t status, decltype(&::R214LastError) lastError) {
    std::printf("%s %d %s\n", call, status, lastError());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const bool widgets = qstrcmp(argv[2], "widgets") == 0;
    std::unique_ptr<QCoreApplication> application =
        widgets ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QLibrary library(QString::fromLocal8Bit(argv[1]));
    if (!library.load()) {
        std::printf("load failed: %s\n", qPrintable(library.errorString()));
        return 1;
    }
    const auto dbSyncXE = resolve<decltype(&::DBSyncXE)>(library, "DBSyncXE");
    const auto setEmpresa = resolve<decltype(&::SetEmpresa)>(library, "SetEmpresa");
    const auto openWindow =
        resolve<decltype(&::Ex_F_RRastreabilidadeCaracterisitcasAbate)>(library, "Ex_F_RRastreabilidadeCaracterisitcasAbate");
    const auto libExit = resolve<decltype(&::LibExit)>(library, "LibExit");
    const auto lastError = resolve<decltype(&::R214LastError)>(library, "R214LastError");
    if (!dbSyncXE || !setEmpresa || !openWindow || !libExit || !lastError) {
        std::printf("missing export\n");
        return 1;
    }
    report("DBSyncXE", dbSyncXE(0, 0, argv[3]), lastError);
    report("SetEmpresa", setEmpresa(2.0), lastError);
    report("Ex_F_RRastreabilidadeCaracterisitcasAbate", openWindow(0, 0), lastError);
    if (widgets) {
        QCoreApplication::processEvents();
        std::printf("visible windows %lld\n", visibleWindows());
    }
    report("LibExit", libExit(), lastError);
    if (widgets) {
        // Whatever the library left behind would now run on the host's events.
        QCoreApplication::processEvents();
        std::printf("windows left %lld\n", static_cast<long long>(QApplication::topLevelWidgets().size()));
    }
    library.unload();
    std::printf("unloaded\n");
    std::fflush(stdout);
    return 0;
}
