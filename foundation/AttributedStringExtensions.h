#pragma once

#include <QString>

#include <memory>

class QTextDocument;

// Text colours of rich text. The text colour is the palette's text colour, the control text
// colour its button text colour.
namespace AttributedStringExtensions {

// Each answers whether it changed anything.
// Runs without a colour get the text colour.
bool addTextColorAttribute(QTextDocument& text);
// Runs in the text colour lose their colour.
bool removeTextColorAttribute(QTextDocument& text);
// Runs without a colour or in the text colour get the control text colour.
bool addControlTextColorAttribute(QTextDocument& text);

// The same on a copy; the text itself when nothing changes.
std::shared_ptr<QTextDocument> attributedStringByAddingTextColorAttribute(const std::shared_ptr<QTextDocument>& text);
std::shared_ptr<QTextDocument> attributedStringByRemovingTextColorAttribute(const std::shared_ptr<QTextDocument>& text);
std::shared_ptr<QTextDocument>
attributedStringByAddingControlTextColorAttribute(const std::shared_ptr<QTextDocument>& text);

// The plain text escaped for XML.
QString xmlString(const QTextDocument& text);

} // namespace AttributedStringExtensions
