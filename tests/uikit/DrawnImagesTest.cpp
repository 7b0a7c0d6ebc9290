#include "uikit/DrawnImages.h"
#include "uikit/LineEndImages.h"
#include "uikit/SystemIcons.h"

#include "ImagePixels.h"

#include "foundation/ApplicationImages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPalette>
#include <cmath>
#include <optional>
#include <gtest/gtest.h>

using namespace ImageExtensions;

namespace {

struct Named {
    const char* name;
    QSizeF size;
};

// Every name the three sets register, with its size in points.
const QList<Named>& everyDrawnImage()
{
    static const QList<Named> names = [] {
        QList<Named> list = {
            {"ToolbarPageUp", {27, 19}}, {"ToolbarPageDown", {27, 19}}, {"ToolbarFirstPage", {27, 19}},
            {"ToolbarLastPage", {27, 19}}, {"ToolbarBack", {27, 13}}, {"ToolbarForward", {27, 13}},
            {"ToolbarZoomIn", {27, 19}}, {"ToolbarZoomOut", {27, 9}}, {"ToolbarZoomActual", {27, 14}},
            {"ToolbarZoomToFit", {27, 19}}, {"ToolbarZoomToSelection", {27, 19}}, {"ToolbarRotateLeft", {27, 21}},
            {"ToolbarRotateRight", {27, 21}}, {"ToolbarCrop", {27, 21}}, {"ToolbarFullScreen", {27, 21}},
            {"ToolbarPresentation", {27, 21}}, {"ToolbarSinglePage", {27, 19}}, {"ToolbarTwoUp", {27, 19}},
            {"ToolbarSinglePageContinuous", {27, 19}}, {"ToolbarTwoUpContinuous", {27, 19}},
            {"ToolbarMediaBox", {27, 21}}, {"ToolbarCropBox", {27, 21}}, {"ToolbarLeftPane", {27, 17}},
            {"ToolbarRightPane", {27, 17}}, {"ToolbarTextTool", {27, 19}}, {"ToolbarMagnifyTool", {27, 19}},
            {"ToolbarSelectTool", {27, 19}}, {"ToolbarNewFolder", {32, 32}}, {"ToolbarNewSeparator", {32, 32}},
        };
        static const char* const notes[] = {"TextNote", "AnchoredNote", "CircleNote", "SquareNote", "HighlightNote",
            "UnderlineNote", "StrikeOutNote", "LineNote", "InkNote"};
        static QList<QByteArray> noteNames;
        for (const char* note : notes) {
            for (const char* pattern : {"Toolbar%1", "Toolbar%1Menu", "ToolbarAdd%1", "ToolbarAdd%1Menu"})
                noteNames << QString::fromLatin1(pattern).arg(QLatin1String(note)).toLatin1();
        }
        for (const QByteArray& name : noteNames)
            list << Named{name.constData(), {27, 19}};
        for (const char* adorn : {"OutlineViewAdorn", "ThumbnailViewAdorn", "NoteViewAdorn", "SnapshotViewAdorn",
                 "FindViewAdorn", "GroupedFindViewAdorn"})
            list << Named{adorn, {25, 14}};
        for (const char* cursor : {"ResizeLeftDownCursor", "ResizeRightDownCursor", "ResizeLeftUpCursor",
                 "ResizeRightUpCursor", "ZoomInCursor", "ZoomOutCursor"})
            list << Named{cursor, {16, 16}};
        return list;
    }();
    return names;
}

int count(const QImage& bitmap, const std::function<bool(QRgb)>& test)
{
    int n = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            n += test(bitmap.pixel(x, y)) ? 1 : 0;
    return n;
}

// The mean difference in alpha (0 to 1) between the 1x bitmap and the 2x one scaled down to it.
double densityMismatch(const QImage& one, const QImage& two)
{
    const QImage down = two.scaled(one.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            sum += std::abs(qAlpha(one.pixel(x, y)) - qAlpha(down.pixel(x, y))) / 255.0;
    return sum / (one.width() * one.height());
}

// The places where a straight edge of the image runs through the middle of pixels at `scale`:
// three or more neighbouring pixels in a row (or column) that each lie between the pixels on
// either side of that row by the same share, as a horizontal (vertical) edge covering part of
// each does, while at twice the density the two halves of each pixel across the row differ (a
// stripe one pixel wide in a colour between its neighbours' is drawn so). Curved edges cover
// their pixels by changing shares and are not counted.
QStringList edgesWithinPixels(const ScalableImage& image, int scale)
{
    const QImage bitmap = image.bitmap(scale), fine = image.bitmap(2 * scale);
    // Premultiplied channels, in which coverage mixes linearly.
    const auto channel = [](const QImage& in, QPoint p, int c) {
        const QRgb v = in.pixel(p);
        return (c == 0 ? qRed(v) : c == 1 ? qGreen(v) : qBlue(v)) / 255.0;
    };
    // The share of the way from the pixel before to the one after at which the pixel lies,
    // when the two differ clearly and the pixel is their mix in every channel; otherwise none.
    const auto share = [&](QPoint pixel, QPoint across) -> std::optional<double> {
        int widest = 0;
        double spread = 0;
        for (int c = 0; c < 3; ++c) {
            const double d = std::abs(channel(bitmap, pixel + across, c) - channel(bitmap, pixel - across, c));
            if (d > spread) {
                spread = d;
                widest = c;
            }
        }
        if (spread < 0.3)
            return std::nullopt;
        const auto mixed = [&](int c, double t) {
            const double a = channel(bitmap, pixel - across, c), b = channel(bitmap, pixel + across, c);
            return a + t * (b - a);
        };
        const double a = channel(bitmap, pixel - across, widest), b = channel(bitmap, pixel + across, widest);
        const double at = (channel(bitmap, pixel, widest) - a) / (b - a);
        if (at < 0.12 || at > 0.88)
            return std::nullopt;
        for (int c = 0; c < 3; ++c) {
            if (std::abs(channel(bitmap, pixel, c) - mixed(c, at)) > 0.05)
                return std::nullopt;
        }
        // The pixel's two halves across the row, at twice the density.
        const QPoint first = pixel * 2, second = first + across, along = QPoint(1, 1) - across;
        double split = 0;
        for (int c = 0; c < 3; ++c)
            split = std::max(split, std::abs(channel(fine, first, c) + channel(fine, first + along, c) -
                                             channel(fine, second, c) - channel(fine, second + along, c)) / 2);
        return split >= 0.3 ? std::optional(at) : std::nullopt;
    };
    QStringList found;
    for (const bool rows : {true, false}) {
        const QPoint across = rows ? QPoint(0, 1) : QPoint(1, 0);
        const int lines = rows ? bitmap.height() : bitmap.width(), length = rows ? bitmap.width() : bitmap.height();
        for (int line = 1; line + 1 < lines; ++line) {
            int run = 0;
            double runShare = 0;
            for (int i = 0; i <= length; ++i) {
                // -1: the pixel lies between its neighbours by no share.
                const double t = i < length ? share(rows ? QPoint(i, line) : QPoint(line, i), across).value_or(-1) : -1;
                if (t >= 0 && run > 0 && std::abs(t - runShare) <= 0.06) {
                    ++run;
                    continue;
                }
                if (run >= 3)
                    found << QString("%1 %2 from %3, %4 pixels").arg(rows ? "row" : "column").arg(line).arg(i - run).arg(run);
                run = t >= 0 ? 1 : 0;
                runShare = t;
            }
        }
    }
    return found;
}

// The light and the dark palette the images are looked at on.
QList<std::pair<const char*, QPalette>> palettes()
{
    const auto make = [](QColor window, QColor text) {
        QPalette palette(window);
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::WindowText, text);
        return palette;
    };
    return {{"light", make(QColor(208, 208, 208), Qt::black)}, {"dark", make(QColor(42, 42, 46), QColor(230, 230, 230))}};
}

// The application's palette while it lives.
class PaletteInUse {
public:
    explicit PaletteInUse(const QPalette& palette) : previous_(QApplication::palette()) { QApplication::setPalette(palette); }
    ~PaletteInUse() { QApplication::setPalette(previous_); }

private:
    QPalette previous_;
};

double luminance(QColor c)
{
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// The highest contrast ratio (1 to 21) between the background and a pixel of the bitmap laid
// over it, within `part` (points, y up; empty: everywhere).
double strongestContrast(const QImage& bitmap, const QRectF& part, QColor background)
{
    const double s = bitmap.devicePixelRatio();
    const QRect pixels = part.isEmpty() ? bitmap.rect()
                                        : QRectF(part.x() * s, bitmap.height() - part.bottom() * s, part.width() * s,
                                                 part.height() * s).toAlignedRect() & bitmap.rect();
    const double base = luminance(background);
    double strongest = 1;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor c = bitmap.pixelColor(x, y);
            const double a = c.alphaF();
            const QColor over = QColor::fromRgbF(c.redF() * a + background.redF() * (1 - a),
                                                 c.greenF() * a + background.greenF() * (1 - a),
                                                 c.blueF() * a + background.blueF() * (1 - a));
            const double l = luminance(over);
            strongest = std::max(strongest, (std::max(l, base) + 0.05) / (std::min(l, base) + 0.05));
        }
    }
    return strongest;
}

} // namespace

