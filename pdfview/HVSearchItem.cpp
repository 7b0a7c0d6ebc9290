/*
 * Derives what a result row shows from the found selection: context text, page number and row
 * size. The size is measured on the same document that contents() hands out, so both share one
 * cached text.
 */
#include "HVSearchItem.h"

#include "model/PDFSelectionExtensions.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFSelection.h"

#include <QTextDocument>
#include <algorithm>

HVSearchItem::~HVSearchItem() = default;

std::shared_ptr<QTextDocument> HVSearchItem::contents() const
{
    if (!contentsMade_ && selection_) {
        // Set before the text is looked at, so an empty result is not built again at every call.
        contentsMade_ = true;
        auto text = PDFSelectionExtensions::contextString(*selection_);
        if (text && !text->isEmpty())
            contents_ = std::move(text);
    }
    return contents_;
}

int HVSearchItem::pageIndex() const
{
    // A first page with zero-based index 4 gives 5, which leaves 0 free to mean no page.
    const auto pages = selection_ ? selection_->pages() : std::vector<PDFPageRef>();
    return pages.empty() ? 0 : pages.front()->pageIndex() + 1;
}

QSizeF HVSearchItem::sizeOfContent() const
{
    if (size_.width() < 0) {
        size_ = QSizeF();
        if (const auto text = contents()) {
            // The height depends on the wrap width, so the width is set first; a text 350 high
            // then gives a row of 200.
            text->setTextWidth(210);
            const QSizeF measured = text->size();
            size_ = QSizeF(measured.width(), std::min(measured.height(), 200.0));
        }
    }
    return size_;
}
