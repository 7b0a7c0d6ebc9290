#pragma once
// The stamp sheet: the stamp catalogue as collapsible groups of stamp buttons, three to a
// row, and a button that makes a stamp of a picture file of the user's. The stamp picked
// goes to the delegate; made and shown by the tab's controller, the sheet deletes itself
// once it has closed.

#include "model/HVStampNode.h"

#include <QDialog>
#include <QWidget>

class HVNewStampController;
class HVStampGroupView;
class HVStampRowView;
class QAbstractButton;
class QFileDialog;
class QLabel;
class QListWidget;
class QToolButton;

class HVNewStampControllerDelegate {
public:
    virtual ~HVNewStampControllerDelegate() = default;
    // The sheet stays up until dismissSheet.
    virtual void HVNewStampControllerDidSelectedStamp(HVNewStampController*, const HVStampNodeRef&) {}
    virtual void HVNewStampControllerWillCancelStamp(HVNewStampController*) {}
    virtual void HVNewStampControllerDidClose(HVNewStampController*) {}
};

class HVStampRowViewDelegate {
public:
    virtual ~HVStampRowViewDelegate() = default;
    virtual void HVStampRowViewDidSelectedStampWithIndex(HVStampRowView*, int) {}
};

class HVStampGroupViewDelegate {
public:
    virtual ~HVStampGroupViewDelegate() = default;
    virtual void HVStampGroupViewGroupIsExpanded(HVStampGroupView*, bool) {}
};

// A row of up to three stamp buttons, tagged 0 to 2.
class HVStampRowView : public QWidget {
    Q_OBJECT
public:
    explicit HVStampRowView(QWidget* parent = nullptr);
    void setImages(const HVStampNode& row);
    void setDefault();
    QList<QToolButton*> buttons() const { return buttons_; }
    HVStampRowViewDelegate* hvDelegate() const { return hvDelegate_; }
    void setHvDelegate(HVStampRowViewDelegate* delegate) { hvDelegate_ = delegate; }

private:
    QList<QToolButton*> buttons_;
    HVStampRowViewDelegate* hvDelegate_ = nullptr;
};

// A group's header: a disclosure button (on: expanded) and its title.
class HVStampGroupView : public QWidget {
    Q_OBJECT
public:
    explicit HVStampGroupView(QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QToolButton* btn() const { return btn_; }
    QLabel* label() const { return label_; }
    HVStampGroupViewDelegate* hvDelegate() const { return hvDelegate_; }
    void setHvDelegate(HVStampGroupViewDelegate* delegate) { hvDelegate_ = delegate; }
    void expandOrCloseGroupAction();

private:
    QToolButton* btn_;
    QLabel* label_;
    HVStampGroupViewDelegate* hvDelegate_ = nullptr;
};

class HVNewStampController : public QDialog, public HVStampRowViewDelegate, public HVStampGroupViewDelegate {
    Q_OBJECT
public:
    // Reads the catalogue (an unreadable one gives an empty list).
    explicit HVNewStampController(QWidget* parent = nullptr, const QString& catalogue = QStringLiteral(":/HVDefaultStamp.plist"));
    ~HVNewStampController() override;

    HVNewStampControllerDelegate* hvDelegate() const { return hvDelegate_; }
    void setHvDelegate(HVNewStampControllerDelegate* delegate) { hvDelegate_ = delegate; }
    const QList<HVStampNodeRef>& tableDatas() const { return tableDatas_; }
    void setTableDatas(const QList<HVStampNodeRef>& nodes);
    void showStampFromWindow(QWidget* window);
    void dismissSheet();
    void cancelButtonAction();
    // Opens the picture chooser on the sheet; the chosen file becomes a picture stamp.
    void customButtonAction();
    // The stamp of a chosen picture file; null, with the reason shown, for a file that is no picture.
    HVStampNodeRef customStampWithFile(const QString& path);

    // The list's rows: 20 points for a group, 80 for a row of stamps.
    int numberOfRows() const { return int(tableDatas_.size()); }
    int heightOfRow(int row) const;
    QWidget* viewForRow(int row) const;
    void HVStampRowViewDidSelectedStampWithIndex(HVStampRowView* view, int index) override;
    void HVStampGroupViewGroupIsExpanded(HVStampGroupView* view, bool expanded) override;

    QListWidget* table() const { return table_; }
    QAbstractButton* cancelButton() const { return cancelButton_; }
    QAbstractButton* customButton() const { return customButton_; }
    QLabel* errorLine() const { return errorLine_; }

private:
    void insertRow(int row, const HVStampNodeRef& node);
    int rowOfView(const QWidget* view) const;

    QListWidget* table_;
    QAbstractButton* cancelButton_;
    QAbstractButton* customButton_;
    QLabel* errorLine_;
    HVNewStampControllerDelegate* hvDelegate_ = nullptr;
    QList<HVStampNodeRef> tableDatas_;
};