TEST(DrawnImages, StraightEdgesFallBetweenPixels)
{
    registerDrawnImages();
    QList<std::pair<QString, ScalableImage>> images;
    for (const Named& named : everyDrawnImage()) {
        // The folder in it is the icon theme's picture.
        if (qstrcmp(named.name, "ToolbarNewFolder") != 0)
            images << std::pair(QString::fromLatin1(named.name), imageNamed(QString::fromLatin1(named.name)));
    }
    images << std::pair(QStringLiteral("SquareImageWithSize"), SquareImageWithSize({10, 10}))
           << std::pair(QStringLiteral("CircleImageWithSize"), CircleImageWithSize({12, 12}))
           << std::pair(QStringLiteral("DiamondImageWithSize"), DiamondImageWithSize({12, 12}));
    for (const auto& [name, image] : images) {
        for (const int scale : {1, 2}) {
            const QStringList edges = edgesWithinPixels(image, scale);
            EXPECT_TRUE(edges.isEmpty()) << name.toStdString() << " at " << scale << ": " << edges.join("; ").toStdString();
        }
    }
}

// The rotate arrows' outer arcs, whose edges run upright at the arrow's side, reach the side
// with a whole pixel at 1x: the outermost pixel the white band covers in the rows beside its
// centre (y 9 to 11) is covered fully, not in part.
TEST(DrawnImages, RotateArrowsReachTheirSideWithWholePixels)
{
    registerDrawnImages();
    const struct {
        const char* name;
        bool fromRight; // the side where the band turns
    } cases[] = {{"ToolbarRotateLeft", true}, {"ToolbarRotateRight", false}};
    for (const auto& c : cases) {
        const QImage bitmap = imageNamed(c.name).bitmap(1);
        for (const int y : {bitmap.height() - 11, bitmap.height() - 10}) { // rows y 10..11 and 9..10
            for (int i = 0; i < bitmap.width(); ++i) {
                const double white = qRed(bitmap.pixel(c.fromRight ? bitmap.width() - 1 - i : i, y)) / 255.0;
                if (white > 0.1) {
                    EXPECT_GT(white, 0.75) << c.name << " row " << y;
                    break;
                }
            }
        }
    }
}

