#pragma once

#include "data/query.h"

#include <QComboBox>

namespace r214::forms {

// A drop-down list over the rows of a query: it shows one field and holds the key field of the
// chosen row. The key survives a reload of the list; a key the list does not hold shows nothing.
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    DBLookupComboBox(QWidget* parent, data::Query& listSource, QString keyField, QString listField);

    // Reads the rows of the list source again (it must be open).
    void refresh();
    QVariant keyValue() const { return m_keyValue; }
    void setKeyValue(const QVariant& key);
    // Whether the list holds a row with the key.
    bool holdsKey() const { return currentIndex() >= 0; }

    // Runs when the drop-down list closes, after a choice has set the key.
    std::function<void()> OnCloseUp;
    // Runs when the user chooses a row by any means: the list, the arrow keys, typing or the wheel.
    std::function<void()> OnChange;

    void hidePopup() override;

private:
    void showKey();

    // The window's data set, released before the list itself: the list reads it only when the
    // window calls refresh.
    data::Query& m_listSource;
    QString m_keyField;
    QString m_listField;
    QVariantList m_keys;
    QVariant m_keyValue;
};

}  // namespace r214::forms
