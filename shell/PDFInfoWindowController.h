#pragma once
// The document information panel: one for the application, showing a summary of the main
// window's document (file name and size, page size and count, PDF version, encryption and
// rights) and its information attributes. Once shown it follows by itself: the main window
// changing, the shown document being unlocked, and DocumentFileURLNotice. It never edits
// anything. Main thread only.

#include <QMetaObject>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

class Document;
class QTabWidget;
class QTableWidget;

class PDFInfoWindowController : public QWidget {
    Q_OBJECT
public:
    // The one panel, made on first use and kept for the life of the process.
    static PDFInfoWindowController& sharedInstance();

    // Shows the panel; the first time, it fills itself from the main window's document and
    // starts following the main window.
    void showWindow();
    void updateForDocument(const Document* document);
    // The values shown for a document (or for none), by key.
    static QVariantMap infoForDocument(const Document* document);
    const QVariantMap& info() const { return info_; }

    QTableWidget* summaryTableView() const { return summaryTableView_; }
    QTableWidget* attributesTableView() const { return attributesTableView_; }

    // The texts of the summary's sizes, as the panel shows them.
    static QString pageSizeText(QSizeF cropBox, QSizeF mediaBox);
    static QString fileSizeText(quint64 physicalSize, quint64 logicalSize);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    PDFInfoWindowController();
    void windowDidLoad();
    void reloadTable(QTableWidget* table, const QStringList& keys);
    QString labelForKey(const QString& key) const;
    QString valueForKey(const QString& key) const;
    void fitKeywordsRow();
    void followUnlockOf(const Document* document);

    QTabWidget* tabView_ = nullptr;
    QTableWidget* summaryTableView_ = nullptr;
    QTableWidget* attributesTableView_ = nullptr;
    QVariantMap info_;
    QStringList summaryKeys_;
    QStringList attributesKeys_;
    QVariantMap labels_;
    bool loaded_ = false;
    QMetaObject::Connection unlock_;
};
