/*
 * Turns annotations into the rows of a list: their text, picture, date line and height. The model
 * keeps the items in order beside a map from annotation to row, and both change together between
 * the begin and end calls. Its data() answers only the tooltip, because the delegate takes the
 * items straight from the model and paints them itself. Painting also checks the row's height and
 * posts a resize when it differs, so the measures in paint(), rowHeight() and
 * calculateSizeOfContent() depend on each other.
 */
#include "HVAnnotationListItem.h"
#include "foundation/ColorExtensions.h"

#include "model/HVAnnotation.h"
#include "model/SKPDFAnnotationFreeText.h"
#include "model/SKPDFAnnotationInk.h"
#include "model/SKPDFAnnotationMarkup.h"
#include "model/SKPDFAnnotationStamp.h"
#include "model/SKPDFPage.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFSelection.h"

#include <QApplication>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QTableView>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>
#include <cmath>

namespace {

QFont systemFont(double points)
{
    QFont font = QApplication::font();
    font.setPointSizeF(points);
    return font;
}

QString markupText(const PDFAnnotation& annotation)
{
    // Only SKPDFAnnotationMarkup is asked for the text it covers. Other annotations, or a missing
    // selection, give an empty string, for which attributedContents() returns null.
    const auto* markup = dynamic_cast<const SKPDFAnnotationMarkup*>(&annotation);
    const PDFSelectionRef selection = markup ? markup->selection() : nullptr;
    return selection ? selection->string() : QString();
}

bool isMarkupType(const QString& type)
{
    return type == QLatin1String("Highlight") || type == QLatin1String("StrikeOut") ||
           type == QLatin1String("Underline");
}

} // namespace

// The first case that fits wins. A stamp without a clear name falls through to its contents, while
// ink other than a signature shows its type whatever its contents are. Empty text, or "(null)" in
// any letter case, gives way to the type.
QString HVAnnotationListItem::contents() const
{
    const QString type = annotation_->type();
    QString text;
    if (const auto* stamp = dynamic_cast<const SKPDFAnnotationStamp*>(annotation_.get());
        stamp && !stamp->clearName().isEmpty())
        text = stamp->clearName();
    else if (type == QLatin1String("Ink") && annotation_->contents() == HVSignatureMarker)
        text = QStringLiteral("Signature");
    else if (type == QLatin1String("Ink"))
        text = type;
    else
        text = annotation_->contents();
    if (text.isEmpty() || text.toUpper() == QLatin1String("(NULL)"))
        return type;
    return text;
}

// Null means there is no styled text, and the tooltip, the measuring and the painting then use
// contents() instead.
std::shared_ptr<QTextDocument> HVAnnotationListItem::attributedContents() const
{
    const QString type = annotation_->type();
    QTextCharFormat format;
    format.setFont(systemFont(10));
    QString text;
    if (isMarkupType(type)) {
        text = markupText(*annotation_);
        const QColor color = annotation_->color();
        const auto* markup = dynamic_cast<const PDFAnnotationMarkup*>(annotation_.get());
        const int kind = markup ? markup->markupType() : 0;
        if (kind == kPDFMarkupTypeUnderline) {
            format.setFontUnderline(true);
            format.setUnderlineColor(color.isValid() ? color : QColor(Qt::red));
        } else if (kind == kPDFMarkupTypeStrikeOut) {
            format.setFontStrikeOut(true);
            // Qt draws a strike-through in the text colour; the line keeps the annotation's.
            format.setForeground(color.isValid() ? color : QColor(Qt::red));
        } else if (color.isValid()) {
            // Markup that is neither underline nor strike-out has its colour behind the text.
            // Without a valid colour it stays plain, whereas the two line kinds fall back to red.
            format.setBackground(color);
        }
    } else if (type == QLatin1String("FreeText") && !annotation_->contents().isEmpty()) {
        text = annotation_->contents();
        const auto* freeText = dynamic_cast<const PDFAnnotationFreeText*>(annotation_.get());
        const QColor color = freeText ? freeText->fontColor() : QColor();
        format.setForeground(color.isValid() ? color : QColor(Qt::black));
    }
    if (text.isEmpty())
        return nullptr;
    auto document = std::make_shared<QTextDocument>();
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WordWrap);
    document->setDefaultTextOption(wrapping);
    // Without a margin the text begins at the document's origin, which paint() moves to the corner
    // of the text area. The width to wrap at is set there too.
    document->setDocumentMargin(0);
    QTextCursor(document.get()).insertText(text, format);
    return document;
}

