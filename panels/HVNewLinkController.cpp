/*
 * Turns the entry on one of three tabs into a link annotation. Each tab page carries its link kind
 * in the "identifier" property, which okButtonAction reads back to choose between web address,
 * mail address and page. A refused web address shows its reason and keeps the sheet open;
 * otherwise the annotation goes to the delegate and the sheet closes. setPdfView has to come
 * before the page tab is used, as it sets the page range and supplies the document that OK looks
 * the page up in.
 */
#include "HVNewLinkController.h"

#include "HVPanelControls.h"
#include "model/SKPDFAnnotationForms.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The page is made without a parent, as are the fields passed in: the form layout takes the field
// into the page, and addTab later takes the page into the tab widget.
QWidget* tab(QWidget* field, const QString& title, const QString& hint)
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(title, field);
    auto* note = new QLabel(hint, page);
    note->setWordWrap(true);
    note->setForegroundRole(QPalette::PlaceholderText);
    form->addRow(QString(), note);
    return page;
}

} // namespace

HVNewLinkController::HVNewLinkController(QWidget* parent)
    : QDialog(parent), tabView_(new QTabWidget(this)), tf_PageNum_(new QSpinBox), tf_URL_(new QLineEdit),
      tf_Email_(new QLineEdit), errorLine_(new QLabel(this))
{
    setWindowTitle(tr("New Link"));
    tf_PageNum_->setRange(1, 1);
    tf_URL_->setPlaceholderText(QStringLiteral("https://example.org"));
    tf_Email_->setPlaceholderText(QStringLiteral("name@example.org"));
    // The tab's identifier is the link kind.
    const std::pair<QWidget*, QString> tabs[] = {
        {tab(tf_PageNum_, tr("Page:"), tr("The link goes to this page of the document.")), tr("Page")},
        {tab(tf_URL_, tr("Address:"), tr("A web address, opened in the browser.")), tr("Web")},
        {tab(tf_Email_, tr("E-mail:"), tr("An e-mail address, opened in the mail program.")), tr("E-mail")}};
    // The index is stored as the kind and later cast to HVPDFLinkType, so the order of the tabs
    // must follow that enum's values.
    for (int kind = 0; kind < 3; ++kind) {
        tabs[kind].first->setProperty("identifier", kind);
        tabView_->addTab(tabs[kind].first, tabs[kind].second);
    }
    errorLine_->setVisible(false);
    errorLine_->setWordWrap(true);
    QPalette warning = errorLine_->palette();
    warning.setColor(QPalette::WindowText, QColor(200, 40, 30));
    errorLine_->setPalette(warning);
    auto* buttons = new QDialogButtonBox(this);
    cancelButton_ = buttons->addButton(QDialogButtonBox::Cancel);
    okButton_ = buttons->addButton(QDialogButtonBox::Ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabView_);
    layout->addWidget(errorLine_);
    layout->addWidget(buttons);
    resize(440, 220);
    connect(okButton_, &QAbstractButton::clicked, this, &HVNewLinkController::okButtonAction);
    connect(cancelButton_, &QAbstractButton::clicked, this, &HVNewLinkController::cancelButtonAction);
    // A refusal concerns the tab it arose on, so changing tabs hides it.
    connect(tabView_, &QTabWidget::currentChanged, errorLine_, &QLabel::hide);
}

HVNewLinkController::~HVNewLinkController()
{
    hvDelegate_ = nullptr;
}

void HVNewLinkController::setPdfView(HVPDFView* view)
{
    pdfView_ = view;
    const PDFDocumentRef document = view ? view->document() : nullptr;
    // The upper bound is at least 1, also with no document or an empty one. The range is set
    // before the value because a spin box clamps its value to the range it has; page index 4 is
    // shown as 5.
    tf_PageNum_->setRange(1, std::max(1, document ? document->pageCount() : 1));
    if (document && view->currentPage())
        tf_PageNum_->setValue(view->currentPage()->pageIndex() + 1);
}

void HVNewLinkController::showFromWindow(QWidget*)
{
    HVRunSheet(this, [this] {
        if (hvDelegate_)
            hvDelegate_->HVNewLinkControllerDidClose(this);
    });
}

void HVNewLinkController::dismissSheet()
{
    // The result code is 0 for OK and Cancel alike; only the delegate calls tell them apart.
    done(0);
}

std::optional<QUrl> HVNewLinkController::webURLFromText(const QString& text, QString* reason)
{
    const QString typed = text.trimmed();
    // Every refusal passes through here, so a caller that wants no reason may leave the pointer
    // null.
    const auto refuse = [reason](const QString& why) -> std::optional<QUrl> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    if (typed.isEmpty())
        return refuse(tr("Enter a web address."));
    // A scheme of its own ("javascript:", "file:", ...), unless what follows the colon is a port.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d+(/|$))"));
    const QUrl url(scheme.match(typed).hasMatch() ? typed : QStringLiteral("https://") + typed, QUrl::TolerantMode);
    const QString kind = url.scheme().toLower();
    if (kind != QLatin1String("http") && kind != QLatin1String("https"))
        return refuse(tr("Only web addresses (http or https) can be linked."));
    if (!url.isValid() || url.host().isEmpty())
        return refuse(tr("“%1” is not a web address.").arg(typed));
    return url;
}

QUrl HVNewLinkController::mailURLFromAddress(const QString& address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // Every character that could start a header or another part of the URL is encoded.
    url.setPath(QString::fromLatin1(QUrl::toPercentEncoding(address.trimmed(), "@")), QUrl::StrictMode);
    return url;
}

void HVNewLinkController::okButtonAction()
{
    if (hvDelegate_) {
        const int kind = tabView_->currentWidget()->property("identifier").toInt();
        std::optional<QUrl> url;
        if (kind == HVPDFLinkTypeURL) {
            QString reason;
            url = webURLFromText(tf_URL_->text(), &reason);
            if (!url) {
                errorLine_->setText(reason);
                errorLine_->setVisible(true);
                // Leaves before dismissSheet, so the typed text stays for correction.
                return;
            }
        } else if (kind == HVPDFLinkTypeMail) {
            url = mailURLFromAddress(tf_Email_->text());
        }
        // The factory returns the general annotation type; if the cast fails, nothing is handed
        // over and the sheet still closes.
        auto link = std::dynamic_pointer_cast<SKPDFAnnotationLink>(PDFAnnotation::create(QStringLiteral("Link"), {}));
        if (link) {
            link->setLinkType(HVPDFLinkType(kind));
            if (url)
                link->setURL(*url);
            else if (pdfView_ && pdfView_->document())
                if (const PDFPageRef page = pdfView_->document()->page(tf_PageNum_->value() - 1)) {
                    // bottom() is y plus height, which is the upper edge where PDF's y runs
                    // upwards. A box at the origin, 600 by 800, gives (0, 800), the page's top
                    // left corner.
                    const QRectF box = page->boundsForBox(kPDFDisplayBoxCropBox);
                    link->setDestination(PDFDestination(page, QPointF(box.left(), box.bottom())));
                }
            hvDelegate_->HVNewLinkControllerWillAddLink(this, link);
        }
    }
    dismissSheet();
}

void HVNewLinkController::cancelButtonAction()
{
    if (hvDelegate_)
        hvDelegate_->HVNewLinkControllerWillCancel(this);
    dismissSheet();
}
