// The fonts of what is written, as other readers see them: text keeps its scripts whatever
// font it was laid out in, and every font is embedded.

#include "model/SKPDFAnnotationFreeText.h"
#include "tests/model/ModelAnnotationSupport.h"
#include "tests/support/RenderFixtures.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kMixed = QStringLiteral("Grüße Ωμέγα 漢字 🙂");

// A bitmap font of the printable ASCII characters, each a filled box: a face text is laid
// out in that cannot be embedded.
QString bitmapFamily()
{
    static const QString family = [] {
        QByteArray bdf = "STARTFONT 2.1\nFONT -hv-bitmaptest-medium-r-normal--12-120-75-75-p-60-iso10646-1\n"
                         "SIZE 12 75 75\nFONTBOUNDINGBOX 6 10 0 -2\nSTARTPROPERTIES 3\n"
                         "FAMILY_NAME \"HV Bitmap Test\"\nFONT_ASCENT 8\nFONT_DESCENT 2\nENDPROPERTIES\nCHARS 95\n";
        for (int code = 32; code < 127; ++code) {
            bdf += "STARTCHAR c" + QByteArray::number(code) + "\nENCODING " + QByteArray::number(code) +
                   "\nSWIDTH 500 0\nDWIDTH 6 0\nBBX 6 10 0 -2\nBITMAP\n";
            for (int row = 0; row < 10; ++row)
                bdf += code == ' ' ? "00\n" : "FC\n";
            bdf += "ENDCHAR\n";
        }
        const int id = QFontDatabase::addApplicationFontFromData(bdf + "ENDFONT\n");
        return QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return family;
}

const QByteArray& blankPage()
{
    static const QByteArray page = fixtures::pdfWithPages({{QSizeF(400, 200), 0, {}}});
    return page;
}

// The file of a page holding one box of the text in the font.
QString savedBox(const QTemporaryDir& dir, const QString& family, const QString& text)
{
    auto document = PDFDocument::openData(blankPage());
    auto box = SKPDFAnnotationFreeText::initWithBounds(QRectF(20, 60, 360, 60));
    QFont font(family);
    font.setPointSizeF(18);
    box->setFont(font);
    box->setContents(text);
    document->page(0)->addAnnotation(box);
    return fixtures::writeFile(dir.path(), family + ".pdf", document->dataRepresentation());
}

struct ListedFont {
    QString name;
    bool embedded = false, subset = false;
};

// The rows of `pdffonts`, split into columns, without the object ids.
QList<QStringList> fontRowsOf(const QString& path)
{
    QList<QStringList> rows;
    const QStringList lines = fixtures::outputOf("pdffonts", {path}).split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines.mid(2))
        if (const QStringList columns = line.split(' ', Qt::SkipEmptyParts); columns.size() >= 6)
            rows.append(columns.mid(0, columns.size() - 2));
    return rows;
}

// The fonts `pdffonts` lists but the blank page's own (its text font).
QList<ListedFont> fontsOf(const QString& path)
{
    QTemporaryDir dir;
    const QList<QStringList> page = fontRowsOf(fixtures::writeFile(dir.path(), "blank.pdf", blankPage()));
    QList<ListedFont> fonts;
    for (const QStringList& row : fontRowsOf(path))
        if (!page.contains(row))
            fonts.append({row.first(), row[row.size() - 3] == "yes", row[row.size() - 2] == "yes"});
    return fonts;
}

TEST(WrittenFonts, TextKeepsItsScriptsInEveryFont)
{
    ASSERT_FALSE(bitmapFamily().isEmpty());
    QTemporaryDir dir;
    for (const QString& family : {bitmapFamily(), QStringLiteral("DejaVu Serif"), QStringLiteral("DejaVu Sans Mono")}) {
        const QString path = savedBox(dir, family, kMixed);
        // Without faces for the kanji and the emoji, they alone are replaced.
        const QString expected = QFontDatabase::families(QFontDatabase::Japanese).isEmpty()
                                     ? QStringLiteral("Grüße Ωμέγα ??")
                                     : QStringLiteral("Grüße Ωμέγα 漢字");
        EXPECT_TRUE(fixtures::outputOf("pdftotext", {path, "-"}).contains(expected))
            << family.toStdString() << ": " << fixtures::outputOf("pdftotext", {path, "-"}).toStdString();
        const auto fonts = fontsOf(path);
        EXPECT_FALSE(fonts.isEmpty()) << family.toStdString();
        for (const ListedFont& font : fonts)
            EXPECT_TRUE(font.embedded && font.subset) << family.toStdString() << ": " << font.name.toStdString();
    }
}

TEST(WrittenFonts, AFileGrowsByTheGlyphsItShows)
{
    QTemporaryDir dir;
    const qint64 blank = blankPage().size();
    // DejaVu Sans and its fallbacks are hundreds of kilobytes each.
    for (const QString& text : {QStringLiteral("Ωμέγα"), kMixed})
        EXPECT_LT(QFileInfo(savedBox(dir, QStringLiteral("DejaVu Sans"), text)).size(), blank + 24 * 1024)
            << text.toStdString();
}

// What `mutool show` prints for a path of objects ("trailer/Root/AcroForm/DR").
QString shown(const QString& path, const QString& objects)
{
    return fixtures::outputOf("mutool", {"show", path, objects}).simplified();
}

TEST(WrittenFonts, TheDefaultAppearanceNamesTheFaceOfTheFormResources)
{
    QTemporaryDir dir;
    const QString path = savedBox(dir, QStringLiteral("DejaVu Serif"), QStringLiteral("Serif text"));
    static const QRegularExpression daFont(QStringLiteral("^\\(?/([^ ]+) 18 Tf"));
    const QString da = shown(path, "trailer/Root/Pages/Kids/1/Annots/1/DA");
    const QString font = daFont.match(da).captured(1);
    EXPECT_TRUE(font.startsWith("DejaVuSerif")) << da.toStdString();
    // The box's own subset of the face.
    const QString resource = shown(path, "trailer/Root/AcroForm/DR/Font/" + font);
    EXPECT_TRUE(resource.contains("/Type0")) << resource.toStdString();
    EXPECT_EQ(resource, shown(path, "trailer/Root/Pages/Kids/1/Annots/1/AP/N/Resources/Font/F0"));
}

} // namespace