QImage HVAnnotationListItem::image(double devicePixelRatio) const
{
    const HVAnnotation* behaviour = HVAnnotationOf(annotation_);
    // The size asked for is that of the square paint() draws into; an annotation without
    // HVAnnotation behaviour leaves the square empty.
    const ScalableImage picture = behaviour ? behaviour->thumbnailImageWithSize(QSizeF(40, 40)) : ScalableImage();
    return picture.isNull() ? QImage() : picture.bitmap(devicePixelRatio);
}

QString HVAnnotationListItem::modificationDateString() const
{
    const QDateTime date = annotation_->modificationDate();
    // The C locale keeps the form the same for every user. The month is padded and the day is not,
    // as in "03/5, 2:07 PM".
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("yyyy/MM/d, h:mm AP")) : QString();
}

QString HVAnnotationListItem::authorDateLine() const
{
    const PDFPageRef page = annotation_->page();
    QString line = QStringLiteral("P%1").arg(page ? SKPDFPage::displayLabel(*page) : QString());
    const HVAnnotation* behaviour = HVAnnotationOf(annotation_);
    const QString author = behaviour ? behaviour->hvUserName().toLower() : annotation_->userName().toLower();
    // The author is already in lower case here, so this spelling is matched in any case. An
    // unknown author or date is left out with its comma, and the shortest line is the page alone,
    // as in "P3".
    if (!author.isEmpty() && author != QLatin1String("unkonwn"))
        line += QStringLiteral(", %1").arg(author);
    if (const QString date = modificationDateString(); !date.isEmpty())
        line += QStringLiteral(", %1").arg(date);
    return line;
}

QSizeF HVAnnotationListItem::calculateSizeOfContent(double width) const
{
    QString text;
    // The sizes must follow the ones drawn: 11 points for plain contents, 10 for the styled text
    // of attributedContents().
    QFont font = systemFont(11);
    if (const auto styled = attributedContents()) {
        text = styled->toPlainText();
        font = systemFont(10);
    } else {
        text = contents();
    }
    if (text.isEmpty())
        return {};
    // The great height leaves only the width to limit the text. The width is kept at 1 or more
    // because a narrow table can pass a negative one, and text taller than 120 is cut off when
    // painted.
    const QRectF measured = QFontMetricsF(font).boundingRect(QRectF(0, 0, std::max(1.0, width), 1e6),
                                                             Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    return {measured.width(), std::min(measured.height(), 120.0)};
}

void HVAnnotationListModel::handleTableViewData(std::vector<HVAnnotationListItemRef> items)
{
    beginResetModel();
    items_ = std::move(items);
    indexRows();
    endResetModel();
}

// Removing an item shifts the rows after it, so the map is rebuilt as a whole. It must run after
// every change to items_, before the views are told that the change is over.
void HVAnnotationListModel::indexRows()
{
    rows_.clear();
    for (size_t i = 0; i < items_.size(); ++i)
        rows_.emplace(items_[i]->annotation().get(), int(i));
}

int HVAnnotationListModel::rowOfAnnotation(const PDFAnnotationRef& annotation) const
{
    const auto found = rows_.find(annotation.get());
    return found == rows_.end() ? -1 : found->second;
}

// The row must exist, as nothing checks it here. The views are told before the item goes, as Qt's
// models require.
void HVAnnotationListModel::removeRow(int row)
{
    beginRemoveRows({}, row, row);
    items_.erase(items_.begin() + row);
    indexRows();
    endRemoveRows();
}

void HVAnnotationListModel::rowChanged(int row) { emit dataChanged(index(row, 0), index(row, 0)); }

int HVAnnotationListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(items_.size());
}

int HVAnnotationListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant HVAnnotationListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::ToolTipRole) {
        const auto& item = *items_[size_t(index.row())];
        const auto styled = item.attributedContents();
        return styled ? styled->toPlainText() : item.contents();
    }
    return {};
}

