/*
 * Gives stamp annotations their content, their drawing and their name in lists. The stamp's name
 * chooses the path: HVCustomImageStampName leads to a bitmap through picture(), while other names
 * lead to a PDF page through builtInArtworkPage(). drawInContextWithBox() and canFlatten() both
 * branch on that name, so a further kind of stamp has to be added to both.
 */
#include "SKPDFAnnotationStamp.h"

#include "HVModelAnnotations.h"
#include "HVStampArtwork.h"
#include "HVStampNode.h"
#include "SKPDFAnnotationShapes.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"

namespace {

// The node's image as one bitmap: its densest one, else drawn at twice its size.
QImage bitmapOf(const ScalableImage& image)
{
    // The widest bitmap counts as the densest: of widths 40, 80 and 120 the last is taken, and of
    // equal widths the first. A null image has width 0, so it never replaces anything.
    QImage best;
    for (const QImage& bitmap : image.representations())
        if (bitmap.width() > best.width())
            best = bitmap;
    return best.isNull() ? image.bitmap(2.0) : best;
}

} // namespace

// PDFAnnotationStamp is listed first among the bases, so the annotation is already constructed
// when HVAnnotation receives the reference to it.
SKPDFAnnotationStamp::SKPDFAnnotationStamp(const PDFAnnotation::Source& source)
    : PDFAnnotationStamp(source), HVAnnotation(static_cast<PDFAnnotation&>(*this))
{
}

std::shared_ptr<SKPDFAnnotationStamp> SKPDFAnnotationStamp::initWithBoundsStamp(const QRectF& bounds,
                                                                                const HVStampNode& stamp)
{
    auto annotation = HVCreateAnnotation<SKPDFAnnotationStamp>("Stamp", bounds);
    if (!annotation)
        return nullptr;
    annotation->setName(stamp.title());
    annotation->setContents(stamp.customPath());
    if (stamp.title() == HVCustomImageStampName)
        annotation->setImage(bitmapOf(stamp.image()));
    return annotation;
}

PDFPageRef SKPDFAnnotationStamp::builtInArtworkPage() const
{
    const QString name = this->name();
    const PDFDocumentRef doc = name == QLatin1String("SBDraft") ? HVStampArtwork::DocumentRef_Stamp_SBDraft()
                                                                : HVStampArtwork::DocumentRef_StampForKey(name);
    return doc && doc->pageCount() > 0 ? doc->page(0) : nullptr;
}

QImage SKPDFAnnotationStamp::picture() const
{
    if (name() != HVCustomImageStampName)
        return QImage();
    return image().isNull() ? appearanceImage() : image();
}

QString SKPDFAnnotationStamp::clearName() const
{
    QString text = name();
    if (text.isEmpty() || text == QLatin1String("(null)"))
        return QString();
    // The prefixes are tried in turn on what is left, case-sensitively, so a name starting "SBHV"
    // loses both. "#D" is replaced before the upper-casing, which also turns "Dynamic" into
    // capitals.
    for (const char* prefix : {"SH", "SB", "HV"})
        if (text.startsWith(QLatin1String(prefix)))
            text.remove(0, 2);
    return text.replace(QLatin1String("#D"), QLatin1String("Dynamic ")).toUpper();
}

bool SKPDFAnnotationStamp::canFlatten() const
{
    return name() == HVCustomImageStampName ? !picture().isNull() : builtInArtworkPage() != nullptr;
}

bool SKPDFAnnotationStamp::drawInContextWithBox(HVCanvas* canvas, PDFDisplayBox) const
{
    const QRectF b = bounds();
    // False tells the caller that nothing was drawn; an empty box leaves no area to fit artwork
    // into.
    if (!canvas || b.width() <= 0 || b.height() <= 0)
        return false;
    if (name() == HVCustomImageStampName) {
        const QImage image = picture();
        if (image.isNull())
            return false;
        canvas->drawImage(image, fittedRect(QSizeF(image.size()), b));
        return true;
    }
    const PDFPageRef page = builtInArtworkPage();
    const QRectF media = page ? page->boundsForBox(kPDFDisplayBoxMediaBox) : QRectF();
    if (media.isEmpty())
        return false;
    canvas->drawPage(page, fittedRect(media.size(), b));
    return true;
}

ScalableImage SKPDFAnnotationStamp::thumbnailImageWithSize(QSizeF) const
{
    return HVTintedImageNamed("tb_anno_stamp", color());
}

QList<HVRectObj> SKPDFAnnotationStamp::allResizeFlagRectsWithScale(double scale) const
{
    return cornerRectsWithScale(scale);
}
