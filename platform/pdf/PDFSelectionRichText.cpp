// PDFSelection: the selected text with the formats it has on the page, for rich-text copies.
// The HTML is written directly, a paragraph per line, a span per run of one style, so that
// long selections cost little beyond laying out their pages' text.
#include "PDFSelection.h"

#include "PDFPage.h"
#include "PDFPageTextInternal.h"

#include <QTextDocument>

namespace {

QString styleOf(const PDFPageText::Style& style)
{
    QString css;
    if (!style.family.isEmpty())
        css += QStringLiteral("font-family:'%1';").arg(QString(style.family).replace('\'', "\\'").toHtmlEscaped());
    if (style.size > 0)
        css += QStringLiteral("font-size:%1pt;").arg(style.size);
    css += style.bold ? QStringLiteral("font-weight:700;") : QStringLiteral("font-weight:400;");
    css += style.italic ? QStringLiteral("font-style:italic;") : QStringLiteral("font-style:normal;");
    css += QStringLiteral("color:%1;").arg(style.color.name());
    return css;
}

// White space kept as it is on the page; nothing between the paragraphs.
const QString kParagraph = QStringLiteral("<p style=\"margin:0; white-space:pre-wrap;\">");
const QString kParagraphEnd = QStringLiteral("</p>");

} // namespace

QString PDFSelection::htmlForPage(const PDFPageRef& page) const
{
    const PageRanges* entry = rangesFor(page.get());
    const auto text = entry ? page->textLayout() : nullptr;
    if (!text)
        return QString();
    QString html;
    for (const PDFTextRange& range : entry->ranges) {
        html += kParagraph;
        // Runs of one style at a time; breaks end the paragraph and take no style.
        int style = -1;
        QString run;
        auto flush = [&] {
            if (run.isEmpty())
                return;
            if (style >= 0)
                html += QStringLiteral("<span style=\"%1\">%2</span>").arg(styleOf(text->styles[size_t(style)]),
                                                                          run.toHtmlEscaped());
            else
                html += run.toHtmlEscaped();
            run.clear();
        };
        const int end = std::min(range.end(), text->size());
        for (int i = std::max(0, range.location); i < end; ++i) {
            if (text->text[i] == QLatin1Char('\n')) {
                flush();
                html += kParagraphEnd + kParagraph;
                continue;
            }
            const int s = text->chars[size_t(i)].style;
            if (s >= 0 && s != style) {
                flush();
                style = s;
            }
            run.append(text->text[i]);
        }
        flush();
        html += kParagraphEnd;
    }
    return html;
}

QString PDFSelection::htmlWithBody(const QString& body)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>") + body +
           QStringLiteral("</body></html>");
}

QString PDFSelection::html() const
{
    QString body;
    for (const auto& entry : pages_)
        body += htmlForPage(entry.page);
    return htmlWithBody(body);
}

std::unique_ptr<QTextDocument> PDFSelection::attributedString() const
{
    auto document = std::make_unique<QTextDocument>();
    document->setHtml(html());
    return document;
}
