// PDFSelection: the selected text with the formats it has on the page, for rich-text copies.
#include "PDFSelection.h"

#include "PDFPage.h"
#include "PDFPageTextInternal.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <utility>

namespace {

QTextCharFormat formatOf(const PDFPageText::Style& style)
{
    QTextCharFormat format;
    if (!style.family.isEmpty())
        format.setFontFamilies({style.family});
    if (style.size > 0)
        format.setFontPointSize(style.size);
    format.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style.italic);
    format.setForeground(style.color);
    return format;
}

} // namespace

std::unique_ptr<QTextDocument> PDFSelection::attributedString() const
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    bool first = true;
    for (const auto& entry : pages_) {
        const auto text = entry.page->textLayout();
        if (!text)
            continue;
        for (const PDFTextRange& range : entry.ranges) {
            if (!std::exchange(first, false))
                cursor.insertText(QStringLiteral("\n"));
            // Runs of one style at a time; breaks take the style of the text before them.
            int style = -1;
            QString run;
            auto flush = [&] {
                if (!run.isEmpty())
                    cursor.insertText(run, style >= 0 ? formatOf(text->styles[size_t(style)]) : QTextCharFormat());
                run.clear();
            };
            const int end = std::min(range.end(), text->size());
            for (int i = std::max(0, range.location); i < end; ++i) {
                const int s = text->chars[size_t(i)].style;
                if (s >= 0 && s != style) {
                    flush();
                    style = s;
                }
                run.append(text->text[i]);
            }
            flush();
        }
    }
    return document;
}
