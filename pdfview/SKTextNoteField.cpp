/*
 * Paints a note field in two layers: the cell draws background, border and focus frame, then
 * QLineEdit draws the text on top. The cell's setters ask the field for a repaint, and the next
 * paint event reads the new values. The line edit's own frame and base colour are switched off so
 * that they don't cover the cell's drawing.
 */
#include "SKTextNoteField.h"

#include <QPainter>
#include <QPainterPath>

void SKTextNoteFieldCell::setScaleFactor(double scale)
{
    scaleFactor_ = scale;
    update();
}

void SKTextNoteFieldCell::setLineWidth(double width)
{
    lineWidth_ = width;
    update();
}

void SKTextNoteFieldCell::setDashPattern(const QVector<double>& pattern)
{
    if (pattern == dashPattern_)
        return;
    dashPattern_ = pattern;
    update();
}

void SKTextNoteFieldCell::setBackgroundColor(const QColor& color)
{
    backgroundColor_ = color;
    update();
}

void SKTextNoteFieldCell::update() const
{
    // A cell may stand without a widget; its setters then just store the value.
    if (controlView_)
        controlView_->update();
}

void SKTextNoteFieldCell::drawWithFrameInView(QPainter& painter, const QRectF& frame, const QWidget* view) const
{
    painter.save();
    painter.fillRect(frame, backgroundColor_);
    // In the painter's units: a line width of 2 at scale 2 gives 1.
    const double width = lineWidth_ / scaleFactor_;
    if (width > 0) {
        // A stroke lies half on each side of its path. Moving the path in by half the width keeps
        // the whole border inside the frame: with width 2, a frame from 0 to 100 gets a path from
        // 1 to 99.
        const QRectF inset = frame.adjusted(width / 2, width / 2, -width / 2, -width / 2);
        QPen pen(Qt::black, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        QPainterPath path;
        if (dashPattern_.isEmpty()) {
            path.addRect(inset);
        } else {
            // QPen dashes are in pen widths.
            QVector<qreal> dashes;
            // With line width 2, scale 2 and a dash of 4, the pen is 1 wide and the dash 4 / 2 / 1
            // = 2 pen widths. The division relies on the width being above 0.
            for (double length : dashPattern_)
                dashes.append(length / scaleFactor_ / width);
            pen.setDashPattern(dashes);
            // From the lower left corner on screen, as the dashes run in a page.
            path.moveTo(inset.bottomLeft());
            path.lineTo(inset.bottomRight());
            path.lineTo(inset.topRight());
            path.lineTo(inset.topLeft());
            path.closeSubpath();
        }
        painter.strokePath(path, pen);
    }
    const bool focused = view && view->hasFocus();
    const QColor focus = view ? view->palette().color(focused ? QPalette::Active : QPalette::Disabled,
                                                      focused ? QPalette::Highlight : QPalette::Text)
                              : QColor(Qt::gray);
    // Drawn after the border, so it covers the border's outer edge. The side strips leave out the
    // corners, which would otherwise be filled twice and show with a translucent colour.
    const double f = 1 / scaleFactor_;
    painter.fillRect(QRectF(frame.left(), frame.top(), frame.width(), f), focus);
    painter.fillRect(QRectF(frame.left(), frame.bottom() - f, frame.width(), f), focus);
    painter.fillRect(QRectF(frame.left(), frame.top() + f, f, frame.height() - 2 * f), focus);
    painter.fillRect(QRectF(frame.right() - f, frame.top() + f, f, frame.height() - 2 * f), focus);
    painter.restore();
}

SKTextNoteField::SKTextNoteField(QWidget* parent) : QLineEdit(parent), cell_(this)
{
    // Qt no longer clears the field before painting, so paintEvent() has to fill every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFrame(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent); // the cell draws the background
    setPalette(palette);
}

void SKTextNoteField::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        // White lies under the cell's background, so a translucent colour blends with white. The
        // block ends this painter before QLineEdit opens its own on the same widget.
        painter.fillRect(rect(), Qt::white);
        cell_.drawWithFrameInView(painter, rect(), this);
    }
    QLineEdit::paintEvent(event); // the text
}
