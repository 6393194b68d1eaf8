/*
 * Hands the report to the viewer, shows the window and, once it is active, runs the pending events
 * before returning.
 */
#include "support/preview_window.h"

#include <QApplication>
#include <QTest>

namespace r214::testing {

bool showPreview(forms::TCF_Preview7& preview, report::Report& report) {
    preview.ppViewer1->setReport(&report);
    preview.show();
    QApplication::setActiveWindow(&preview);
    if (!QTest::qWaitForWindowActive(&preview)) return false;
    QCoreApplication::processEvents();
    return true;
}

}  // namespace r214::testing
