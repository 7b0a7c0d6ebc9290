#pragma once
// One page of a PDFDocument: boxes, rotation, label, drawing, text and annotations, all
// in the page's own PDF user space (points, y up).

#include "PDFTypes.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTransform>
#include <optional>
#include <utility>
#include <vector>

struct pdf_annot;
struct pdf_page;
struct pdf_obj;
struct PDFPageText;

// How render() draws: anti-aliasing of shapes and text, and smoothing of scaled images.
struct PDFRenderOptions {
    bool antiAlias = true;
    bool interpolateImages = true;
};

class PDFPage : public std::enable_shared_from_this<PDFPage> {
public:
    // What a page object is made from: its document, its page dictionary and its index in
    // the file as opened. Only the document makes one, and hands it to its page maker.
    class Source {
    private:
        friend class PDFDocument;
        friend class PDFPage;
        Source(PDFDocumentRef document, pdf_obj* object, int originalIndex)
            : document_(std::move(document)), object_(object), originalIndex_(originalIndex)
        {
        }
        PDFDocumentRef document_;
        pdf_obj* object_;
        int originalIndex_;
    };
    // Public so that a subclass can be made with std::make_shared by a document's maker.
    explicit PDFPage(const Source& source);
    virtual ~PDFPage();

    PDFDocumentRef document() const { return document_.lock(); }
    int pageIndex() const; // -1 when the page is not in a document
    QString label() const; // the page label, or the page number as text

    // Boxes in user space, inherited attributes included; a missing crop box is the media
    // box, missing bleed, trim and art boxes are the crop box; all clipped to the media box.
    QRectF boundsForBox(PDFDisplayBox box) const;
    virtual void setBoundsForBox(const QRectF& bounds, PDFDisplayBox box);
    int rotation() const; // 0, 90, 180 or 270
    void setRotation(int degrees);
    // Maps user space to the box's displayed space: origin at the box's minimum corner,
    // rotated by the page's rotation, y still up, in points.
    QTransform transformForBox(PDFDisplayBox box) const;
    // The displayed size of the box: width and height swapped for 90 and 270 degrees.
    QSizeF displaySizeForBox(PDFDisplayBox box) const;

    // Draws the box at `scale` pixels per point, rotated as displayed, on white.
    QImage render(double scale, PDFDisplayBox box = kPDFDisplayBoxCropBox, bool annotations = true,
                  const PDFRenderOptions& options = {}) const;

    // Text (PDFPageText.cpp). The selections are never null; they are empty where there
    // is no text.
    QString string() const;                   // the page's text in reading order
    int numberOfCharacters() const;
    QRectF characterBoundsAtIndex(int index) const;
    int characterIndexAtPoint(const QPointF& point) const; // -1 when no character is there
    std::shared_ptr<PDFSelection> selectionForRect(const QRectF& rect) const;
    std::shared_ptr<PDFSelection> selectionFromPointToPoint(const QPointF& from, const QPointF& to) const;
    std::shared_ptr<PDFSelection> selectionForRange(int start, int length) const;
    std::shared_ptr<PDFSelection> selectionForWordAtPoint(const QPointF& point) const;
    std::shared_ptr<PDFSelection> selectionForLineAtPoint(const QPointF& point) const;

    // Annotations (PDFPageAnnotations.cpp). Links are included; form widgets too.
    std::vector<PDFAnnotationRef> annotations();
    virtual void addAnnotation(const PDFAnnotationRef& annotation);    // attaches a detached annotation
    virtual void removeAnnotation(const PDFAnnotationRef& annotation); // detaches it; it stays usable
    PDFAnnotationRef annotationAtPoint(const QPointF& point);  // the topmost one, or null
    // Places the appearance of each given annotation of this page into the page's content,
    // in the given order (the last ends on top), and removes it (with its pop-up) from the
    // page. Annotations of other pages, without an appearance stream, or hidden are left
    // alone. False with a message when the page could not be changed; the page is then as it
    // was (PDFPageFlatten.cpp).
    bool flattenAnnotations(const std::vector<PDFAnnotationRef>& annotations, QString* error = nullptr);

    // A one-page PDF of the page as it is now, with its annotations but without links and
    // form fields (they belong to the document); empty on failure (PDFDocumentPages.cpp).
    QByteArray dataRepresentation() const;

    // Has this page been changed since opening (annotations, boxes, rotation)? Renderers
    // that read their own copy of the file must draw changed pages from this document.
    // Once the document was written over its own file every page counts as changed.
    bool isChanged() const { return changed_; }
    void markChanged();
    // The page's index in the file as it was opened, -1 for pages added since.
    int originalIndex() const { return originalIndex_; }

    // Internal to the engine.
    pdf_page* pdf() const;
    // MuPDF's update of an annotation of the loaded page (it may redraw the others too);
    // true when its appearance changed.
    bool updateAnnotation(pdf_annot* annotation) const;
    // The page's characters with their layout, made on first use, dropped when the page
    // changes and kept by the most recently read pages only (PDFPageText.cpp).
    std::shared_ptr<const PDFPageText> textLayout() const;
    // Keeps the page's text, read elsewhere (off the main thread) from the page as it is:
    // string() and numberOfCharacters() then need no layout (PDFPageText.cpp).
    void keepString(const QString& text) const;
    bool hasString() const { return string_.has_value(); }
    pdf_obj* object() const { return obj_; }

private:
    friend class PDFDocument;
    friend class PDFAnnotation;
    void rebind(const PDFDocumentRef& document, pdf_obj* object);
    void dropLoadedPage() const;
    // The dictionaries the page lists, in order; the annotations handed out are given the
    // document's dictionary for their object number first (PDFPageAnnotations.cpp).
    std::vector<pdf_obj*> followListedDictionaries() const;

    std::weak_ptr<PDFDocument> document_;
    PDFDocumentRef ownDocument_; // a blank page's own document; the destructor drops obj_ first
    pdf_obj* obj_ = nullptr;               // the page dictionary, kept while the page lives
    mutable pdf_page* page_ = nullptr;     // loaded on first use
    int originalIndex_ = -1;
    bool changed_ = false;
    mutable std::vector<PDFAnnotationRef> annotations_; // the objects handed out, by identity
    mutable bool annotationsLoaded_ = false;
    mutable std::shared_ptr<const PDFPageText> text_;
    mutable std::optional<QString> string_; // the text alone, kept for every page once read
};
