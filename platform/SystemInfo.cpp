/*
 * Reads the system version, the machine model and the user's names from system files, the
 * environment and the account database. Each reader has a fallback, so missing data gives a
 * substitute or an empty string rather than an error. The model readers share readModel(), whose
 * null result (no readable file) is kept apart from an empty one (a blank name).
 */
#include "platform/SystemInfo.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <pwd.h>
#include <unistd.h>

#include <sys/utsname.h>

namespace {

const char* const modelFile = "/sys/devices/virtual/dmi/id/product_name";

// Takes up to three leading numbers and ignores the rest: "22.04" gives "22.4.0",
// "6.8.0-45-generic" gives "6.8.0", and text without a leading digit gives "0.0.0".
QString versionFromText(const QString& text)
{
    int numbers[3] = {0, 0, 0};
    const QRegularExpression leading(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = leading.match(text.trimmed());
    for (int i = 0; i < 3 && match.hasMatch(); ++i)
        numbers[i] = match.captured(i + 1).toInt();
    return QString::asprintf("%d.%d.%d", numbers[0], numbers[1], numbers[2]);
}

QString kernelRelease()
{
    utsname name {};
    return uname(&name) == 0 ? QString::fromUtf8(name.release) : QString();
}

// The model name, or a null string when the firmware reports none.
QString readModel(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString model = QString::fromUtf8(file.readAll()).trimmed();
    // A blank file must not come out as null, which callers take to mean that nothing was
    // reported.
    return model.isNull() ? QStringLiteral("") : model;
}

} // namespace

QString SystemVersionFromOsRelease(const QString& osReleasePath, const QString& kernel)
{
    QFile file(osReleasePath);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(QLatin1String("VERSION_ID="))) {
                // 11 is the length of "VERSION_ID=". Quotes are optional in this file, so both
                // kinds are stripped; a value not starting with a digit is passed over and the
                // kernel release may serve instead.
                QString value = line.mid(11);
                value.remove(QLatin1Char('"')).remove(QLatin1Char('\''));
                if (!value.isEmpty() && value.front().isDigit())
                    return versionFromText(value);
            }
        }
    }
    return versionFromText(kernel);
}

QString SystemVersionString()
{
    return SystemVersionFromOsRelease(QStringLiteral("/etc/os-release"), kernelRelease());
}

QString DeviceModelStringFromFile(const QString& path)
{
    const QString model = readModel(path);
    if (model.isNull())
        return QStringLiteral("Unknow device");
    return model;
}

QString DeviceModelString()
{
    return DeviceModelStringFromFile(QString::fromLatin1(modelFile));
}

QString HardwareModelString()
{
    const QString model = readModel(QString::fromLatin1(modelFile));
    return model.isNull() ? QStringLiteral("") : model;
}

QString LoginName()
{
    // An empty variable counts as unset, so the next source is tried.
    for (const char* variable : {"USER", "LOGNAME"})
        if (const QString name = qEnvironmentVariable(variable); !name.isEmpty())
            return name;
    const passwd* account = getpwuid(getuid());
    return account && account->pw_name ? QString::fromLocal8Bit(account->pw_name) : QString();
}

QString UserFullName()
{
    const passwd* account = getpwuid(getuid());
    if (!account || !account->pw_gecos)
        return QString();
    // The field may hold further comma-separated details after the name.
    return QString::fromLocal8Bit(account->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
}
