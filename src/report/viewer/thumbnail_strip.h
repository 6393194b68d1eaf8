#pragma once

#include <QListView>

namespace r214::report {

class PageViewer;
class ThumbnailModel;

// Small pictures of a viewer's pages, drawn only when they come into view; a click goes to the
// page.
class ThumbnailStrip : public QListView {
    Q_OBJECT
public:
    explicit ThumbnailStrip(PageViewer& viewer, QWidget* parent = nullptr);
    ~ThumbnailStrip() override;

private:
    // The viewer beside the strip in the same window; the window releases both together and
    // unbinds its handlers first, so the strip never reads a viewer that is gone.
    PageViewer& m_viewer;
    ThumbnailModel* m_model;  // owned by the strip (its Qt child)
};

}  // namespace r214::report
