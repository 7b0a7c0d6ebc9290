#include "uikit/DrawnImages.h"
#include "uikit/LineEndImages.h"
#include "uikit/SystemIcons.h"

#include "ImagePixels.h"

#include "foundation/ApplicationImages.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <cmath>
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

} // namespace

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
// into drawn-images.png beside the test program, for looking at.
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

    const int columns = 4, cellWidth = 250, cellHeight = 118;
    const int rows = int((entries.size() + columns - 1) / columns);
    QImage sheet(columns * cellWidth, rows * cellHeight, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(208, 208, 208));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    for (int i = 0; i < entries.size(); ++i) {
        const auto& [name, image] = entries[i];
        const QPoint cell((i % columns) * cellWidth + 6, (i / columns) * cellHeight + 4);
        painter.setPen(Qt::black);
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
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath("drawn-images.png");
    ASSERT_TRUE(sheet.save(path));
    EXPECT_EQ(QImage(path).size(), sheet.size());
}
