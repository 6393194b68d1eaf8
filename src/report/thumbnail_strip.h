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
    PageViewer& m_viewer;
    ThumbnailModel* m_model;
};

}  // namespace r214::report
