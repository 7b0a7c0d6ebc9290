/*
 * Finds, opens and caches the PDF artwork of the stamps. The list HV_STAMP_ARTWORK is expanded
 * three times here, into the accessors, the list of names and the lookup by name, so that the
 * three stay in step. The accessors share one cached document per slot, while
 * StampImageForResource() opens a document of its own at each call. Both ways end in
 * openArtwork(), which applies the artwork password.
 */
#include "model/HVStampArtwork.h"

#include "foundation/HVUtilities.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"

#include <QFile>
#include <QPainter>

namespace {

QString& password()
{
    // Made at the first call, so it is ready even if another static object asks for it during
    // start-up.
    static QString value;
    return value;
}

PDFDocumentRef fillSlot(PDFDocumentRef& slot, const QString& name)
{
    // A filled slot is not opened again, even if its document stayed locked, so the password must
    // be set before the first request.
    if (!slot) {
        const QString path = HVStampArtwork::StampPathForResource(name);
        if (!path.isEmpty())
            slot = HVStampArtwork::openArtwork(path);
    }
    return slot;
}

} // namespace

// Each expansion has its own static document. Slot and name are separate because a name such as
// "#DApproved" cannot be part of an identifier.
#define HV_DEFINE_STAMP_SLOT(slot, name)                                                                             \
    PDFDocumentRef HVStampArtwork::DocumentRef_Stamp_##slot()                                                        \
    {                                                                                                                \
        static PDFDocumentRef document;                                                                              \
        return fillSlot(document, QStringLiteral(name));                                                             \
    }
HV_STAMP_ARTWORK(HV_DEFINE_STAMP_SLOT)
#undef HV_DEFINE_STAMP_SLOT

const QStringList& HVStampArtwork::builtInStampNames()
{
    // Built once from the 28 entries of the list, less "SBDraft", which the lookup below leaves
    // out as well.
    static const QStringList names = [] {
        QStringList list;
#define HV_LIST_STAMP_NAME(slot, name) list << QStringLiteral(name);
        HV_STAMP_ARTWORK(HV_LIST_STAMP_NAME)
#undef HV_LIST_STAMP_NAME
        list.removeOne(QStringLiteral("SBDraft"));
        return list;
    }();
    return names;
}

PDFDocumentRef HVStampArtwork::DocumentRef_StampForKey(const QString& name)
{
// Becomes one test per entry. Only the accessor of the matching name runs, so no other artwork is
// opened.
#define HV_LOOK_UP_STAMP(slot, key)                                                                                  \
    if (name == QLatin1String(key) && name != QLatin1String("SBDraft"))                                             \
        return DocumentRef_Stamp_##slot();
    HV_STAMP_ARTWORK(HV_LOOK_UP_STAMP)
#undef HV_LOOK_UP_STAMP
    return nullptr;
}

QString HVStampArtwork::StampPathForResource(const QString& name)
{
    if (name.isEmpty())
        return QString();
    return HVUtilities::PathInBundleFilePathInBundle(QStringLiteral("HVPDFAnnotationStamp"), name + ".pdf");
}

ScalableImage HVStampArtwork::StampImageForResource(const QString& name)
{
    const QString path = StampPathForResource(name);
    // Any name with a file works here, "SBDraft" included, as the lookup by key is not used.
    const PDFDocumentRef doc = path.isEmpty() ? nullptr : openArtwork(path);
    const PDFPageRef page = doc && doc->pageCount() > 0 ? doc->page(0) : nullptr;
    if (!page)
        return {};
    // Drawn at the density asked for; the handler keeps the document alive.
    return ScalableImage(page->displaySizeForBox(kPDFDisplayBoxMediaBox),
                         [doc, page](QPainter& painter, const QRectF& rect) {
                             // A page 200 points wide, drawn 100 wide at 2 pixels per point, is
                             // rendered at scale 1.
                             const double scale = ScalableImage::pixelsPerPoint(painter) * rect.width()
                                 / page->displaySizeForBox(kPDFDisplayBoxMediaBox).width();
                             // The painter is y-up; the rendered page is a y-down image.
                             painter.save();
                             // Together with the scale this maps y to top + bottom - y, which
                             // mirrors the rectangle onto itself: between 20 and 70, the edge at
                             // 20 goes to 70.
                             painter.translate(0, rect.top() + rect.bottom());
                             painter.scale(1, -1);
                             painter.drawImage(rect, page->render(scale, kPDFDisplayBoxMediaBox));
                             painter.restore();
                             return true;
                         });
}

QString HVStampArtwork::artworkPassword()
{
    return password();
}

void HVStampArtwork::setArtworkPassword(const QString& value)
{
    password() = value;
}

PDFDocumentRef HVStampArtwork::openArtwork(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // Read whole into memory, so the file can close when this function returns.
    PDFDocumentRef doc = PDFDocument::openData(file.readAll());
    if (doc && doc->isLocked())
        doc->unlockWithPassword(password()); // the outcome is the document's locked state
    // A document that could not be unlocked is still returned, so a caller that needs its content
    // must look at isLocked().
    return doc;
}
