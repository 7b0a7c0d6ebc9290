#include "platform/SystemInfo.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString write(const QTemporaryDir& dir, const char* name, const QByteArray& data)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(data);
    return path;
}

} // namespace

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
    for (const auto& c : cases) {
        const QString path = write(dir, "os-release", c.osRelease);
        EXPECT_EQ(SystemVersionFromOsRelease(path, c.kernel), c.expected) << c.osRelease.toStdString();
    }
    EXPECT_EQ(SystemVersionFromOsRelease(dir.filePath("missing"), "5.10.2"), "5.10.2");
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(SystemVersionString()).hasMatch());
}

TEST(SystemInfo, DeviceModelOfFirmwareFile)
{
    QTemporaryDir dir;
    EXPECT_EQ(DeviceModelStringFromFile(write(dir, "model", "Standard PC (Q35 + ICH9, 2009)\n")),
              "Standard PC (Q35 + ICH9, 2009)");
    const QString empty = DeviceModelStringFromFile(write(dir, "empty", ""));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());
    EXPECT_EQ(DeviceModelStringFromFile(dir.filePath("missing")), "Unknow device");
}
