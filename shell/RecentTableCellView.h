#pragma once
// One row of the start page's recent list: the file's preview, its name and its path, each
// text with its full form as tool tip. The preview is made on a worker thread and shown only
// while the row still shows the file it was made for. Mouse presses pass through to the list.

#include <QUrl>
#include <QWidget>

class QLabel;
class RecentTableCellView;

class RecentTableCellViewDelegate {
public:
    virtual ~RecentTableCellViewDelegate() = default;
};

class RecentTableCellView : public QWidget {
    Q_OBJECT
public:
    explicit RecentTableCellView(QWidget* parent = nullptr);

    RecentTableCellViewDelegate* delegate() const { return delegate_; }
    void setDelegate(RecentTableCellViewDelegate* delegate) { delegate_ = delegate; }
    QUrl dataItem() const { return dataItem_; }
    void setDataItem(const QUrl& url) { dataItem_ = url; }
    // Shows the file (nothing happens for the file shown already) and asks for its preview.
    void setItemData(const QUrl& url);

    // The preview shown (a placeholder until the file's own arrives).
    QImage preview() const { return preview_; }

    static constexpr int kPreviewSide = 256;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPreview(const QImage& image);
    void elideTexts();

    RecentTableCellViewDelegate* delegate_ = nullptr;
    QLabel* iv_icon = nullptr;
    QLabel* tf_title = nullptr;
    QLabel* tf_title_sub = nullptr;
    QUrl dataItem_;
    QImage preview_;
};
