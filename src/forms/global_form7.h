#pragma once

#include "data/query.h"

#include <QDialog>
#include <QFrame>
#include <QStringList>
#include <exception>
#include <functional>

namespace r214::forms {

// The house window: fixed size, a white tool strip across its top closed by a rule, and Enter
// acting as Tab (a data grid steps through its columns instead). The first one on screen opens
// centred; one opened while others are open cascades, offset from the last of them.
class TCF_Global_Form7 : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Global_Form7(QWidget* owner = nullptr);
    ~TCF_Global_Form7() override;

    QFrame* Panel_ToolBar;
    QFrame* Panel_TopToolBar;
    QFrame* ToolBar1;
    QFrame* Template_Separator1;
    QFrame* Panel_Separator_1;
    QFrame* Bevel_Panel;

    // The window's client area; the window keeps this size.
    void setClientSize(int width, int height);

    // Enter as Tab. Returns true when the key is consumed (the focused control never gets it).
    bool FormKeyPress(QWidget* focused, QKeyEvent* key);

    // Gives the named fields the flags and makes them optional; an unknown name fails with the
    // field-not-found error after the names before it have changed.
    static void SetFlagField(data::Query& DataSet, const QStringList& Field, data::ProviderFlags Flags);
    // Makes the named fields (compared with letter case) the record key and drops every other
    // field from the WHERE clause.
    static void SetFlagKey(data::Query& DataSet, const QStringList& Keys);

    // Binds a control's exit handler: it runs when the focus leaves the control for another one of
    // the window (or none). A failure is shown by the error display, or, while a report button
    // takes the focus away, ends the click.
    // A date edit takes its typed date first; when the text names no day, the focus stays in the
    // edit (the click that would have moved it is dropped), its exit handlers do not run, and the
    // refusal is shown or ends the click in the same way.
    void bindExit(QWidget* control, std::function<void()> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Escape is an ordinary key here: the window closes only through its own commands.
    void keyPressEvent(QKeyEvent* event) override;
    // Takes the focus away from the focused control, running its exit handler; rethrows that
    // handler's failure.
    void clearActiveControl();

private:
    // What leaving a control runs; returns false when the control keeps the focus.
    bool leaveControl(QWidget* control, Qt::FocusReason reason);
    void runExitStep(const std::function<void()>& step);
    // Gives the focus back to a control that refused to be left, while Qt is still moving it away.
    void keepFocusIn(QWidget* control);
    // Where the window opens within the screen's free area, and from now on the last one open.
    QPoint firstPlace(const QRect& available);

    std::vector<std::pair<QWidget*, std::function<void()>>> m_exitHandlers;
    bool m_givingFocusBack = false;
    bool m_dropClickUnderWay = false;  // a click gave the focus to a control and was refused
    bool m_collectExitFailure = false;
    std::exception_ptr m_exitFailure;
    bool m_placed = false;
};

}  // namespace r214::forms
