#pragma once
// A font together with a text alignment: the PDF view's font for new free-text
// annotations, shown and edited by the inspector and the font picker.

#include <QFont>
#include <QTextCharFormat>

class HVFontWellItem {
public:
    HVFontWellItem() = default;
    // initWithSelectedFont:alignment:
    HVFontWellItem(const QFont& font, qint64 alignment) : font_(font), alignment_(alignment) {}

    // The stored free-text font (the system font of 12 points by default) and alignment
    // (0 by default), each stored when absent.
    static HVFontWellItem defaultFontItem();
    static QFont storedFont();       // the stored font, stored when absent
    static qint64 storedAlignment(); // the stored alignment, stored when absent
    static QFont systemFont();       // the system font of 12 points

    // The font as text attributes (family, size, weight, style), for the inspector.
    QTextCharFormat fontAttributes() const
    {
        QTextCharFormat format;
        format.setFont(font_);
        return format;
    }

    QFont font() const { return font_; }
    void setFont(const QFont& font) { font_ = font; }
    // The stored alignment values: 0 left, 1 right, 2 centre, 3 justified, 4 natural.
    qint64 alignment() const { return alignment_; }
    void setAlignment(qint64 alignment) { alignment_ = alignment; }

    bool operator==(const HVFontWellItem&) const = default;

private:
    QFont font_;
    qint64 alignment_ = 0;
};
