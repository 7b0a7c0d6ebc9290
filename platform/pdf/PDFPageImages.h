#pragma once
// The image XObjects of a page's resources (PDFPageImages.cpp): JPEG and JPEG 2000 data
// as stored, everything else decoded, with its soft mask or colour-key mask as alpha.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>
#include <vector>

class PDFPage;
struct pdf_obj;

struct PDFPageImage {
    enum class Format { JPEG, JPEG2000, Decoded };
    QString name; // the resource name
    Format format = Format::Decoded;
    QByteArray encoded; // the stored bytes of JPEG and JPEG 2000 data
    QImage image;       // the decoded image (also for JPEG data)
    bool hasMask = false;
};

// Nothing when the page has no resources or no /XObject dictionary; images that cannot
// be read are left out.
std::optional<std::vector<PDFPageImage>> PDFPageImagesOfPage(const PDFPage& page);
// The same for a page or form dictionary of the engine (internal to it).
std::optional<std::vector<PDFPageImage>> PDFImagesOfResources(pdf_obj* owner);
