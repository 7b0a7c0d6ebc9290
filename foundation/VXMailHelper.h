#pragma once

#include <QString>
#include <QUrl>

// Writing mail: the desktop's mail program is given a mailto address.
class VXMailHelper {
public:
    VXMailHelper() = delete;

    // Opens the mailto URL (and nothing but a mailto URL) with the desktop. No mail program here can be handed a formatted
    // message, so the HTML text, base URL and subject are not used.
    static void mailHTMLStringBaseURLSubjectAlternateMailToURL(const QString& html, const QUrl& baseURL,
                                                              const QString& subject, const QUrl& mailToURL);
};
