#pragma once
// The start page, shown by a document window in place of a tab without a document: the recent
// files that no tab shows, each with its name, path and a preview, an open button, a clear
// button, a drop area and the logo button. It opens nothing itself: every file it is given
// goes to its delegate, the window controller. Main thread only.

#include "shell/HVDragDropView.h"
#include "shell/RecentTableCellView.h"

#include <QList>
#include <QUrl>
#include <QWidget>

class BlankViewController;
class HVImageButton;
class QTableWidget;

class BlankViewControllerDelegate {
public:
    virtual ~BlankViewControllerDelegate() = default;
    // Files chosen on the start page (a double-clicked row, the open dialog, a drop).
    virtual void BlankViewControllerOpenFiles(BlankViewController*, const QList<QUrl>&) {}
};

class BlankViewController : public QWidget, public HVDragDropViewDelegate, public RecentTableCellViewDelegate {
    Q_OBJECT
public:
    explicit BlankViewController(QWidget* parent = nullptr);
    ~BlankViewController() override;

    BlankViewControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(BlankViewControllerDelegate* delegate) { delegate_ = delegate; }

    // Rebuilds the list from the recent documents, leaving out those a tab shows.
    void reloadData();
    const QList<QUrl>& recentFiles() const { return recentFiles_; }

    // The buttons' actions.
    void clearRecentFiles();
    // A window-modal open dialog for PDF files; the chosen ones go to the delegate.
    void openFilesBrowse();
    void supportVistOurWebsite();

    void HVDragDropViewOpenFileURLs(HVDragDropView* view, const QList<QUrl>& urls) override;

    static constexpr int kRowHeight = 52;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void respondToRecentFileDoubleClick(int row);
    void openFiles(const QList<QUrl>& files);

    BlankViewControllerDelegate* delegate_ = nullptr;
    QList<QUrl> recentFiles_;
    HVImageButton* btn_companyicon = nullptr;
    QTableWidget* tv_recent = nullptr;
    HVDragDropView* dropView_ = nullptr;
};
