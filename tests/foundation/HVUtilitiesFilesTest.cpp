/*
 * Runs the file helpers of HVUtilities and HVCUtilities on real files in throwaway folders: size
 * and date texts, claiming free names, temporary paths, folder counts, type tests and resource
 * lookups. Both offer near-twin functions, and the tables record where their answers agree and
 * where they differ. Within the naming test order matters, since a claim leaves a file or folder
 * that shifts the next number. The default locale, TMPDIR and the temporary folder belong to the
 * whole process, so the tests that change them put them back or clear them.
 */
#include "foundation/HVCUtilities.h"
#include "foundation/HVUtilities.h"
#include "foundation/ResourceBundles.h"
#include "foundation/TemporaryFolder.h"
#include "tests/support/FileFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

using fixtures::touch;

// Dates are formatted in the default locale; the tests fix it to US English.
class HVUtilitiesDates : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Runs even when an ASSERT ends the test early, so neither the US locale nor one set inside
    // the test leaks into later tests.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

} // namespace

// Units change at powers of 1024. Kilobytes are cut to whole numbers, so 1500 bytes show 1.0 and
// 1048575 show 1023.0. Megabytes keep their fraction and are rounded to one decimal, so one byte
// short of a gigabyte, 1023.999999 MB, shows as 1024.0 MB.
TEST(HVUtilitiesFiles, FileSizeText)
{
    QTemporaryDir dir;
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0.0 KB"}, {500, "0.0 KB"}, {1500, "1.0 KB"}, {1048575, "1023.0 KB"}, {1048576, "1.0 MB"},
        {3145728, "3.0 MB"}, {1073741823, "1024.0 MB"}, {1073741824, "1.0 GB"}, {5368709120, "5.0 GB"},
    };
    for (const auto& c : cases) {
        const QString path = touch(dir.filePath(QString::number(c.bytes)), c.bytes);
        EXPECT_EQ(HVUtilities::StringFileSizeAtPath(path), c.text) << c.bytes;
    }
    const QString missing = HVUtilities::StringFileSizeAtPath(dir.filePath("missing"));
    EXPECT_TRUE(missing.isEmpty());
    // The size text of a missing file is empty but not null, whereas the date functions answer
    // null.
    EXPECT_FALSE(missing.isNull());
}

TEST_F(HVUtilitiesDates, FileDateTexts)
{
    QTemporaryDir dir;
    const QString path = touch(dir.filePath("dated.pdf"));
    const QDateTime when(QDate(2026, 1, 5), QTime(15, 4, 30));
    QFile file(path);
    // The file has to be open for setFileTime to work, and ReadWrite does not truncate it.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    file.close();

    EXPECT_EQ(HVUtilities::StringFileModificationDateAtPath(path), "Jan 05, 2026, 03:04 PM");
    EXPECT_EQ(HVUtilities::FileModifiedDateAtPath(path), "Jan 05, 2026 at 03:04 PM");
    EXPECT_EQ(HVCUtilities::FileModifiedDateString(path), "Jan 05, 2026 at 03:04 PM");
    // The test never sets the creation time, so it can only check that a text comes back.
    EXPECT_FALSE(HVUtilities::StringFileCreationDateAtPath(path).isEmpty());
    // The day has no leading zero here, unlike the 05 in the file date texts above.
    EXPECT_EQ(HVUtilities::FormatDateValue(when), "Jan 5, 2026");
    // Other locales' medium forms: no weekday, a short month name.
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France),
                                  QLocale(QLocale::Japanese, QLocale::Japan)}) {
        QLocale::setDefault(locale);
        const QString medium = HVUtilities::FormatDateValue(when);
        EXPECT_TRUE(medium.contains("2026")) << medium.toStdString();
        // 5 January 2026 is a Monday, day 1 in QLocale, so this name would appear if the weekday
        // were part of the text.
        EXPECT_FALSE(medium.contains(locale.dayName(1, QLocale::LongFormat))) << medium.toStdString();
        // Taking a weekday out of a longer format could leave its space or comma at either end.
        EXPECT_FALSE(medium.startsWith(' ') || medium.endsWith(' ') || medium.endsWith(',')) << medium.toStdString();
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Only the beginning is compared, which leaves the form of whatever follows the minutes open.
    EXPECT_TRUE(HVCUtilities::formatDateTimeValue(when).startsWith("Jan 5, 2026, 3:04"));

    for (auto format : {HVUtilities::StringFileCreationDateAtPath, HVUtilities::StringFileModificationDateAtPath,
                        HVUtilities::FileModifiedDateAtPath})
        EXPECT_TRUE(format(dir.filePath("missing")).isNull());
    EXPECT_TRUE(HVUtilities::FormatDateValue(QDateTime()).isNull());
    EXPECT_TRUE(HVCUtilities::formatDateTimeValue(QDateTime()).isNull());
}

