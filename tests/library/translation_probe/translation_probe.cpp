// A program without an application object of its own: the library makes one when it starts, as
// it does under a host that knows nothing of Qt. Prints what Qt's standard Cancel button reads on
// a box shown on screen.
#include "library/library.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <cstdio>

int main() {
    r214::library::Library& library = r214::library::Library::instance();
    library.InicializaBiblioteca();
    {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        box.show();
        if (!QTest::qWaitForWindowExposed(&box)) return 1;
        std::printf("%s\n", box.button(QDialogButtonBox::Cancel)->text().toUtf8().constData());
    }
    library.LibExit();
    library.unload();
    return 0;
}
