#pragma once
// The rows of the thumbnail list: one SKThumbnail per page, asking its delegate for a new
// image when it is dirty and read; the list (SKThumbnailTableView) over a model that paints
// each row's image with a shadow and the page number, and hands drags and drops to the
// sidebar.

#include "pdfview/HVPDFView.h"
#include "uikit/SKTableView.h"

#include <QAbstractTableModel>
#include <QImage>
#include <QPointer>
#include <QStyledItemDelegate>

class HVPDFView;
class HVQVLeftViewController;
class SKThumbnail;

class SKThumbnailDelegate {
public:
    virtual ~SKThumbnailDelegate() = default;
    // True when an image has been scheduled.
    virtual bool SKThumbnailGenerateImageForThumbnailIfNeed(SKThumbnail* thumbnail) = 0;
};

class SKThumbnail {
public:
    SKThumbnail(QImage image, QString label) : image_(std::move(image)), label_(std::move(label)) {}

    // The current image (the placeholder until the page's arrives); a dirty thumbnail first
    // asks its delegate for a new one and is clean once one is scheduled.
    QImage image();
    // The image without asking for a new one.
    const QImage& currentImage() const { return image_; }
    void setImage(const QImage& image) { image_ = image; }
    QString label() const { return label_; }
    bool isDirty() const { return dirty_; }
    void setDirty(bool dirty) { dirty_ = dirty; }
    SKThumbnailDelegate* delegate() const { return delegate_; }
    void setDelegate(SKThumbnailDelegate* delegate) { delegate_ = delegate; }
    // The image's size in points with the room of its shadow; zero without an image.
    QSizeF size() const;

    // The blur of the shadow drawn around page images, points.
    static constexpr double kShadowBlurRadius = 2.5;

private:
    QImage image_;
    QString label_;
    bool dirty_ = true;
    SKThumbnailDelegate* delegate_ = nullptr;
};

// The sidebar's thumbnails as a one-column model ("image"); it reads nothing itself but
// hands drags and drops to the sidebar.
class SKThumbnailListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SKThumbnailListModel(HVQVLeftViewController* owner);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

    // Announce changes of the sidebar's thumbnails.
    // (between each begin and end the sidebar changes its thumbnails).
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    void beginInsert(int first, int last) { beginInsertRows({}, first, last); }
    void endInsert() { endInsertRows(); }
    void beginRemove(int first, int last) { beginRemoveRows({}, first, last); }
    void endRemove() { endRemoveRows(); }
    void rowsChanged(int first, int last);

private:
    HVQVLeftViewController* owner_;
};

// Paints a thumbnail row: the page image centred with its shadow, and the page number
// under it as a badge; the selected rows on the highlight colour.
class SKThumbnailCellPainter : public QStyledItemDelegate {
public:
    explicit SKThumbnailCellPainter(HVQVLeftViewController* owner, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    HVQVLeftViewController* owner_;
};

class SKThumbnailTableView : public SKTableView {
    Q_OBJECT
public:
    explicit SKThumbnailTableView(QWidget* parent = nullptr);

    HVPDFView* PDFView() const { return pdfView_; }
    void setPDFView(HVPDFView* view) { pdfView_ = view; }

signals:
    // The list's width changed: the rows' heights are measured again.
    void columnWidthChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<HVPDFView> pdfView_;
};
