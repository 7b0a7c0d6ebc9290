#pragma once
// PDF files made by the tests themselves with MuPDF.

#include "platform/pdf/PDFDocument.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace fixtures {

struct PageSpec {
    QSizeF size{612, 792};
    int rotation = 0;
    QStringList lines;
};

// A PDF with one page per spec; each page shows its lines in Helvetica 12 pt, the first
// baseline 72 pt below the top edge, 72 pt from the left, 16 pt apart.
QByteArray pdfWithPages(const std::vector<PageSpec>& pages);

// `count` Letter pages, page N showing the line "Page N".
QByteArray pdfWithPageCount(int count);

// `pdf` encrypted by MuPDF with a cipher, passwords and rights.
QByteArray encrypted(const QByteArray& pdf, PDFWriteOptions::Encryption cipher, const QString& userPassword,
                     const QString& ownerPassword, bool allowsPrinting = true, bool allowsCopying = true);

// `pdf`, as MuPDF writes it, damaged so that MuPDF must rebuild its cross-reference table
// on opening: the startxref offset points nowhere. An /Encrypt dictionary in the trailer
// moves into an object of its own first, as most other writers keep it.
QByteArray withBrokenXref(const QByteArray& pdf);

// `pdf`, as MuPDF writes it, with the cross-reference entry of the first object whose
// text holds `content` pointing at the wrong place: MuPDF rebuilds the table when it
// first reads that object.
QByteArray withMisplacedObject(const QByteArray& pdf, const QByteArray& content);

// `pdf`, as MuPDF writes it, with the header of the first object whose text holds
// `content` giving the number of the first object holding `other` (which must come earlier
// in the file). The table still finds both; once MuPDF rebuilds it, on first reading the
// renamed object, that object takes the other's place.
QByteArray withObjectPosingAs(const QByteArray& pdf, const QByteArray& content, const QByteArray& other);

// `pdf` with the catalog entry `key` set to `object`, written in PDF syntax.
QByteArray withCatalogEntry(const QByteArray& pdf, const char* key, const QByteArray& object);

// `pdf` with its page tree replaced by `nodes`, each a new object in PDF syntax, the first
// the tree's root. In them "%Pn" stands for a reference to page index n of `pdf` and "%Nk"
// for one to node k; every kid gets its node as /Parent.
QByteArray withPageTree(const QByteArray& pdf, const QStringList& nodes);

// `pdf` with a link on page index `from`, covering `rect` (user space), to page index `to`.
QByteArray withLink(const QByteArray& pdf, int from, const QRectF& rect, int to);

// `pdf` with the images (files in any format MuPDF reads, kept as stored where PDF can
// hold them, as JPEG) as /Im0, /Im1, ... in the resources of page index `page`.
QByteArray pdfWithImages(const QByteArray& pdf, int page, const std::vector<QByteArray>& images);

// `pdf` with two form fields on page index `page`: a text field "name" holding "Ann" over
// (72, 600, 200, 20), and a check box "agree", off, over (72, 560, 14, 14).
QByteArray withFormFields(const QByteArray& pdf, int page);

// `pdf` with two more form fields on page index `page`: a combo box "colour" holding
// "Red" of "Red", "Green" and "Blue" over (300, 600, 100, 20), and radio buttons "size",
// both off, with the states "S" over (300, 560, 14, 14) and "L" over (330, 560, 14, 14).
QByteArray withChoiceAndRadioFields(const QByteArray& pdf, int page);

// One run of a styled line: a base-14 font, its size, an 0xRRGGBB fill colour and text.
struct TextRun {
    QByteArray font;
    double size = 12;
    unsigned rgb = 0;
    QByteArray text;
};
// `pdf` with the content of page index `page` replaced by one line of runs set one after
// another, its baseline at (72, 700).
QByteArray withStyledLine(const QByteArray& pdf, int page, const std::vector<TextRun>& runs);

// `pdf` with an annotation on page index `page`: the dictionary `dict` in PDF syntax and,
// unless `appearance` is empty, a normal appearance stream of that content over its /Rect.
QByteArray withAnnotation(const QByteArray& pdf, int page, const QByteArray& dict, const QByteArray& appearance = {});

// qpdf's structural check of a file; `available` is false when qpdf is not installed.
struct QpdfCheck {
    bool available = false;
    bool passed = false; // no errors and no warnings
    QString output;
};
QpdfCheck qpdfCheck(const QString& path, const QString& password = {});

// Page `page` (from 1) of a file drawn at 72 dpi by a command-line renderer, "mutool" or
// "pdftoppm", opened with `password` when given; null when it is not installed or fails.
QImage drawnBy(const QString& renderer, const QString& path, int page, const QString& password = {});

// The share of pixels whose colour differs by more than a rasteriser's rounding; 1 for
// images of different sizes.
double differingShare(const QImage& a, const QImage& b);

// Writes data into dir/name and returns the path.
QString writeFile(const QString& dir, const QString& name, const QByteArray& data);

} // namespace fixtures
