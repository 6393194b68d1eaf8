#pragma once

class QWidget;

namespace r214::forms {

// Shows a window modally and returns when it has been closed or hidden.
void showModal(QWidget& window);

}  // namespace r214::forms
