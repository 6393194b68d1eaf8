#include "forms/global_form7.h"

#include "data/error.h"
#include "forms/date_edit.h"
#include "forms/db_grid.h"
#include "forms/error_display.h"
#include "forms/window_handlers.h"
#include "report/fonts.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace r214::forms {

namespace {

// The house windows in the order they first showed; the ones closed since are dropped as a new
// one opens.
std::vector<QPointer<TCF_Global_Form7>> openWindows;

// Down and to the right by about a title bar, as desktops cascade their windows.
constexpr int cascadeStep = 30;

QFrame* whitePanel(QWidget* parent, const char* name, const QRect& place) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(place);
    frame->setAutoFillBackground(true);
    QPalette white = frame->palette();
    white.setColor(QPalette::Window, Qt::white);
    frame->setPalette(white);
    return frame;
}

}  // namespace

TCF_Global_Form7::TCF_Global_Form7(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("CF_Global_Form7"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    QFont font(report::installedFamily(QStringLiteral("MS Sans Serif")));
    font.setPixelSize(11);
    setFont(font);

    Panel_ToolBar = whitePanel(this, "Panel_ToolBar", QRect(0, 0, 615, 37));
    Panel_TopToolBar = whitePanel(Panel_ToolBar, "Panel_TopToolBar", QRect(0, 0, 615, 5));
    ToolBar1 = whitePanel(Panel_ToolBar, "ToolBar1", QRect(0, 5, 615, 30));
    Template_Separator1 = whitePanel(ToolBar1, "Template_Separator1", QRect(0, 2, 4, 26));
    Panel_Separator_1 = whitePanel(ToolBar1, "Panel_Separator_1", QRect(4, 2, 1, 26));
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setGeometry(0, 34, 615, 3);
    setClientSize(615, 335);
}

TCF_Global_Form7::~TCF_Global_Form7() { detachHandlers(*this); }

void TCF_Global_Form7::setClientSize(int width, int height) {
    setFixedSize(width, height);
    for (QFrame* strip : {Panel_ToolBar, Panel_TopToolBar, ToolBar1, Bevel_Panel}) strip->resize(width, strip->height());
}

void TCF_Global_Form7::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_placed) return;
    m_placed = true;
    // The window sees each key before the focused control: the filter sits on the application,
    // which gets the event first, and acts only for keys aimed at a control of this window. It
    // starts at the first show, when every constructor of the window has finished: a derived
    // window's filter must never see an event while its members are still being set.
    qApp->installEventFilter(this);
    if (const QScreen* screen = this->screen()) move(firstPlace(screen->availableGeometry()));
}

QPoint TCF_Global_Form7::firstPlace(const QRect& available) {
    std::erase_if(openWindows, [](const QPointer<TCF_Global_Form7>& window) { return !window || !window->isVisible(); });
    QPoint place = available.center() - rect().center();
    if (!openWindows.empty()) {
        place = openWindows.back()->pos() + QPoint(cascadeStep, cascadeStep);
        // Past the screen's edge the cascade starts again at its top left corner.
        if (!available.contains(QRect(place, frameGeometry().size()))) place = available.topLeft();
    }
    openWindows.emplace_back(this);
    return place;
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return event->ignore();
    QDialog::keyPressEvent(event);
}

bool TCF_Global_Form7::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // A key a control ignores travels up to its parents; the window handles it once.
        auto* focused = qobject_cast<QWidget*>(watched);
        if (focused && focused == QApplication::focusWidget() && focused->window() == this)
            return FormKeyPress(focused, static_cast<QKeyEvent*>(event));
    }
    // Qt gives the focus before it delivers the press (or wheel turn) that took it: one that a
    // control refused to be left for goes nowhere.
    const QEvent::Type type = event->type();
    if (m_dropClickUnderWay && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::Wheel)) {
        m_dropClickUnderWay = false;
        return true;
    }
    // Exit handlers belong to focus moves between the window's controls: another window becoming
    // active, or a drop-down or calendar opening, leaves the control the window's active one.
    if (type == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool leavesTheWindow = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        auto* control = qobject_cast<QWidget*>(watched);
        // The control the focus was going to gives it back without having been entered.
        if (control && control->window() == this && !leavesTheWindow && !m_givingFocusBack && !leaveControl(control, reason))
            return true;  // the control has the focus again: this focus-out is stale
    }
    return QDialog::eventFilter(watched, event);
}

bool TCF_Global_Form7::leaveControl(QWidget* control, Qt::FocusReason reason) {
    if (auto* date = qobject_cast<DateEdit*>(control)) {
        try {
            date->takeTypedDate();
        } catch (...) {
            const std::exception_ptr refusal = std::current_exception();
            keepFocusIn(control);
            runExitStep([&] { std::rethrow_exception(refusal); });
            if (reason == Qt::MouseFocusReason) {
                // Its press follows this focus-out before the event loop runs again.
                m_dropClickUnderWay = true;
                QTimer::singleShot(0, this, [this] { m_dropClickUnderWay = false; });
            }
            return false;
        }
    }
    for (const auto& [bound, handler] : m_exitHandlers)
        if (bound == control) runExitStep(handler);
    return true;
}

void TCF_Global_Form7::runExitStep(const std::function<void()>& step) {
    if (!m_collectExitFailure) return runGuarded(step);
    try {
        step();
    } catch (...) {
        m_exitFailure = std::current_exception();
    }
}

void TCF_Global_Form7::keepFocusIn(QWidget* control) {
    m_givingFocusBack = true;
    control->setFocus(Qt::OtherFocusReason);
    m_givingFocusBack = false;
}

bool TCF_Global_Form7::FormKeyPress(QWidget* focused, QKeyEvent* key) {
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    for (QWidget* widget = focused; widget && widget != this; widget = widget->parentWidget())
        if (auto* grid = qobject_cast<TDBGrid*>(widget)) {
            grid->selectNextColumn();
            return false;  // the grid still receives the Enter
        }
    focusNextChild();
    return true;
}

void TCF_Global_Form7::SetFlagField(data::Query& DataSet, const QStringList& Field, data::ProviderFlags Flags) {
    for (const QString& name : Field) {
        data::Field& field = DataSet.fieldByName(name);
        field.setProviderFlags(Flags);
        field.setRequired(false);
    }
}

void TCF_Global_Form7::SetFlagKey(data::Query& DataSet, const QStringList& Keys) {
    if (Keys.isEmpty()) return;
    for (data::Field& field : DataSet.fields()) {
        if (Keys.contains(field.fieldName(), Qt::CaseSensitive))
            field.setProviderFlags(data::ProviderFlag::InUpdate | data::ProviderFlag::InWhere | data::ProviderFlag::InKey);
        else
            field.setProviderFlags(field.providerFlags() & ~data::ProviderFlags(data::ProviderFlag::InWhere));
    }
}

// The application-wide filter already sees the control's focus-out.
void TCF_Global_Form7::bindExit(QWidget* control, std::function<void()> handler) {
    m_exitHandlers.emplace_back(control, std::move(handler));
}

void TCF_Global_Form7::clearActiveControl() {
    QWidget* focused = focusWidget();
    if (!focused) return;
    m_collectExitFailure = true;
    m_exitFailure = nullptr;
    focused->clearFocus();
    m_collectExitFailure = false;
    if (m_exitFailure) std::rethrow_exception(std::exchange(m_exitFailure, nullptr));
}

}  // namespace r214::forms
