#pragma once

#include <QToolButton>

namespace r214::forms {

// A flat command button of the house tool strips: bold navy caption, no focus of its own.
QToolButton* commandButton(QWidget* strip, const char* name, const QString& caption, const QRect& place);

// A label's or button's text in navy.
void paintNavy(QWidget* widget, QPalette::ColorRole role);

}  // namespace r214::forms
