#pragma once

#include <QToolButton>

#include <functional>

namespace r214::forms {

// A flat command button of the house tool strips: bold navy caption, no focus of its own.
QToolButton* commandButton(QWidget* strip, const char* name, const QString& caption, const QRect& place);

// A picture button of the preview's tool strip: the caption under a 20-pixel picture, in the
// given font and navy, no focus of its own. A click runs onClick guarded, while window lives.
QToolButton* pictureButton(QWidget* window, QWidget* strip, const char* name, const QRect& place, const QString& caption,
                           const QString& hint, const QIcon& picture, const QFont& font, std::function<void()> onClick);

// A label's or button's text in navy.
void paintNavy(QWidget* widget, QPalette::ColorRole role);

}  // namespace r214::forms
