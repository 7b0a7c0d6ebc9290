#include "PDFAnnotationKinds.h"

#include "PDFAnnotationInternal.h"

QString PDFAnnotationStamp::name() const
{
    return annot::nameForKey(object(), "Name");
}

void PDFAnnotationStamp::setName(const QString& name)
{
    if (name == this->name())
        return;
    if (name.isEmpty())
        annot::removeKey(object(), "Name");
    else
        annot::putName(object(), "Name", name.toUtf8());
    didChange();
}

void PDFAnnotationStamp::setImage(const QImage& image)
{
    image_ = image;
    didChange();
}

std::optional<PDFAppearance> PDFAnnotationStamp::ownAppearance() const
{
    const QRectF b = bounds();
    if (image_.isNull() || b.isEmpty())
        return std::nullopt;
    // The picture keeps its proportions, fitted into the bounds and centred.
    const double w = image_.width(), h = image_.height();
    const double r = qMax(w / b.width(), h / b.height());
    const QSizeF size(w / r, h / r);
    const QPointF origin = b.topLeft() + QPointF(b.width() - size.width(), b.height() - size.height()) * 0.5;
    PDFAppearance appearance;
    appearance.bbox = b;
    appearance.content = QStringLiteral("q %1 0 0 %2 %3 %4 cm /Im0 Do Q\n")
                             .arg(size.width(), 0, 'f', 4)
                             .arg(size.height(), 0, 'f', 4)
                             .arg(origin.x(), 0, 'f', 4)
                             .arg(origin.y(), 0, 'f', 4)
                             .toLatin1();
    appearance.images.insert("Im0", image_);
    return appearance;
}
