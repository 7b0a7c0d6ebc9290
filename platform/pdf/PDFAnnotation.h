#pragma once
// An annotation of a PDF page. The object wraps the annotation's dictionary: every
// property is read from and written to it, whether the annotation is on a page or
// detached. A new annotation is made detached and placed with PDFPage::addAnnotation; an
// annotation removed from its page keeps its dictionary, so adding it again (to the same
// or another page of the same document) brings back the same object with the same
// properties. Geometry is the page's user space (points, y up).

#include "PDFBorder.h"
#include "PDFTypes.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QImage>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

struct pdf_obj;
class PDFAnnotationPopup;

// Content that an annotation shows: PDF content operators in the page's user space,
// the rectangle they draw in, and the resources they use by name: images ("/Name Do"),
// graphics states ("/Name gs"), axial shadings ("/Name sh") and fonts ("/Name size Tf").
// the rectangle they draw in, and what they paint by name ("/Name Do"): images, and pages
// of any document drawn as forms in their own user space (clipped to their media box).
struct PDFAppearance {
    struct GraphicsState {
        double strokeAlpha = 1.0;
        double fillAlpha = 1.0;
        QByteArray blendMode = "Normal"; // a blend mode name without the slash: "Multiply"
        bool operator==(const GraphicsState&) const = default;
    };
    // Colours from start to end along the axis, extended beyond both ends. Colours are
    // opaque RGB; opacity comes from the graphics state in force.
    struct Shading {
        QPointF start, end;
        QColor startColor, endColor;
    };
    // A font file (TrueType or OpenType) embedded with two-byte codes that are its glyph
    // ids, only the `glyphs` the content shows (the whole file when none are given); or,
    // when it is empty or cannot be embedded, the standard font `standardName`
    // ("Helvetica", ...) with one-byte Latin codes.
    struct Font {
        QByteArray fontFile;
        QByteArray standardName = "Helvetica";
        QSet<quint32> glyphs;
        // Whether MuPDF can embed the file (TrueType or OpenType outlines).
        static bool canEmbed(const QByteArray& fontFile);
    };
    QByteArray content;
    QRectF bbox;
    QMap<QByteArray, QImage> images;
    QMap<QByteArray, GraphicsState> graphicsStates;
    QMap<QByteArray, Shading> shadings;
    QMap<QByteArray, Font> fonts;
    QMap<QByteArray, PDFPageRef> pages;
    // The font (a name in `fonts`) the text is set in: an annotation with a default
    // appearance (/DA) names it there, and the form's resources (/DR) hold it.
    QByteArray textFont;
};

// The kind of form field a widget belongs to, as far as the engine has a class for it.
enum PDFFieldKind : int {
    kPDFFieldKindNone = 0, // not a widget, or a field of a kind without its own class
    kPDFFieldKindText = 1,
    kPDFFieldKindButton = 2, // push button, check box, radio button
    kPDFFieldKindChoice = 3, // combo box, list box
};

class PDFAnnotation : public std::enable_shared_from_this<PDFAnnotation> {
public:
    // What an annotation is made from: a dictionary loaded from a file, or a new detached
    // annotation of a type with bounds. Only the engine makes one; makers read it to choose
    // a class and hand it on to the constructor.
    class Source {
    public:
        QString type() const { return type_; } // what type() will answer
        bool isNew() const { return !dict_; }  // made by create(), not read from a file
        QRectF bounds() const { return bounds_; } // of a new annotation
        PDFFieldKind fieldKind() const { return fieldKind_; } // of a "Widget"

    private:
        friend class PDFAnnotation;
        Source() = default;
        QString type_;
        QRectF bounds_;
        pdf_obj* dict_ = nullptr;
        PDFFieldKind fieldKind_ = kPDFFieldKindNone;
    };
    // The only constructor: every engine annotation class has one like it, so that a
    // higher layer can derive from any kind and have the engine make its class.
    explicit PDFAnnotation(const Source& source);

    // Makes the object for a Source of one type. A maker installed for a type string (as
    // type() answers it: "Square", "Highlight", ..., "Widget") is called for created and
    // loaded annotations alike and must return an object of that type's engine class (for
    // "Widget" the one that fieldKind() names) or of a class derived from it. An empty maker
    // gives the engine's own class back. Installed once at start-up, on the main thread.
    using Maker = std::function<PDFAnnotationRef(const Source&)>;
    static void setMakerForType(const QString& type, Maker maker);

