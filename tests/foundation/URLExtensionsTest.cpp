/*
 * Checks how file and web addresses are renamed, made unique, given icons, recognized as trashed
 * and read from dragged data. Cases that depend on what exists on disk work in a temporary
 * directory, which goes away with its test. Icons come back as text documents holding a single
 * image, and onlyImage() takes these apart so that name and size can be compared.
 */
#include "foundation/StringExtensions.h"
#include "foundation/URLExtensions.h"
#include "tests/support/FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <gtest/gtest.h>

using namespace URLExtensions;

using fixtures::touch;

TEST(URLExtensions, ReplacingExtensions)
{
    const QUrl url = QUrl::fromLocalFile("/docs/report.final.pdf");
    // Only the part after the last dot is replaced, so ".final" stays.
    EXPECT_EQ(URLReplacingPathExtension(url, "png"), QUrl::fromLocalFile("/docs/report.final.png"));
    EXPECT_EQ(lastPathComponentReplacingPathExtension(url, "txt"), "report.final.txt");
    EXPECT_EQ(lastPathComponentReplacingPathExtension(QUrl::fromLocalFile("/docs/notes"), "pdf"), "notes.pdf");
    // For a web address the query is not part of the name.
    EXPECT_EQ(lastPathComponentReplacingPathExtension(QUrl("https://example.org/a/b.html?x=1"), "pdf"), "b.pdf");
}

TEST(URLExtensions, UniqueFileURLClaimsTheFirstFreeName)
{
    QTemporaryDir dir;
    const QUrl free = QUrl::fromLocalFile(dir.filePath("page.png"));
    // The call creates the file whose name it returns, so asking again cannot give the same name.
    // Here page.png gets claimed, touch() takes page-1.png, and the next two calls give page-2.png
    // and page-3.png.
    EXPECT_EQ(uniqueFileURL(free), free);
    EXPECT_TRUE(QFile::exists(dir.filePath("page.png")));
    touch(dir.filePath("page-1.png"));
    EXPECT_EQ(uniqueFileURL(free), QUrl::fromLocalFile(dir.filePath("page-2.png")));
    EXPECT_EQ(uniqueFileURL(free), QUrl::fromLocalFile(dir.filePath("page-3.png")));
    touch(dir.filePath("plain"));
    EXPECT_EQ(uniqueFileURL(QUrl::fromLocalFile(dir.filePath("plain"))), QUrl::fromLocalFile(dir.filePath("plain-1")));

    QDir(dir.path()).mkdir("pages");
    // What is claimed is of the same kind as what is in the way: for a folder, a new folder.
    EXPECT_EQ(uniqueFileURL(QUrl::fromLocalFile(dir.filePath("pages"))), QUrl::fromLocalFile(dir.filePath("pages-1")));
    EXPECT_TRUE(QFileInfo(dir.filePath("pages-1")).isDir());
    // With PathClaim::Name the free name is only looked up and nothing is created.
    EXPECT_EQ(uniqueFileURL(free, PathClaim::Name), QUrl::fromLocalFile(dir.filePath("page-4.png")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("page-4.png")));
}

// The one image a text holds: its resource name and the image.
std::pair<QString, QImage> onlyImage(const std::shared_ptr<QTextDocument>& text)
{
    // Qt stands this character in the text for an embedded image. Anything more or less gives an
    // empty pair, which then fails the name comparison.
    if (!text || text->toPlainText() != QString(QChar::ObjectReplacementCharacter))
        return {};
    QTextCursor cursor(text.get());
    // The format reported is that of the character before the cursor, so it has to move past the
    // image.
    cursor.movePosition(QTextCursor::NextCharacter);
    const QString name = cursor.charFormat().toImageFormat().name();
    return {name, text->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>()};
}

TEST(URLExtensions, IconsOfFilesAndAddresses)
{
    QTemporaryDir dir;
    const QString pdf = touch(dir.filePath("report.pdf"));
    const struct {
        std::shared_ptr<QTextDocument> text;
        QString name;
        int side;
    } cases[] = {
        {icon(QUrl::fromLocalFile(pdf)), "report.tiff", 32},
        {smallIcon(QUrl::fromLocalFile(pdf)), "report.tiff", 16},
        {StringExtensions::icon(pdf), "report.tiff", 32},
        {StringExtensions::smallIcon(dir.path()), QFileInfo(dir.path()).fileName() + ".tiff", 16},
        {icon(QUrl("https://example.org/a/page.html")), "page.tiff", 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const auto [name, image] = onlyImage(c.text);
        EXPECT_EQ(name, c.name);
        // The longer side is compared, so an icon need not be square.
        EXPECT_EQ(std::max(image.width(), image.height()), c.side);
    }
    // An empty URL gives a null pointer, not an empty document.
    EXPECT_FALSE(icon(QUrl()));
    EXPECT_FALSE(smallIcon(QUrl()));
}

TEST(URLExtensions, TrashedFiles)
{
    // The user's trash lies in the data folder, here a temporary one.
    QTemporaryDir dir;
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("data")));
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
    // If the variable had no effect, the test ends here, before a file is put into the real trash.
    ASSERT_TRUE(trash.startsWith(dir.path()));
    const QString trashed = touch(trash + "/files/hvpdf-test-trashed.pdf");
    EXPECT_TRUE(isTrashedFileURL(QUrl::fromLocalFile(trashed)));
    EXPECT_FALSE(isTrashedFileURL(QUrl::fromLocalFile(touch(dir.filePath("kept.pdf")))));
    // Lying under the trash folder is not enough; the file has to exist.
    EXPECT_FALSE(isTrashedFileURL(QUrl::fromLocalFile(trash + "/files/missing.pdf")));
    EXPECT_FALSE(isTrashedFileURL(QUrl::fromLocalFile(dir.filePath("Trash-like/Trash/x"))));
    // An unset variable reads as empty, so it is removed again rather than set to empty text.
    if (savedDataHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedDataHome);
}

TEST(URLExtensions, URLsFromDraggedData)
{
    QTemporaryDir dir;
    const QString file = touch(dir.filePath("a.pdf"));
    // Surrounding whitespace and angle brackets are dropped, and a space inside the address is
    // encoded as %20. A plain path counts only if the file exists.
    const struct {
        QString text;
        QUrl expected;
    } texts[] = {
        {"  <https://example.org/a b>  ", QUrl("https://example.org/a%20b")},
        {"\nhttp://example.org/x\n", QUrl("http://example.org/x")},
        {file, QUrl::fromLocalFile(file)},
        {dir.filePath("missing.pdf"), QUrl()},
        {"no address", QUrl()},
    };
    for (const auto& t : texts) {
        QMimeData data;
        data.setText(t.text);
        EXPECT_EQ(URLFromPasteboardAnyType(&data), t.expected) << t.text.toStdString();
        // Even a valid path does not count as a file URL while it is only text.
        EXPECT_FALSE(canReadFileURLFromPasteboard(&data));
    }
    QMimeData urls;
    urls.setUrls({QUrl("https://example.org/"), QUrl::fromLocalFile(file)});
    urls.setText("https://other.example.org/");
    // The URL list wins over the text, and its first entry is taken even though it is not a file.
    EXPECT_EQ(URLFromPasteboardAnyType(&urls), QUrl("https://example.org/"));
    EXPECT_TRUE(canReadFileURLFromPasteboard(&urls));
    // Web addresses in the list are left out here.
    EXPECT_EQ(readFileURLsFromPasteboard(&urls), QList<QUrl>({QUrl::fromLocalFile(file)}));
    EXPECT_EQ(URLFromPasteboardAnyType(nullptr), QUrl());
}