HVAnnotationCell::HVAnnotationCell(QTableView* table, HVAnnotationListModel* model)
    : QStyledItemDelegate(table), table_(table), model_(model)
{
}

int HVAnnotationCell::rowHeight(const HVAnnotationListItem& item, double width)
{
    // The 30 covers the insets of 4 above and below and the 18 kept for the author line, with 4 to
    // spare. A text 33.4 high gives 34 + 30 = 64, and the cap of 120 gives at most 150.
    return int(std::ceil(item.calculateSizeOfContent(width).height())) + 30;
}

void HVAnnotationCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.row() >= int(model_->items().size()))
        return;
    const HVAnnotationListItem& item = *model_->items()[size_t(index.row())];
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(option.rect, option.palette.color(QPalette::Highlight));
    const QRect rect = option.rect.adjusted(6, 4, -6, -4);
    const QImage picture = item.image(painter->device()->devicePixelRatioF());
    const QRect pictureRect(rect.left(), rect.top(), 40, 40);
    if (!picture.isNull())
        painter->drawImage(pictureRect, picture);
    // QRect::right() is the last pixel inside, so the text starts 53 from the row's left edge and
    // is 60 narrower than the row: 240 for a row of 300. The height check below subtracts the same
    // 60, so a change here needs one there.
    const QRect textRect(pictureRect.right() + 8, rect.top(), rect.right() - pictureRect.right() - 8, rect.height() - 18);
    // Dark grey and grey on a light list: the list's text colour taken part of the way to its
    // background, so they read on a dark palette too.
    const QPalette& palette = option.palette;
    const QColor textColor = selected ? palette.color(QPalette::HighlightedText)
                                      : ColorExtensions::blendedColorWithFractionOfColor(
                                            palette.color(QPalette::Text), 0.5, palette.color(QPalette::Base));
    const QColor lineColor = selected ? palette.color(QPalette::HighlightedText)
                                      : ColorExtensions::blendedColorWithFractionOfColor(
                                            palette.color(QPalette::Text), 0.63, palette.color(QPalette::Base));
    if (const auto styled = item.attributedContents()) {
        if (item.annotation()->type() == QLatin1String("FreeText")) {
            painter->setPen(lineColor);
            if (const QColor background = item.annotation()->color(); background.isValid())
                painter->fillRect(textRect, background);
            // An outline drawn with a pen reaches one pixel beyond the rectangle's size, hence one
            // less each way.
            painter->drawRect(textRect.adjusted(0, 0, -1, -1));
        }
        // The width must be set before drawing so that the lines wrap. Styled text keeps its own
        // colours even in a selected row.
        styled->setTextWidth(textRect.width());
        painter->save();
        painter->translate(textRect.topLeft());
        styled->drawContents(painter, QRectF(0, 0, textRect.width(), textRect.height()));
        painter->restore();
    } else {
        painter->setPen(textColor);
        painter->setFont(QFont(option.font.family(), 11));
        painter->drawText(textRect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, item.contents());
    }
    QFont small = option.font;
    small.setPointSizeF(9);
    painter->setFont(small);
    painter->setPen(lineColor);
    painter->drawText(QRect(textRect.left(), rect.bottom() - 14, textRect.width(), 14), Qt::AlignLeft | Qt::AlignVCenter,
                      item.authorDateLine());
    painter->restore();

    // Rows take their measured height once they are first drawn.
    const int row = index.row();
    // The viewport's width stands for the row's, which holds while the single column fills the
    // table.
    const int wanted = rowHeight(item, table_->viewport()->width() - 60);
    // The resize waits for the event loop, because changing the layout during painting would
    // disturb the paint in progress. With the table as context the call is dropped if the table is
    // destroyed first, and the row is checked again since rows may have gone meanwhile. Once the
    // heights agree, nothing more is posted.
    if (wanted != table_->rowHeight(row))
        QTimer::singleShot(0, table_, [table = table_, row, wanted] {
            if (row < table->model()->rowCount())
                table->verticalHeader()->resizeSection(row, wanted);
        });
}
