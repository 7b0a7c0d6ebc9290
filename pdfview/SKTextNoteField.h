#pragma once
// A one-line text field over a page that draws its border in page units: the border width
// and dashes are divided by the page's zoom, so they keep their size relative to the page.

#include <QColor>
#include <QLineEdit>
#include <QVector>

class QPainter;

class SKTextNoteFieldCell {
public:
    explicit SKTextNoteFieldCell(QWidget* controlView = nullptr) : controlView_(controlView) {}

    // The zoom of the page the field lies on.
    double scaleFactor() const { return scaleFactor_; }
    void setScaleFactor(double scale);
    // The border's width and dash pattern in page units; no border at width 0.
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);
    const QVector<double>& dashPattern() const { return dashPattern_; }
    void setDashPattern(const QVector<double>& pattern);
    QColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor& color);

    // The background, the border, and a frame 1 / zoom wide along `frame` in the highlight
    // colour while the field has focus (else the disabled text colour).
    void drawWithFrameInView(QPainter& painter, const QRectF& frame, const QWidget* view) const;

private:
    void update() const;

    QWidget* controlView_;
    double scaleFactor_ = 1.0;
    double lineWidth_ = 0.0;
    QVector<double> dashPattern_;
    QColor backgroundColor_ = Qt::white;
};

class SKTextNoteField : public QLineEdit {
    Q_OBJECT
public:
    explicit SKTextNoteField(QWidget* parent = nullptr);
    SKTextNoteFieldCell& cell() { return cell_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SKTextNoteFieldCell cell_;
};
