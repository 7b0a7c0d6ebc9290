/*
 * Adds or removes palette-based foreground colours in the runs of a rich text document, and turns
 * its plain text into an XML string. Each in-place operation gives recolorRuns a rule that decides
 * run by run, and reports whether it changed anything. The shared-pointer variants pass the same
 * operations through onCopy, which uses that report to choose between the copy and the original.
 */
#include "foundation/AttributedStringExtensions.h"

#include "foundation/StringExtensions.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <optional>

namespace {

QColor textColor() { return QGuiApplication::palette().color(QPalette::Text); }
QColor controlTextColor() { return QGuiApplication::palette().color(QPalette::ButtonText); }

// Calls change with each run's colour (none when the run has none); a run whose answer is
// a value gets that colour, an invalid colour removing it. Answers whether any run changed.
bool recolorRuns(QTextDocument& text, const std::function<std::optional<QColor>(std::optional<QColor>)>& change)
{
    struct Run {
        int start, length;
        QColor color;
    };
    // Changes are collected first because setting formats can merge or split fragments under the
    // iterator. The stored positions stay valid, since recolouring leaves the text length alone.
    std::vector<Run> runs;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            std::optional<QColor> current;
            // Without this test a run with no colour would look black, as foreground() then
            // returns a default brush.
            if (format.hasProperty(QTextFormat::ForegroundBrush))
                current = format.foreground().color();
            if (const std::optional<QColor> next = change(current))
                runs.push_back({fragment.position(), fragment.length(), *next});
        }
    QTextCursor cursor(&text);
    for (const Run& run : runs) {
        cursor.setPosition(run.start);
        cursor.setPosition(run.start + run.length, QTextCursor::KeepAnchor);
        // With the cursor's position at the run's end, charFormat() reads the run's own last
        // character.
        QTextCharFormat format = cursor.charFormat();
        if (run.color.isValid())
            format.setForeground(run.color);
        else
            format.clearForeground();
        // Replaces the whole format rather than merging it, since a merge could not take the
        // foreground away.
        cursor.setCharFormat(format);
    }
    return !runs.empty();
}

// The caller's document is never modified. A null pointer comes back as null, and if the operation
// changes nothing the original pointer is returned and the clone dropped.
std::shared_ptr<QTextDocument> onCopy(const std::shared_ptr<QTextDocument>& text, bool (*operation)(QTextDocument&))
{
    if (!text)
        return text;
    std::shared_ptr<QTextDocument> copy(text->clone());
    return operation(*copy) ? copy : text;
}

} // namespace

bool AttributedStringExtensions::addTextColorAttribute(QTextDocument& text)
{
    return recolorRuns(text, [](std::optional<QColor> color) -> std::optional<QColor> {
        if (color)
            return std::nullopt;
        return textColor();
    });
}

bool AttributedStringExtensions::removeTextColorAttribute(QTextDocument& text)
{
    return recolorRuns(text, [](std::optional<QColor> color) -> std::optional<QColor> {
        // An invalid colour asks recolorRuns to clear the foreground, whereas nullopt leaves the
        // run alone. Runs in other colours are kept.
        if (color && *color == textColor())
            return QColor();
        return std::nullopt;
    });
}

bool AttributedStringExtensions::addControlTextColorAttribute(QTextDocument& text)
{
    return recolorRuns(text, [](std::optional<QColor> color) -> std::optional<QColor> {
        // If both palette colours are black, a black run is left alone, so the operation doesn't
        // report a change that makes no difference.
        if (!color || (*color == textColor() && textColor() != controlTextColor()))
            return controlTextColor();
        return std::nullopt;
    });
}

std::shared_ptr<QTextDocument>
AttributedStringExtensions::attributedStringByAddingTextColorAttribute(const std::shared_ptr<QTextDocument>& text)
{
    return onCopy(text, addTextColorAttribute);
}

std::shared_ptr<QTextDocument>
AttributedStringExtensions::attributedStringByRemovingTextColorAttribute(const std::shared_ptr<QTextDocument>& text)
{
    return onCopy(text, removeTextColorAttribute);
}

std::shared_ptr<QTextDocument>
AttributedStringExtensions::attributedStringByAddingControlTextColorAttribute(const std::shared_ptr<QTextDocument>& text)
{
    return onCopy(text, addControlTextColorAttribute);
}

QString AttributedStringExtensions::xmlString(const QTextDocument& text)
{
    return StringExtensions::xmlString(text.toPlainText());
}