TEST(HVUtilitiesFiles, NewPathClaimsTheFirstFreeName)
{
    QTemporaryDir dir;
    const QString report = touch(dir.filePath("report.pdf"));
    // The number starts at 2 and goes before the extension. The call also creates the file, which
    // is why the next call, through the other helper, moves on to 3.
    EXPECT_EQ(HVUtilities::NewPathWithPath(report), dir.filePath("report 2.pdf"));
    EXPECT_TRUE(QFile::exists(dir.filePath("report 2.pdf")));
    EXPECT_EQ(HVCUtilities::getNewPathby(report), dir.filePath("report 3.pdf"));

    // Beside a folder the name is claimed with a folder, which the caller then fills.
    QDir(dir.path()).mkdir("Export");
    EXPECT_EQ(HVUtilities::NewPathWithPath(dir.filePath("Export")), dir.filePath("Export 2"));
    EXPECT_TRUE(QFileInfo(dir.filePath("Export 2")).isDir());
    EXPECT_TRUE(QDir().mkpath(dir.filePath("Export 2/inner")));
    EXPECT_EQ(HVCUtilities::getNewPathby(dir.filePath("Export")), dir.filePath("Export 3"));
    EXPECT_TRUE(QFileInfo(dir.filePath("Export 3")).isDir());
    // The name is free, so it is used without a number, and the explicit claim makes it a folder
    // although there is nothing there to copy the kind from.
    EXPECT_EQ(HVUtilities::NewPathWithPath(dir.filePath("New"), PathClaim::Folder), dir.filePath("New"));
    EXPECT_TRUE(QFileInfo(dir.filePath("New")).isDir());

    // Only a name: nothing is left behind.
    EXPECT_EQ(HVUtilities::NewPathWithPath(report, PathClaim::Name), dir.filePath("report 4.pdf"));
    // Asking again gives 4 again, because a name-only call reserves nothing. Two callers using it
    // at the same moment could get the same path.
    EXPECT_EQ(HVUtilities::NewPathWithPath(report, PathClaim::Name), dir.filePath("report 4.pdf"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("report 4.pdf")));
    EXPECT_EQ(HVUtilities::NewPathWithPath(dir.filePath("Export"), PathClaim::Name), dir.filePath("Export 4"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Export 4")));

    const QString free = dir.filePath("free.txt");
    EXPECT_EQ(HVUtilities::NewPathWithPath(free), free);
    const QString unwritable = dir.filePath("missing/inner.txt");
    // The parent folder is missing, so nothing can be created and the path comes back unchanged. A
    // returned path therefore does not prove that the claim succeeded.
    EXPECT_EQ(HVUtilities::NewPathWithPath(unwritable), unwritable);

    touch(dir.filePath("img_000001.png"));
    // The number has six digits and continues after the existing 000001. The second call gives
    // 000003, so this helper claims its name as well.
    EXPECT_EQ(HVCUtilities::NewImportImagePathImageNameImageExtension(dir.path(), "img", "png"),
              dir.filePath("img_000002.png"));
    EXPECT_EQ(HVCUtilities::NewImportImagePathImageNameImageExtension(dir.path(), "img", "png"),
              dir.filePath("img_000003.png"));
}

// Finding a free name and creating it must act as one step. If a thread only looked first and
// created later, another could take the same name in between.
TEST(HVUtilitiesFiles, ConcurrentCallersNeverGetTheSamePath)
{
    QTemporaryDir dir;
    const QString base = touch(dir.filePath("page.png"));
    QSet<QString> paths;
    std::mutex lock;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10; ++i) {
                // Called outside the lock so that the threads really compete; the mutex protects
                // only the set.
                const QString path = HVUtilities::NewPathWithPath(base);
                const std::lock_guard<std::mutex> guard(lock);
                paths.insert(path);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // Eight threads make ten calls each, and a repeated path would collapse in the set and leave
    // fewer than 80.
    EXPECT_EQ(paths.size(), 80);
}

TEST(HVUtilitiesFiles, TemporaryFilesLiveInThePrivateFolder)
{
    const QString folder = TemporaryFolder::path();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_FALSE(folder.startsWith(QDir::homePath() + "/tmp"));
    // Qt reports the owner's rights a second time as the user's when the current user owns the
    // file, so both groups are listed. Any right for the group or for others would make the
    // comparison fail.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                                         | QFile::WriteUser | QFile::ExeUser;
    EXPECT_EQ(QFileInfo(folder).permissions(), ownerOnly);

    const struct {
        QString path;
        QString folder;
        QString prefix;
        QString suffix;
    } cases[] = {
        {HVCUtilities::tempPDFFile(), folder, "Temp-", ".pdf"},
        {HVCUtilities::tempFile(), folder, "Temp-", ".png"},
        {HVUtilities::TempFilePath(), folder, "Temp-", ".png"},
        {HVCUtilities::cacheThumbFile(), folder + "/thumbnails", "Temp-", ".png"},
        {HVUtilities::CacheThumbFilePath(), folder + "/thumbnails", "Temp-", ".png"},
        {HVCUtilities::pathForTemporaryFileWithPrefix("Flat"), folder, "Flat-", ""},
    };
    for (const auto& c : cases) {
        const QFileInfo info(c.path);
        EXPECT_EQ(info.absolutePath(), c.folder) << c.path.toStdString();
        // The folder must already exist when the path is handed out, including the thumbnails
        // folder, so callers can write at once.
        EXPECT_TRUE(QFileInfo(c.folder).isDir());
        EXPECT_TRUE(info.fileName().startsWith(c.prefix) && info.fileName().endsWith(c.suffix)) << c.path.toStdString();
        // A name is the prefix, 36 characters and the suffix, so a temporary PDF name has 5 + 36 +
        // 4 = 45 characters.
        EXPECT_EQ(info.fileName().size(), c.prefix.size() + 36 + c.suffix.size());
    }
    EXPECT_NE(HVCUtilities::tempPDFFile(), HVCUtilities::tempPDFFile());

    // Removed at quit with everything in it; the next use makes a new folder.
    touch(HVCUtilities::tempPDFFile());
    TemporaryFolder::removeWhenApplicationQuits();
    // The signal is private to QCoreApplication, so it is raised by name. The direct connection
    // runs its slots before the call returns, and the folder can be checked on the next line
    // without quitting.
    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
    EXPECT_FALSE(QFileInfo::exists(folder));
    const QString next = TemporaryFolder::path();
    EXPECT_TRUE(QFileInfo(next).isDir());
    EXPECT_TRUE(QFileInfo(HVCUtilities::tempPDFFile()).absolutePath() == next);
    // Drops the folder now in use, so that the next request has to make one under the changed
    // TMPDIR.
    TemporaryFolder::remove();

    // Without a folder there is no temporary path, rather than one in the root folder.
    QTemporaryDir base;
    const QByteArray savedTemp = qgetenv("TMPDIR");
    // A temporary directory that does not exist makes creating the private folder fail.
    qputenv("TMPDIR", QFile::encodeName(base.filePath("missing")));
    EXPECT_TRUE(HVCUtilities::tempPDFFile().isNull());
    EXPECT_TRUE(HVUtilities::CacheThumbFilePath().isNull());
    // qgetenv gives an empty result both for an unset variable and for an empty one, so either
    // case ends up unset.
    if (savedTemp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
    // Clears what the failed attempts may have left, so that later tests start with a folder under
    // the restored TMPDIR.
    TemporaryFolder::remove();
}

TEST(HVUtilitiesFiles, FoldersAndCounts)
{
    QTemporaryDir dir;
    touch(dir.filePath("tree/a.txt"));
    touch(dir.filePath("tree/.hidden"));
    touch(dir.filePath("tree/sub/b.txt"));
    touch(dir.filePath("tree/sub/deeper/c.txt"));
    QDir(dir.path()).mkpath("tree/empty");
    QDir(dir.path()).mkpath("none");

    // Files are counted at every depth and hidden ones are included: a.txt, .hidden, b.txt and
    // c.txt. The folders sub, deeper and empty add nothing.
    EXPECT_EQ(HVUtilities::NumberOfContentsInFolderDeeper(dir.filePath("tree")), 4);
    EXPECT_EQ(HVCUtilities::numberOfFilesInFolder(dir.filePath("none")), 0);
    // A path that is itself a file counts as one.
    EXPECT_EQ(HVUtilities::NumberOfContentsInFolderDeeper(dir.filePath("tree/a.txt")), 1);

    EXPECT_TRUE(HVUtilities::IsDirectoryAtPath(dir.filePath("tree")));
    EXPECT_FALSE(HVCUtilities::isDirectoryAtPath(dir.filePath("tree/a.txt")));
    EXPECT_FALSE(HVUtilities::IsDirectoryAtPath(dir.filePath("missing")));
    EXPECT_TRUE(HVUtilities::CreateFolderIfNeed(dir.filePath("made/with/parents")));
    EXPECT_TRUE(QFileInfo(dir.filePath("made/with/parents")).isDir());
    // A folder that already exists is a success, while a file standing in the middle of the path,
    // as in the next check, is a failure.
    EXPECT_TRUE(HVCUtilities::createFolderIfNeed(dir.filePath("tree")));
    EXPECT_FALSE(HVUtilities::CreateFolderIfNeed(dir.filePath("tree/a.txt/inner")));
}

TEST(HVUtilitiesFiles, PathTypeTests)
{
    QTemporaryDir dir;
    const QString file = touch(dir.filePath("doc.PDF"));
    QDir(dir.path()).mkdir("pack.rtfd");
    const QString folder = dir.filePath("pack.rtfd");
    // The case of letters is ignored on both sides, but the whole extension must match, so pdfx is
    // not pdf.
    EXPECT_TRUE(HVUtilities::IsPathHaveType(file, "pdf"));
    EXPECT_TRUE(HVUtilities::IsPathHaveType("/x/a.Pdf", "PDF"));
    EXPECT_FALSE(HVUtilities::IsPathHaveType("/x/a.pdfx", "pdf"));
    EXPECT_TRUE(HVUtilities::IsPathHaveTypeIsDirectory(file, "pdf", false));
    EXPECT_FALSE(HVUtilities::IsPathHaveTypeIsDirectory(file, "pdf", true));
    EXPECT_TRUE(HVCUtilities::isPathHaveTypeIsDirectory(folder, "rtfd", true));
    // The path must exist for this test, even when its extension fits.
    EXPECT_FALSE(HVUtilities::IsPathHaveTypeIsDirectory(dir.filePath("gone.pdf"), "pdf", false));
    // The first flag drops the need to exist. The second asks for a folder only if something is
    // there, so a missing path passes on its extension alone.
    EXPECT_TRUE(HVUtilities::IsPathHaveTypeNeedExistsIfExitThenShouldBeDirectory(dir.filePath("gone.pdf"), "pdf",
                                                                                false, true));
    EXPECT_TRUE(HVUtilities::IsPathHaveTypes("a.PNG", {"jpg", "png"}));
    // Only the extension of the path is lower-cased, not the list, so the entries given here must
    // be in lower case to match.
    EXPECT_FALSE(HVUtilities::IsPathHaveTypes("a.png", {"PNG"}));

    using Test = bool (*)(const QString&);
    // The twins use different lists: ps, tga and tgz each count in one and not in the other. A
    // name without an extension passes as a Google document, and a zipped document needs an inner
    // extension, so talk.pages.zip passes and talk.zip does not. The name .txt is taken as having
    // no extension.
    const struct {
        Test test;
        const char* path;
        bool expected;
    } cases[] = {
        {HVUtilities::IsGoogleDocTypeForPath, "/x/README", true},
        {HVUtilities::IsGoogleDocTypeForPath, "/x/page.HTML", true},
        {HVUtilities::IsGoogleDocTypeForPath, "/x/page.pdf", false},
        {HVUtilities::IsPDFTypeForPath, "a.ai", true},
        {HVUtilities::IsPDFTypeForPath, "a.ps", false},
        {HVCUtilities::isPDFTypeForPath, "a.PS", true},
        {HVUtilities::IsImageTypeForPath, "a.tga", true},
        {HVCUtilities::isPictureTypeForPath, "a.tga", false},
        {HVCUtilities::isPictureTypeForPath, "a.JPEG", true},
        {HVUtilities::IsZipTypeForPath, "a.tgz", true},
        {HVCUtilities::isZipTypeForPath, "a.tgz", false},
        {HVCUtilities::isZipTypeForPath, "a.epub", true},
        {HVUtilities::IsRarTypeForPath, "a.cbr", true},
        {HVUtilities::IsZipedDocTypeForPath, "/x/talk.pages.zip", true},
        {HVCUtilities::isZipedDocTypeForPath, "/x/talk.RTFD.ZIP", true},
        {HVUtilities::IsZipedDocTypeForPath, "/x/talk.zip", false},
        {HVCUtilities::isPrintTypeForPath, "a.prn", true},
        {HVCUtilities::isURFTypeForPath, "a.prn", false},
        {HVCUtilities::isTxtTypeForPath, "a.mm", true},
        {HVCUtilities::isWordTypeForPath, "a.docx", true},
        {HVCUtilities::isAudioTypeForPath, "a.m4a", true},
        {HVCUtilities::isVideoTypeForPath, "a.m4a", false},
        {HVCUtilities::isFolderFileTypeForPath, "a.xcodeproj", true},
        {HVUtilities::IsTxtTypeForPath, ".txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.test(c.path), c.expected) << c.path;
}

TEST(HVUtilitiesFiles, NamesOfFilesAndIcons)
{
    // The folder part is dropped and the old extension replaced; a name without one gets the new
    // extension appended.
    EXPECT_EQ(HVCUtilities::LastPathComponentWithNewExtention("/x/y/report.pdf", "png"), "report.png");
    EXPECT_EQ(HVCUtilities::LastPathComponentWithNewExtention("/x/y/notes", "txt"), "notes.txt");
    // Each character that is unsuitable in a file name becomes one hyphen, so the length stays the
    // same, and the space is kept.
    EXPECT_EQ(HVCUtilities::FilterFileNameString("a:b/c\\d?e%f*g|h\"i<j>k l"), "a-b-c-d-e-f-g-h-i-j-k l");
    EXPECT_EQ(HVCUtilities::IconNameForURLPath("/x/a.JPG"), "icon_image.png");
    EXPECT_EQ(HVCUtilities::IconNameForURLPath("/x/a.mov"), "icon_video.png");
    EXPECT_EQ(HVCUtilities::IconNameForURLPath("/x/a.mp3"), "icon_audio.png");
    // An extension that belongs to no known kind falls back to the unknown icon.
    EXPECT_EQ(HVCUtilities::IconNameForURLPath("/x/a.qqq"), "icon_unknown.png");
}

TEST(HVUtilitiesFiles, FileInsideResourceFolder)
{
    QTemporaryDir dir;
    touch(dir.filePath("Stamps.bundle/Approved/approved.pdf"));
    touch(dir.filePath("Stamps.bundle/top.png"));
    // The bundle is a plain folder with .bundle added to its name, and the path inside it may
    // include subfolders.
    EXPECT_EQ(PathInResourceBundle(dir.path(), "Stamps", "Approved/approved.pdf"),
              dir.filePath("Stamps.bundle/Approved/approved.pdf"));
    EXPECT_EQ(PathInResourceBundle(dir.path(), "Stamps", "top.png"), dir.filePath("Stamps.bundle/top.png"));
    // The file itself must exist: a missing file in a real bundle gives null, just as a missing
    // bundle does.
    EXPECT_TRUE(PathInResourceBundle(dir.path(), "Stamps", "Approved/missing.pdf").isNull());
    EXPECT_TRUE(PathInResourceBundle(dir.path(), "Missing", "top.png").isNull());
    EXPECT_TRUE(HVUtilities::PathInBundleFilePathInBundle("NoSuchBundle", "a.png").isNull());
}
