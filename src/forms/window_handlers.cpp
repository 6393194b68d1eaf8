/*
 * Silences a window in order: the application-wide filter, its connections to itself, then those
 * of every descendant, nested ones included.
 */
#include "forms/window_handlers.h"

#include "forms/db_lookup_combo_box.h"
#include "forms/num_edit.h"

#include <QApplication>

namespace r214::forms {

void detachHandlers(QWidget& window) {
    qApp->removeEventFilter(&window);
    QObject::disconnect(&window, nullptr, &window, nullptr);
    for (QObject* child : window.findChildren<QObject*>()) {
        QObject::disconnect(child, nullptr, &window, nullptr);
        // These callbacks are assigned members, not signal connections, so the disconnect above
        // leaves them set.
        if (auto* field = qobject_cast<TNumEdit*>(child)) {
            field->OnOutOfRange = nullptr;
            field->OnEnter = nullptr;
            field->OnExit = nullptr;
            field->OnKeyDown = nullptr;
        } else if (auto* list = qobject_cast<DBLookupComboBox*>(child)) {
            list->OnCloseUp = nullptr;
        }
    }
}

}  // namespace r214::forms
