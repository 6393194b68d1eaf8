#pragma once

#include <QIcon>

namespace r214::forms {

// The pictures of the library's buttons, drawn in code.
QIcon exitPicture();
QIcon printerPicture();
QIcon firstPagePicture();
QIcon priorPagePicture();
QIcon nextPagePicture();
QIcon lastPagePicture();
QIcon magnifierPicture();
QIcon exportPicture();
QIcon pdfPicture();
QIcon highlightAllPicture();
QIcon wholeWordPicture();

}  // namespace r214::forms
