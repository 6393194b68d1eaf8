#include "forms/command_button.h"

namespace r214::forms {

void paintNavy(QWidget* widget, QPalette::ColorRole role) {
    QPalette navy = widget->palette();
    navy.setColor(role, QColor(0, 0, 128));
    widget->setPalette(navy);
}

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

}  // namespace r214::forms
