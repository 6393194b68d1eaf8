/*
 * Lists a viewer's pages as small pictures in a single column. The model only counts pages as the
 * viewer reports them; a picture is painted when the view asks for its row and is then kept in a
 * cache. Page turns in the viewer move the current item and clicks send the viewer to a page, with
 * rows counted from 0 and pages from 1.
 */
#include "report/viewer/thumbnail_strip.h"

#include "report/page_painter.h"
#include "report/viewer/page_viewer.h"

#include <QAbstractListModel>
#include <QCache>
#include <QPainter>
#include <QPixmap>

namespace r214::report {

namespace {

constexpr int thumbnailWidth = 120;

}  // namespace

class ThumbnailModel : public QAbstractListModel {
public:
    explicit ThumbnailModel(PageViewer& viewer) : m_viewer(viewer) {}

    // The viewer has laid out count pages (a new generation starts again from its first page).
    void setPageCount(int count) {
        // Going from 12 pages to 5 empties the list and its pictures, then inserts rows 0 to 4
        // below.
        if (count < m_count) {
            beginResetModel();
            m_count = 0;
            m_pictures.clear();
            endResetModel();
        }
        if (count > m_count) {
            beginInsertRows(QModelIndex(), m_count, count - 1);
            m_count = count;
            endInsertRows();
        }
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_count; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || !m_viewer.document()) return {};
        const int number = index.row() + 1;
        if (role == Qt::DisplayRole) return QString::number(number);
        if (role == Qt::DecorationRole) return picture(number);
        // 136 by 122 pixels for every row, so no page is painted to answer this.
        if (role == Qt::SizeHintRole) return QSize(thumbnailWidth + 16, thumbnailWidth * 3 / 4 + 32);
        return {};
    }

private:
    QPixmap picture(int number) const {
        if (QPixmap* cached = m_pictures.object(number)) return *cached;
        const Page& page = m_viewer.document()->page(number);
        // Keeps the paper's proportions: 210 by 297 gives 120 by 169. A width of 0 counts as 1 to
        // avoid dividing by zero.
        const QSize size(thumbnailWidth, thumbnailWidth * page.paper.height() / std::max(1, page.paper.width()));
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        paintPage(page, painter, QRectF(QPointF(0, 0), size));
        painter.setPen(Qt::gray);
        painter.drawRect(QRect(QPoint(0, 0), size - QSize(1, 1)));
        painter.end();
        auto* pixmap = new QPixmap(QPixmap::fromImage(image));
        // The cache owns the pixmap. At the default cost of 1 against a limit of 200 it is not
        // dropped at once, so it can still be read below.
        m_pictures.insert(number, pixmap);
        return *pixmap;
    }

    PageViewer& m_viewer;  // the strip's viewer, which outlives the strip's model
    int m_count = 0;
    mutable QCache<int, QPixmap> m_pictures{200};
};

ThumbnailStrip::ThumbnailStrip(PageViewer& viewer, QWidget* parent)
    : QListView(parent), m_viewer(viewer), m_model(new ThumbnailModel(viewer)) {
    m_model->setParent(this);
    setModel(m_model);
    setViewMode(QListView::IconMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setMovement(QListView::Static);
    setIconSize(QSize(thumbnailWidth, thumbnailWidth));
    setUniformItemSizes(true);
    setFocusPolicy(Qt::NoFocus);
    setFixedWidth(thumbnailWidth + 40);
    connect(&viewer, &PageViewer::pagesGenerated, m_model, &ThumbnailModel::setPageCount);
    connect(&viewer, &PageViewer::pageChanged, this, [this](int number) {
        setCurrentIndex(m_model->index(number - 1));
    });
    // Bound to clicks, not to changes of the current item, so a page turn in the viewer does not
    // come back as gotoPage.
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { m_viewer.gotoPage(index.row() + 1); });
}

ThumbnailStrip::~ThumbnailStrip() = default;

}  // namespace r214::report
