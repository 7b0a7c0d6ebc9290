#pragma once
// The link sheet: a page of the document, a web address or an e-mail address. OK makes a
// link annotation of that kind and hands it to the delegate before the sheet closes. Only
// http and https addresses are taken as web addresses (a bare host gets https://); an
// e-mail address is percent-encoded into its mailto: URL. Made and shown by the tab's
// controller, the sheet deletes itself once it has closed.

#include "pdfview/HVPDFView.h"

#include <QDialog>
#include <QPointer>

class HVNewLinkController;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;

class HVNewLinkControllerDelegate {
public:
    virtual ~HVNewLinkControllerDelegate() = default;
    // OK was pressed; sent before the sheet ends.
    virtual void HVNewLinkControllerWillAddLink(HVNewLinkController*, const PDFAnnotationRef&) {}
    virtual void HVNewLinkControllerWillCancel(HVNewLinkController*) {}
    virtual void HVNewLinkControllerDidClose(HVNewLinkController*) {}
};

class HVNewLinkController : public QDialog {
    Q_OBJECT
public:
    explicit HVNewLinkController(QWidget* parent = nullptr);
    ~HVNewLinkController() override;

    HVNewLinkControllerDelegate* hvDelegate() const { return hvDelegate_; }
    void setHvDelegate(HVNewLinkControllerDelegate* delegate) { hvDelegate_ = delegate; }
    HVPDFView* pdfView() const { return pdfView_; }
    void setPdfView(HVPDFView* view);
    void showFromWindow(QWidget* window);
    void dismissSheet();
    void okButtonAction();
    void cancelButtonAction();

    // The web address typed, as an http or https URL; none (with the reason) for any other.
    static std::optional<QUrl> webURLFromText(const QString& text, QString* reason = nullptr);
    static QUrl mailURLFromAddress(const QString& address);

    QTabWidget* tabView() const { return tabView_; }
    QSpinBox* tf_PageNum() const { return tf_PageNum_; }
    QLineEdit* tf_URL() const { return tf_URL_; }
    QLineEdit* tf_Email() const { return tf_Email_; }
    QLabel* errorLine() const { return errorLine_; }
    QAbstractButton* okButton() const { return okButton_; }
    QAbstractButton* cancelButton() const { return cancelButton_; }

private:
    QTabWidget* tabView_;
    QSpinBox* tf_PageNum_;
    QLineEdit* tf_URL_;
    QLineEdit* tf_Email_;
    QLabel* errorLine_;
    QAbstractButton* okButton_;
    QAbstractButton* cancelButton_;
    HVNewLinkControllerDelegate* hvDelegate_ = nullptr;
    QPointer<HVPDFView> pdfView_;
};
