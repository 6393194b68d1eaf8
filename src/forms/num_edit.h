#pragma once

#include <QLineEdit>
#include <functional>

namespace r214::forms {

// A single-line field for one number. Focused, it holds the plain fixed-point text under a
// strict key filter; unfocused, it draws the number itself, grouped or not, aligned. Its value
// is read back from the text each time. Leaving it runs a range check that keeps the focus.
class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    double Value() const;
    void setValue(double value);
    int Decimals() const { return m_decimals; }
    void setDecimals(int decimals);
    bool ShowSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool show);
    double MinValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    double MaxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }

    // Events, as the window binds them.
    std::function<void(TNumEdit& sender)> OnOutOfRange;
    std::function<void()> OnEnter;
    std::function<void()> OnExit;
    // Runs for every key before the field handles it; the field still receives the key.
    std::function<void(int key, Qt::KeyboardModifiers modifiers)> OnKeyDown;

    // The text drawn when the field does not have the focus.
    QString formattedText() const;

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool ValidateRange();
    void typeCharacter(QChar character);

    int m_decimals = 2;
    bool m_showSeparator = true;
    double m_minValue = 0;
    double m_maxValue = 0;
    bool m_active = false;  // the window's active control: entered and not yet left
    bool m_clickedWhileUnfocused = false;
    bool m_focusedByMouse = false;
};

}  // namespace r214::forms
