/*
 * Writes small files into a temporary folder, hands them to the version and device model readers
 * and compares the strings returned, also for a missing file.
 */
#include "platform/SystemInfo.h"
#include "tests/support/PdfFixtures.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using fixtures::writeFile;

TEST(SystemInfo, VersionHasThreeNumbers)
{
    QTemporaryDir dir;
    const struct {
        QByteArray osRelease;
        QString kernel;
        QString expected;
    } cases[] = {
        {"NAME=\"Debian\"\nVERSION_ID=\"12\"\n", "6.1.0-18-amd64", "12.0.0"},
        {"VERSION_ID=22.04\n", "6.1.0", "22.4.0"},
        {"VERSION_ID=\"3.18.4\"\n", "", "3.18.4"},
        {"NAME=rolling\n", "6.1.55-1-lts", "6.1.55"},
        {"VERSION_ID=rolling\n", "", "0.0.0"},
    };
    // Each round writes the same file name anew. Parts are read as numbers and padded with zeros,
    // so 22.04 gives 22.4.0; without a VERSION_ID line the kernel release is used, 6.1.55-1-lts
    // giving 6.1.55.
    for (const auto& c : cases) {
        const QString path = writeFile(dir.path(), "os-release", c.osRelease);
        EXPECT_EQ(SystemVersionFromOsRelease(path, c.kernel), c.expected) << c.osRelease.toStdString();
    }
    EXPECT_EQ(SystemVersionFromOsRelease(dir.filePath("missing"), "5.10.2"), "5.10.2");
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(SystemVersionString()).hasMatch());
}

TEST(SystemInfo, DeviceModelOfFirmwareFile)
{
    QTemporaryDir dir;
    EXPECT_EQ(DeviceModelStringFromFile(writeFile(dir.path(), "model", "Standard PC (Q35 + ICH9, 2009)\n")),
              "Standard PC (Q35 + ICH9, 2009)");
    const QString empty = DeviceModelStringFromFile(writeFile(dir.path(), "empty", ""));
    // Empty but not null: only the missing file gets the fallback text.
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());
    EXPECT_EQ(DeviceModelStringFromFile(dir.filePath("missing")), "Unknow device");
}
