/*
 * Keeps a list of keys parallel to the shown items, so that an item's index finds its key. A
 * refresh fills both from the query and showKey turns the held key back into an index; a user's
 * choice goes the other way, from index to key, before the callbacks run.
 */
#include "forms/db_lookup_combo_box.h"

#include <QAbstractItemView>

namespace r214::forms {

DBLookupComboBox::DBLookupComboBox(QWidget* parent, data::Query& listSource, QString keyField, QString listField)
    : QComboBox(parent), m_listSource(listSource), m_keyField(std::move(keyField)), m_listField(std::move(listField)) {
    // Qt emits activated for the user's choices only, so setting the index in code never runs
    // OnChange.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= m_keys.size()) return;
        m_keyValue = m_keys[index];
        if (OnChange) OnChange();
    });
}

void DBLookupComboBox::refresh() {
    const QSignalBlocker quiet(this);
    clear();
    m_keys.clear();
    if (m_listSource.isActive()) {
        const int key = m_listSource.fieldByName(m_keyField).index();
        const int shown = m_listSource.fieldByName(m_listField).index();
        for (int row = 0; row < m_listSource.recordCount(); ++row) {
            m_keys << m_listSource.value(row, key);
            addItem(m_listSource.value(row, shown).toString());
        }
    }
    showKey();
}

void DBLookupComboBox::setKeyValue(const QVariant& key) {
    m_keyValue = key;
    showKey();
}

void DBLookupComboBox::showKey() {
    const QSignalBlocker quiet(this);
    int found = -1;
    // Keys compare as numbers, so 7 matches "7"; the first match wins, and a null key leaves -1,
    // an empty box.
    for (int i = 0; i < m_keys.size() && found < 0; ++i)
        if (!m_keyValue.isNull() && m_keys[i].toDouble() == m_keyValue.toDouble()) found = i;
    setCurrentIndex(found);
}

// Qt also calls this when the box hides with nothing dropped down: only a list that was open
// closes up.
void DBLookupComboBox::hidePopup() {
    const bool wasOpen = view() && view()->isVisible();
    QComboBox::hidePopup();
    if (!wasOpen) return;
    // With no current item, the held key stays as it was.
    if (currentIndex() >= 0 && currentIndex() < m_keys.size()) m_keyValue = m_keys[currentIndex()];
    if (OnCloseUp) OnCloseUp();
}

}  // namespace r214::forms
