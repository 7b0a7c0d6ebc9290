#pragma once
// Values shared by the engine's classes. Geometry is PDF user space: points, y up, a
// rectangle's origin (x, y) is its minimum corner and its size is positive.

#include <QRectF>
#include <memory>

class PDFDocument;
class PDFPage;
class PDFAnnotation;
class PDFOutline;
class PDFSelection;

using PDFDocumentRef = std::shared_ptr<PDFDocument>;
using PDFPageRef = std::shared_ptr<PDFPage>;
using PDFAnnotationRef = std::shared_ptr<PDFAnnotation>;
using PDFOutlineRef = std::shared_ptr<PDFOutline>;

// The page boxes, numbered as the view's display box setting stores them.
enum PDFDisplayBox : int {
    kPDFDisplayBoxMediaBox = 0,
    kPDFDisplayBoxCropBox = 1,
    kPDFDisplayBoxBleedBox = 2,
    kPDFDisplayBoxTrimBox = 3,
    kPDFDisplayBoxArtBox = 4,
};

// What a page can hold: no side longer than 14,400 points, no coordinate further than
// 32,767 points from the origin (the smallest limit among readers). Geometry set or read
// beyond it is held to it, so that every reader can read what is written.
inline constexpr double kPDFMaxPageSide = 14400;
inline constexpr double kPDFMaxCoordinate = 32767;

// A rectangle's maximum corner, named for y-up space (QRectF's bottom() is y + height).
inline double maxX(const QRectF& r) { return r.x() + r.width(); }
inline double maxY(const QRectF& r) { return r.y() + r.height(); }
