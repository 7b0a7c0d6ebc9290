#include "RecentTableCellView.h"

#include "foundation/ImageExtensions.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

constexpr int kIconSide = 44;

} // namespace

RecentTableCellView::RecentTableCellView(QWidget* parent)
    : QWidget(parent)
    , iv_icon(new QLabel(this))
    , tf_title(new QLabel(this))
    , tf_title_sub(new QLabel(this))
{
    tf_title->setObjectName("tf_title");
    tf_title_sub->setObjectName("tf_title_sub");
    iv_icon->setFixedSize(kIconSide, kIconSide);
    iv_icon->setAlignment(Qt::AlignCenter);
    QFont bold = tf_title->font();
    bold.setBold(true);
    tf_title->setFont(bold);
    QFont small = tf_title_sub->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    tf_title_sub->setFont(small);
    tf_title_sub->setForegroundRole(QPalette::PlaceholderText);
    for (QLabel* label : {tf_title, tf_title_sub})
        label->setMinimumWidth(1);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addStretch();
    texts->addWidget(tf_title);
    texts->addWidget(tf_title_sub);
    texts->addStretch();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(10);
    row->addWidget(iv_icon);
    row->addLayout(texts, 1);
}

void RecentTableCellView::setItemData(const QUrl& url)
{
    if (url == dataItem_)
        return;
    dataItem_ = url;
    const QString path = url.toLocalFile();
    const QString name = QFileInfo(path).fileName();
    tf_title->setToolTip(name);
    tf_title_sub->setToolTip(path);
    elideTexts();
    // Until the file's own preview comes, and whenever it cannot be made: the plain file picture.
    showPreview(style()->standardIcon(QStyle::SP_FileIcon).pixmap(kIconSide, kIconSide).toImage());

    // Each request runs on a worker of its own (a slow or hung file never holds up the page).
    // The answer is dropped when the row has been given another file by the time it comes.
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, url] {
        watcher->deleteLater();
        const QImage image = watcher->result();
        if (url == dataItem_ && !image.isNull())
            showPreview(image);
    });
    watcher->setFuture(QtConcurrent::run([url] {
        // As an icon: a white page gets a thin frame, so that it shows on the white list.
        return ImageExtensions::imageWithPreviewOfFileAtFileURLOfSizeAsIcon(url, QSizeF(kPreviewSide, kPreviewSide), true);
    }));
}

void RecentTableCellView::showPreview(const QImage& image)
{
    preview_ = image;
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap = QPixmap::fromImage(image.scaled(QSize(kIconSide, kIconSide) * ratio, Qt::KeepAspectRatio,
                                                     Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    iv_icon->setPixmap(pixmap);
}

void RecentTableCellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    elideTexts();
}

// The texts cut to the row's width (the name at its end, the path in its middle); the tool
// tips keep them whole.
void RecentTableCellView::elideTexts()
{
    tf_title->setText(tf_title->fontMetrics().elidedText(tf_title->toolTip(), Qt::ElideRight, tf_title->width()));
    tf_title_sub->setText(
        tf_title_sub->fontMetrics().elidedText(tf_title_sub->toolTip(), Qt::ElideMiddle, tf_title_sub->width()));
}
