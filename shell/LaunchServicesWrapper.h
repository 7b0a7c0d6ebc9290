#pragma once
// The desktop's default application for a kind of file, through the freedesktop MIME
// database's own tool: `xdg-mime query default <type>` and `xdg-mime default <entry> <type>`,
// run as programs with argument lists, never through a shell. Each call answers once the
// tool has, on the main thread, while `context` lives; without the tool nothing is known
// (an empty handler) and nothing can be set.

#include <QObject>
#include <QString>
#include <functional>

class LaunchServicesWrapper {
public:
    LaunchServicesWrapper() = delete;

    // The application's desktop entry, shipped and installed with it.
    static inline const QString desktopEntry = QStringLiteral("hvpdf.desktop");

    // Whether the desktop's tool is installed: without it nothing here can be asked or set.
    static bool isAvailable();
    // The desktop entry of the default handler of the MIME type (or the type of the file
    // extension), empty when there is none.
    static void defaultApplicationForMimeType(const QString& mimeType, QObject* context,
                                              std::function<void(const QString& entry)> answer);
    static void defaultApplicationForExtension(const QString& extension, QObject* context,
                                               std::function<void(const QString& entry)> answer);
    // True unless the application's own entry is the default handler of the extension's type.
    static void isMyselfNotDefaultApplicationForExtension(const QString& extension, QObject* context,
                                                          std::function<void(bool notDefault)> answer);
    // Makes the application's own entry the default handler of the extension's type; true
    // on success.
    static void setMyselfAsDefaultApplicationForFileExtension(const QString& extension, QObject* context,
                                                              std::function<void(bool set)> answer);
    // The MIME type the database gives files of the extension ("pdf": "application/pdf").
    static QString mimeTypeForExtension(const QString& extension);
};