    // A new detached annotation of the engine's type name ("Square", "Ink", ...), made as
    // the kind's class; null for a type the engine cannot create.
    static PDFAnnotationRef create(const QString& type, const QRectF& bounds);
    // A detached copy of this annotation whose dictionary (appearance included) belongs to
    // `doc`, ready for one of its pages. What ties it to this document is left out: its
    // page, pop-up, parent and in-document destinations. Null on failure (PDFAnnotationCopy.cpp).
    PDFAnnotationRef copyForDocument(const PDFDocumentRef& doc) const;
    virtual ~PDFAnnotation();
    PDFAnnotation(const PDFAnnotation&) = delete;
    PDFAnnotation& operator=(const PDFAnnotation&) = delete;

    // "Text", "FreeText", "Line", "Square", "Circle", "Ink", "Highlight", "StrikeOut",
    // "Underline", "Stamp", "Link", "Popup", "Widget", or the file's own subtype.
    QString type() const;
    PDFPageRef page() const { return page_.lock(); } // null while detached

    QRectF bounds() const;
    void setBounds(const QRectF& bounds); // points kept relative to the origin move along
    QString contents() const;
    void setContents(const QString& contents);
    QColor color() const; // invalid when the annotation has none; alpha from /CA
    void setColor(const QColor& color);
    // None when the annotation has no border (a zero width); without /BS and /Border the
    // 1-point solid border that readers draw.
    std::optional<PDFBorder> border() const;
    void setBorder(const std::optional<PDFBorder>& border);
    QDateTime modificationDate() const;
    void setModificationDate(const QDateTime& date);
    QString userName() const;
    void setUserName(const QString& name);
    bool shouldDisplay() const;
    void setShouldDisplay(bool display);
    bool shouldPrint() const;
    void setShouldPrint(bool print);

    // The pop-up attached to this annotation. Setting one on an annotation that is on a
    // page places the pop-up on that page too; null detaches the current one.
    std::shared_ptr<PDFAnnotationPopup> popup() const;
    void setPopup(const std::shared_ptr<PDFAnnotationPopup>& popup);

    // The raw value under a dictionary key such as "/BS" or "/QuadPoints": dictionaries
    // as QVariantMap (keys without the slash), arrays as QVariantList, names as "/Name"
    // strings, numbers as double, strings as QString, booleans as bool; invalid when absent.
    QVariant valueForAnnotationKey(const QString& key) const;

    // Appearance. Every written annotation carries an appearance stream. By default the
    // engine draws it from the properties; a drawer installed here is asked first after
    // every change, and an appearance it returns is written instead.
    using AppearanceDrawer = std::function<std::optional<PDFAppearance>(const PDFAnnotation&)>;
    static void setAppearanceDrawer(AppearanceDrawer drawer);
    void updateAppearance(); // redraws now; done automatically after each change
    bool hasAppearanceStream() const;

    // Internal to the engine. The dictionary; once its document has been closed, a copy
    // that belongs to no document (so the annotation stays usable, detached).
    pdf_obj* object() const;
    static PDFAnnotationRef fromObject(pdf_obj* dict); // the maker's class for a loaded dictionary
    // Moves a dictionary that belongs to no document into `doc`, so that references to
    // the document's objects can be stored in it; false when it belongs to another one.
    // Done while the dictionary is small, it spares copying it when the annotation is
    // placed on a page of `doc`.
    bool bindToDocument(const PDFDocumentRef& doc);

protected:
    // The document the dictionary belongs to, if any (a detached annotation keeps it).
    PDFDocumentRef document() const;
    // Every setter that changes what the annotation shows ends here: redraws the
    // appearance and marks the page changed. A setter given the current value returns
    // before it.
    void didChange();
    // An appearance the kind draws itself (image stamps); none lets the engine draw.
    virtual std::optional<PDFAppearance> ownAppearance() const { return std::nullopt; }

private:
    friend class PDFPage;
    static PDFAnnotationRef make(const Source& source);
    void writeAppearance(const PDFAppearance& appearance);
    void synthesiseAppearance();
    void changeFlags(int flags); // writes /F without redrawing
    void replaceDictionary(pdf_obj* dict);
    void linkPopup(); // writes /Popup and /Parent once both dictionaries have numbers

    // Mutable: object() trades the dictionary of a closed document for a detached copy.
    mutable pdf_obj* dict_ = nullptr;     // the annotation dictionary (resolved), kept
    mutable std::weak_ptr<PDFPage> page_; // set while the annotation is on a page
    std::weak_ptr<PDFDocument> document_; // the document of the dictionary, once bound
    // The pop-up set on this annotation; its dictionary link is written once both are
    // in a document.
    mutable std::shared_ptr<PDFAnnotationPopup> popup_;
    bool appearanceOutdated_ = false; // changed while detached: redrawn when placed
};