TEST(DrawnImages, EveryNameGivesAPictureOfItsSizeAtBothDensities)
{
    registerDrawnImages();
    ASSERT_EQ(everyDrawnImage().size(), 65 + 6 + 6);
    for (const Named& named : everyDrawnImage()) {
        SCOPED_TRACE(named.name);
        const ScalableImage image = imageNamed(QString::fromLatin1(named.name));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), named.size);
        QImage bitmaps[2];
        for (const int scale : {1, 2}) {
            const QImage bitmap = image.bitmap(scale);
            bitmaps[scale - 1] = bitmap;
            EXPECT_EQ(bitmap.size(), (named.size * scale).toSize());
            EXPECT_EQ(bitmap.devicePixelRatio(), scale);
            const int pixels = bitmap.width() * bitmap.height();
            // Something is drawn, and it does not simply fill the image.
            EXPECT_GE(count(bitmap, [](QRgb p) { return qAlpha(p) >= 128; }), pixels / 25);
            EXPECT_GE(count(bitmap, [](QRgb p) { return qAlpha(p) == 0; }), pixels / 20);
        }
        // The same picture at both densities, not one drawn at the wrong place or scale.
        EXPECT_LT(densityMismatch(bitmaps[0], bitmaps[1]), 0.06);
    }
}

