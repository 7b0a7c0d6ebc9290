/*
 * Checks that PDFThumbnail::firstPageOfFile() scales the first page to fit a given size, also when
 * called from several threads, and returns a null image when there is nothing to show. The tests
 * write small PDFs to a temporary directory and look at the size and the pixels of the result.
 */
#include "platform/pdf/PDFThumbnail.h"
#include "tests/support/PdfFixtures.h"

#include <QTemporaryDir>
#include <QtConcurrent>
#include <gtest/gtest.h>

namespace {

// The number of pixels clearly darker than white.
int darkPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 128;
    }
    return count;
}

TEST(PDFThumbnail, FirstPageFitsTheSizeWithItsProportions)
{
    QTemporaryDir dir;
    // The tighter side sets the scale: 612 x 792 in 300 x 300 is bound by its height, and 612 *
    // 300 / 792 is 231.8, so 232. For 200 x 100 in 50 x 400 the width decides and gives 50 x 25.
    const struct {
        QSizeF page;
        int rotation;
        QSize size, expected;
    } cases[] = {
        {{612, 792}, 0, {300, 300}, {232, 300}},
        {{792, 612}, 0, {300, 300}, {300, 232}},
        {{612, 792}, 90, {300, 300}, {300, 232}},  // shown rotated
        {{200, 100}, 0, {50, 400}, {50, 25}},
    };
    for (const auto& c : cases) {
        const QString path = fixtures::writeFile(dir.path(), "page.pdf",
            fixtures::pdfWithPages({{c.page, c.rotation, {"Thumbnail text", "WWWWWWWWWWWWWWWW"}}}));
        const QImage image = PDFThumbnail::firstPageOfFile(path, c.size);
        ASSERT_FALSE(image.isNull());
        // One pixel either way is left for rounding.
        EXPECT_NEAR(image.width(), c.expected.width(), 1);
        EXPECT_NEAR(image.height(), c.expected.height(), 1);
        EXPECT_EQ(qGray(image.pixel(2, 2)), 255); // the page is white
    }
    // Not blank: the text shows.
    const QString path = fixtures::writeFile(dir.path(), "text.pdf",
        fixtures::pdfWithPages({{{612, 792}, 0, {"WWWWWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWWWWWWW"}}}));
    EXPECT_GT(darkPixels(PDFThumbnail::firstPageOfFile(path, {600, 600})), 50);
}

TEST(PDFThumbnail, RunsOnWorkerThreads)
{
    QTemporaryDir dir;
    const QString path = fixtures::writeFile(dir.path(), "a.pdf", fixtures::pdfWithPageCount(2));
    QList<QFuture<QImage>> futures;
    // Four calls may read the same file at once; each task has its own copy of the path.
    for (int i = 0; i < 4; ++i)
        futures << QtConcurrent::run([path] { return PDFThumbnail::firstPageOfFile(path, {100, 100}); });
    // result() blocks until its task is done. The page is taller than wide, so its height fills
    // the 100.
    for (auto& f : futures)
        EXPECT_EQ(f.result().height(), 100);
}

TEST(PDFThumbnail, NullForFilesItCannotShow)
{
    QTemporaryDir dir;
    const QString text = fixtures::writeFile(dir.path(), "a.txt", "plain text");
    const QString pdf = fixtures::writeFile(dir.path(), "b.pdf", fixtures::pdfWithPageCount(1));
    // Three ways to fail: a file that is no PDF, a missing one, and a good one asked for at zero
    // width.
    EXPECT_TRUE(PDFThumbnail::firstPageOfFile(text, {100, 100}).isNull());
    EXPECT_TRUE(PDFThumbnail::firstPageOfFile(dir.filePath("missing.pdf"), {100, 100}).isNull());
    EXPECT_TRUE(PDFThumbnail::firstPageOfFile(pdf, {0, 100}).isNull());
}

} // namespace
