#pragma once
// The start page's drop area: it takes files dragged onto it (never folders: a folder among
// them refuses the whole drag) and hands them to its delegate; an accepted drag rings the
// area in the highlight colour while it is over it.

#include <QList>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class HVDragDropView;

class HVDragDropViewDelegate {
public:
    virtual ~HVDragDropViewDelegate() = default;
    // The dropped files, as paths and as file URLs, in the order of the drag.
    virtual void HVDragDropViewOpenFiles(HVDragDropView*, const QStringList&) {}
    virtual void HVDragDropViewOpenFileURLs(HVDragDropView*, const QList<QUrl>&) {}
};

class HVDragDropView : public QWidget {
    Q_OBJECT
public:
    explicit HVDragDropView(QWidget* parent = nullptr);

    HVDragDropViewDelegate* delegate() const { return delegate_; }
    void setDelegate(HVDragDropViewDelegate* delegate) { delegate_ = delegate; }
    bool isHighlighted() const { return isHighlighted_; }
    void setHighlighted(bool highlighted);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    HVDragDropViewDelegate* delegate_ = nullptr;
    bool isHighlighted_ = false;
};