TEST(DrawnImages, MakingASetAgainRegistersNothing)
{
    registerDrawnImages();
    const struct {
        const char* name;
        void (*make)();
    } sets[] = {
        {"ToolbarPageUp", makeToolbarImages}, {"ToolbarAddInkNoteMenu", makeToolbarImages},
        {"OutlineViewAdorn", makeAdornImages}, {"ZoomInCursor", makeCursorImages},
    };
    const ScalableImage marker = ImagePixels::solid(Qt::green, {3, 3});
    for (const auto& set : sets) {
        SCOPED_TRACE(set.name);
        const ScalableImage drawn = imageNamed(set.name);
        setImageNamed(set.name, marker);
        set.make();
        EXPECT_EQ(imageNamed(set.name).size(), QSizeF(3, 3));
        setImageNamed(set.name, drawn);
    }
}

TEST(DrawnImages, ZoomToFitIsAFramedScreenWithCornerArrowHeads)
{
    registerDrawnImages();
    using ImagePixels::at;
    const QImage image = imageNamed("ToolbarZoomToFit").bitmap(2);
    EXPECT_TRUE(ImagePixels::isWhite(at(image, {6, 10.5})));   // the frame
    EXPECT_TRUE(ImagePixels::isWhite(at(image, {8.7, 7.7})));  // lower left head
    EXPECT_TRUE(ImagePixels::isWhite(at(image, {18.3, 13.3}))); // upper right head
    const QColor face = at(image, {13.5, 10.5});
    EXPECT_GT(face.blue(), 200);
    EXPECT_LT(face.red(), 30);
    EXPECT_FALSE(ImagePixels::isWhite(at(image, {18.3, 7.7}))); // no head at the lower right
    const QColor glow = at(image, {4.5, 10.5});                 // the dark glow outside the frame
    EXPECT_GT(glow.alpha(), 60);
    EXPECT_LT(glow.red(), 40);
}

