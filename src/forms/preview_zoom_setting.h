#pragma once

#include <QString>

namespace r214::forms {

// The zoom item last chosen in a preview window, kept in the library's settings file beside the
// role password so that the next preview opens at it. Empty when none was kept.
QString readPreviewZoom();

// Keeps the zoom item for the next preview. Throws when the settings file cannot be written.
void writePreviewZoom(const QString& item);

}  // namespace r214::forms
