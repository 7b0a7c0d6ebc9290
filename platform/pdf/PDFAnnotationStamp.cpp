/*
 * Gives a stamp its look from a picture, from another page's content or, with neither, from its
 * name. The setters only store the source and report the change; ownAppearance() later turns it
 * into a content stream that paints one named resource, fitted into the bounds. A picture is tried
 * before artwork, and no appearance is returned when there is nothing to draw. The picture and
 * page live in the object only, so a stamp read from a file gets its picture back through
 * appearanceImage(), which looks in the stored appearance.
 */
#include "PDFAnnotationKinds.h"

#include "PDFAnnotationInternal.h"
#include "PDFPageImages.h"
#include "PDFPage.h"

namespace {

// Scales by a and d, moves by e and f, and paints the resource between q and Q so the matrix
// doesn't leak out. Fixed notation is needed because PDF numbers have no exponent form.
QByteArray placement(double a, double d, double e, double f, const char* name)
{
    return QStringLiteral("q %1 0 0 %2 %3 %4 cm /%5 Do Q\n")
        .arg(a, 0, 'f', 6)
        .arg(d, 0, 'f', 6)
        .arg(e, 0, 'f', 4)
        .arg(f, 0, 'f', 4)
        .arg(QLatin1String(name))
        .toLatin1();
}

} // namespace

// The larger ratio belongs to the limiting side. A 200 by 100 picture in a 100 by 100 box at (0,
// 0) gives r = 2 and is drawn 100 by 50 at (0, 25). Neither size nor bounds may be empty, since
// both end up as divisors.
QRectF PDFAnnotationStamp::fittedRect(const QSizeF& size, const QRectF& bounds)
{
    const double r = qMax(size.width() / bounds.width(), size.height() / bounds.height());
    const QSizeF drawn(size.width() / r, size.height() / r);
    return QRectF(bounds.topLeft() + QPointF(bounds.width() - drawn.width(), bounds.height() - drawn.height()) * 0.5,
                  drawn);
}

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

void PDFAnnotationStamp::setArtworkPage(const PDFPageRef& page)
{
    artwork_ = page;
    didChange();
}

QImage PDFAnnotationStamp::appearanceImage() const
{
    fz_context* c = fz::ctx();
    pdf_obj* const dict = object();
    pdf_obj* form = nullptr;
    fz::attempt([&] { form = pdf_dict_get(c, pdf_dict_get(c, dict, PDF_NAME(AP)), PDF_NAME(N)); });
    // /N can also be a dictionary of states instead of a stream; that, like a missing appearance,
    // gives a null image.
    if (!pdf_is_stream(c, form))
        return QImage();
    const auto images = PDFImagesOfResources(form);
    if (images)
        for (const PDFPageImage& image : *images)
            if (!image.image.isNull())
                return image.image;
    return QImage();
}

std::optional<PDFAppearance> PDFAnnotationStamp::ownAppearance() const
{
    const QRectF b = bounds();
    // Returning here also keeps fittedRect from dividing by a zero width or height.
    if (b.isEmpty())
        return std::nullopt;
    PDFAppearance appearance;
    appearance.bbox = b;
    if (!image_.isNull()) {
        // An image XObject fills the unit square.
        const QRectF r = fittedRect(QSizeF(image_.width(), image_.height()), b);
        appearance.content = placement(r.width(), r.height(), r.x(), r.y(), "Im0");
        appearance.images.insert("Im0", image_);
        return appearance;
    }
    const QRectF media = artwork_ ? artwork_->boundsForBox(kPDFDisplayBoxMediaBox) : QRectF();
    if (media.isEmpty())
        return std::nullopt;
    // The page's form draws in the page's user space: its media box maps onto the target.
    const QRectF r = fittedRect(media.size(), b);
    // One scale serves both axes because fittedRect keeps proportions. A media box at (10, 20) of
    // 200 by 400 in bounds (0, 0, 100, 200) gives s = 0.5 and offsets -5 and -10, so its corner
    // lands on (0, 0).
    const double s = r.width() / media.width();
    appearance.content = placement(s, s, r.x() - media.x() * s, r.y() - media.y() * s, "Fm0");
    appearance.pages.insert("Fm0", artwork_);
    return appearance;
}