// Writes every drawn image, labelled, at 1x and 2x and as its 1x pixels enlarged three times,
// on a light and on a dark palette, into drawn-images-light.png and drawn-images-dark.png beside
// the test program, for looking at.
TEST(DrawnImages, ContactSheetShowsEveryPicture)
{
    registerDrawnImages();
    QList<std::pair<QString, ScalableImage>> entries;
    for (const Named& named : everyDrawnImage())
        entries << std::pair(QString::fromLatin1(named.name), imageNamed(QString::fromLatin1(named.name)));
    entries << std::pair(QStringLiteral("smallFolderImage"), smallFolderImage())
            << std::pair(QStringLiteral("tinyFolderImage"), tinyFolderImage())
            << std::pair(QStringLiteral("smallMissingFileImage"), smallMissingFileImage())
            << std::pair(QStringLiteral("tinyMissingFileImage"), tinyMissingFileImage())
            << std::pair(QStringLiteral("SquareImageWithSize 10"), SquareImageWithSize({10, 10}))
            << std::pair(QStringLiteral("CircleImageWithSize 12"), CircleImageWithSize({12, 12}))
            << std::pair(QStringLiteral("DiamondImageWithSize 12"), DiamondImageWithSize({12, 12}));

    for (const auto& [look, palette] : palettes()) {
        SCOPED_TRACE(look);
        const PaletteInUse inUse(palette);
        const int columns = 4, cellWidth = 250, cellHeight = 118;
        const int rows = int((entries.size() + columns - 1) / columns);
        QImage sheet(columns * cellWidth, rows * cellHeight, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(palette.color(QPalette::Window));
        QPainter painter(&sheet);
        QFont font = painter.font();
        font.setPixelSize(11);
        painter.setFont(font);
        for (int i = 0; i < entries.size(); ++i) {
            const auto& [name, image] = entries[i];
            const QPoint cell((i % columns) * cellWidth + 6, (i / columns) * cellHeight + 4);
            painter.setPen(palette.color(QPalette::WindowText));
            painter.drawText(QRect(cell, QSize(cellWidth - 8, 14)), Qt::AlignLeft | Qt::AlignVCenter, name);
            QImage one = image.bitmap(1), two = image.bitmap(2);
            ASSERT_FALSE(one.isNull()) << name.toStdString();
            one.setDevicePixelRatio(1);
            two.setDevicePixelRatio(1);
            const QPoint top = cell + QPoint(0, 18);
            painter.drawImage(top, one);
            painter.drawImage(top + QPoint(40, 0), two);
            painter.drawImage(top + QPoint(110, 0), one.scaled(one.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        }
        painter.end();
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QString("drawn-images-%1.png").arg(look));
        ASSERT_TRUE(sheet.save(path));
        EXPECT_EQ(QImage(path).size(), sheet.size());
    }
}

TEST(DrawnImages, DarkArtworkTakesThePalettesTextColour)
{
    registerDrawnImages();
    const struct {
        const char* name;
        ScalableImage image;
        QRectF part; // in points, y up; empty: the whole image
    } cases[] = {
        {"SquareImageWithSize", SquareImageWithSize({10, 10}), {}},
        {"CircleImageWithSize", CircleImageWithSize({12, 12}), {}},
        {"DiamondImageWithSize", DiamondImageWithSize({12, 12}), {}},
        {"OutlineViewAdorn", imageNamed("OutlineViewAdorn"), {}},
        {"ThumbnailViewAdorn", imageNamed("ThumbnailViewAdorn"), {}},
        {"NoteViewAdorn", imageNamed("NoteViewAdorn"), {}},
        {"SnapshotViewAdorn", imageNamed("SnapshotViewAdorn"), {}},
        {"FindViewAdorn", imageNamed("FindViewAdorn"), {}},
        {"GroupedFindViewAdorn", imageNamed("GroupedFindViewAdorn"), {}},
        {"the menu badge of ToolbarTextNoteMenu", imageNamed("ToolbarTextNoteMenu"), {21, 7, 5, 3}},
        {"the menu badge of ToolbarAddInkNoteMenu", imageNamed("ToolbarAddInkNoteMenu"), {21, 7, 5, 3}},
    };
    for (const auto& [look, palette] : palettes()) {
        const PaletteInUse inUse(palette);
        for (const auto& c : cases) {
            for (const int scale : {1, 2}) {
                EXPECT_GE(strongestContrast(c.image.bitmap(scale), c.part, palette.color(QPalette::Window)), 4.5)
                    << c.name << " on the " << look << " palette at " << scale;
            }
        }
    }
}
