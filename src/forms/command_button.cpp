/*
 * Builds flat tool strip buttons at fixed places, with navy text. Both builders make the button a
 * child of the strip, which deletes it in turn, so callers must not. A click leaves the keyboard
 * focus where it was, because the buttons refuse it.
 */
#include "forms/command_button.h"

#include "forms/error_display.h"

namespace r214::forms {

void paintNavy(QWidget* widget, QPalette::ColorRole role) {
    // Starts from the widget's present palette so that the other roles keep their colours.
    QPalette navy = widget->palette();
    navy.setColor(role, QColor(0, 0, 128));
    widget->setPalette(navy);
}

// Connects no click handler, unlike pictureButton; that is left to the caller.
QToolButton* commandButton(QWidget* strip, const char* name, const QString& caption, const QRect& place) {
    auto* button = new QToolButton(strip);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setGeometry(place);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    paintNavy(button, QPalette::ButtonText);
    return button;
}

QToolButton* pictureButton(QWidget* window, QWidget* strip, const char* name, const QRect& place, const QString& caption,
                           const QString& hint, const QIcon& picture, const QFont& font, std::function<void()> onClick) {
    auto* button = new QToolButton(strip);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(picture);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(20, 20));
    button->setFont(font);
    paintNavy(button, QPalette::ButtonText);
    // The signal's checked flag is dropped by guarded, since onClick takes no arguments.
    QObject::connect(button, &QToolButton::clicked, window, guarded(std::move(onClick)));
    return button;
}

}  // namespace r214::forms
