#pragma once

#include <QApplication>
#include <memory>

namespace r214::library {

// The application object the library (or the command-line tool) makes when the program has
// none: on Qt's offscreen platform when there is no display and the user chose no platform, and
// with Qt's Brazilian Portuguese translations, so that Qt's own dialogs and buttons (the print
// dialog, the calendar, message boxes) speak the library's language. argc must outlive it.
// A host's own application object is never touched: it keeps its translators.
std::unique_ptr<QApplication> createApplication(int& argc, char** argv);

}  // namespace r214::library
