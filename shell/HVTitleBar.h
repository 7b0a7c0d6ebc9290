#pragma once
// A window title bar painted by the view itself: an orange two-part gradient inside a
// rounded outline, with the title "Docmill" in white, over the top of the view as high as
// the title bar of the view's window (none for a window without one).

#include <QWidget>

class HVTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit HVTitleBar(QWidget* parent = nullptr);

    // The title bar's height for the view's window: 0 when the window has none.
    int titleBarHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Draws the text centred into `rect` moved down by 2 points, cut at its end to fit.
    void drawStringInRect(QPainter& painter, const QString& text, const QRectF& rect) const;
};

// The six properties a tab bar reads from a tab's identifier, by name.
class HVTabItemModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isProcessing READ isProcessing WRITE setIsProcessing)
    Q_PROPERTY(QImage icon READ icon WRITE setIcon)
    Q_PROPERTY(QImage largeImage READ largeImage WRITE setLargeImage)
    Q_PROPERTY(QString iconName READ iconName WRITE setIconName)
    Q_PROPERTY(qint64 objectCount READ objectCount WRITE setObjectCount)
    Q_PROPERTY(bool isEdited READ isEdited WRITE setIsEdited)
public:
    using QObject::QObject;

    bool isProcessing() const { return isProcessing_; }
    void setIsProcessing(bool processing) { isProcessing_ = processing; }
    QImage icon() const { return icon_; }
    void setIcon(const QImage& icon) { icon_ = icon; }
    QImage largeImage() const { return largeImage_; }
    void setLargeImage(const QImage& image) { largeImage_ = image; }
    QString iconName() const { return iconName_; }
    void setIconName(const QString& name) { iconName_ = name; }
    qint64 objectCount() const { return objectCount_; }
    void setObjectCount(qint64 count) { objectCount_ = count; }
    bool isEdited() const { return isEdited_; }
    void setIsEdited(bool edited) { isEdited_ = edited; }

private:
    bool isProcessing_ = false;
    QImage icon_;
    QImage largeImage_;
    QString iconName_;
    qint64 objectCount_ = 2;
    bool isEdited_ = false;
};
