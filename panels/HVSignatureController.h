#pragma once
// The signature sheet: the stored signatures, two to a row, to pick one for placing (a
// right click deletes one), and a canvas to draw a new one with a colour and a width and
// save it to the store. Made and shown by the tab's controller, it deletes itself once its
// sheet has closed.

#include "HVSignatureStore.h"

#include <QDialog>
#include <QPainterPath>
#include <QWidget>

class HVSignatureCell;
class HVSignatureController;
class QAbstractButton;
class QListWidget;
class QSlider;
class QTabWidget;
class QToolButton;
class ZKColorWell;

class HVSignatureControllerDelegate {
public:
    virtual ~HVSignatureControllerDelegate() = default;
    // A stored signature was clicked; the sheet stays up until dismissSheet.
    virtual void HVSignatureControllerDidSelectedSignature(HVSignatureController*, const HVSignatureRef&) {}
    virtual void HVSignatureControllerWillCancelSignature(HVSignatureController*) {}
    // The sheet has ended and is off the screen.
    virtual void HVSignatureControllerDidClose(HVSignatureController*) {}
};

// The drawing canvas: strokes of the mouse or pen, in the canvas's points with the origin
// at its lower left, all drawn in one colour and width.
class HVSignatureCreater : public QWidget {
    Q_OBJECT
public:
    explicit HVSignatureCreater(QWidget* parent = nullptr);

    void clear();
    const QVector<QPainterPath>& cachedPaths() const { return cachedPaths_; }
    void setCachedPaths(const QVector<QPainterPath>& paths);
    QColor strokeColor() const { return strokeColor_; }
    void setStrokeColor(const QColor& color);
    qint64 lineWidth() const { return lineWidth_; }
    void setLineWidth(qint64 width);
    // Every finished stroke in one path.
    QPainterPath bezierPathFromCached() const;

    QSize sizeHint() const override { return QSize(420, 180); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF canvasPoint(QPointF widgetPoint) const;

    std::optional<QPainterPath> subPath_;
    bool dragged_ = false;
    QVector<QPainterPath> cachedPaths_;
    QColor strokeColor_ = Qt::black;
    qint64 lineWidth_ = 2;
};

class HVSignatureCellDelegate {
public:
    virtual ~HVSignatureCellDelegate() = default;
    virtual void HVSignatureCellDidSelectedSignatureWithIndex(HVSignatureCell*, int) {}
    virtual void HVSignatureCellDeleteActionWithIndex(HVSignatureCell*, int) {}
};

// A row of the list: two signature buttons, tagged 0 and 1.
class HVSignatureCell : public QWidget {
    Q_OBJECT
public:
    explicit HVSignatureCell(QWidget* parent = nullptr);
    void setImage1Image2(const QImage& image1, const QImage& image2);
    void setDefault();
    QList<QToolButton*> subViews() const { return {btn1_, btn2_}; }
    int selectedIdx() const { return selectedIdx_; }
    HVSignatureCellDelegate* delegate() const { return delegate_; }
    void setDelegate(HVSignatureCellDelegate* delegate) { delegate_ = delegate; }
    // The slot under a right click, and the "Delete" menu for it.
    void showDeleteMenu(QPoint position);
    void deleteAction();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QToolButton* btn1_;
    QToolButton* btn2_;
    int selectedIdx_ = 0;
    HVSignatureCellDelegate* delegate_ = nullptr;
};

class HVSignatureController : public QDialog, public HVSignatureCellDelegate {
    Q_OBJECT
public:
    explicit HVSignatureController(QWidget* parent = nullptr);
    ~HVSignatureController() override;

    HVSignatureControllerDelegate* hvDelegate() const { return hvDelegate_; }
    void setHvDelegate(HVSignatureControllerDelegate* delegate) { hvDelegate_ = delegate; }
    // Runs the sheet on the application's main window; the controller goes when it ends.
    void showSignatureFromWindow(QWidget* window);
    void dismissSheet();

    void cancelAction();
    void clearAction();
    void saveSignatureAction();
    void colorWellAction();
    void lineWidthAction();

    // The list: rows of two, the signature of a slot.
    int numberOfRows() const { return int((tableDatas_.size() + 1) / 2); }
    const QList<HVSignatureRef>& tableDatas() const { return tableDatas_; }
    HVSignatureCell* cellAtRow(int row) const;
    void reloadTableData();
    // False, with the reason shown on the sheet, when the store could not be written.
    bool saveSignatureWithLineWidthStrokeColor(const QVector<QPainterPath>& paths, qint64 width, const QColor& color);
    bool deleteSignatureWithIndex(int index);
    void HVSignatureCellDidSelectedSignatureWithIndex(HVSignatureCell* cell, int slot) override;
    void HVSignatureCellDeleteActionWithIndex(HVSignatureCell* cell, int slot) override;

    QTabWidget* tab_view() const { return tab_view_; }
    QListWidget* table() const { return table_; }
    ZKColorWell* cw() const { return cw_; }
    QSlider* slider() const { return slider_; }
    HVSignatureCreater* sigCreater() const { return sigCreater_; }
    QAbstractButton* cancelButton() const { return cancelButton_; }
    QAbstractButton* saveButton() const { return saveButton_; }
    QAbstractButton* clearButton() const { return clearButton_; }

private:
    void reportFailure(const QString& what, const QString& reason);
    int rowOfCell(const HVSignatureCell* cell) const;

    QTabWidget* tab_view_;
    QListWidget* table_;
    ZKColorWell* cw_;
    QSlider* slider_;
    HVSignatureCreater* sigCreater_;
    QAbstractButton* cancelButton_;
    QAbstractButton* saveButton_;
    QAbstractButton* clearButton_;
    HVSignatureControllerDelegate* hvDelegate_ = nullptr;
    QList<HVSignatureRef> tableDatas_;
};
