#pragma once

#include <QString>

// What the system reports about itself, for the technical-support mail.

// The operating system's version as "major.minor.maintenance": the VERSION_ID of
// /etc/os-release, else the kernel release; missing numbers are 0.
QString SystemVersionString();
// The machine's model name as the firmware reports it; "Unknow device" when it reports
// nothing, the empty string when it reports an empty name.
QString DeviceModelString();
// The same name without those two cases: the empty string when nothing is reported.
QString HardwareModelString();

// The readers behind the functions above, on given files.
QString SystemVersionFromOsRelease(const QString& osReleasePath, const QString& kernelRelease);
QString DeviceModelStringFromFile(const QString& path);

// The user's login name: $USER, else $LOGNAME, else the account database's name.
QString LoginName();
// The user's full name as the account database gives it (its first comma-separated
// field); the empty string when there is none.
QString UserFullName();
