/*
 * Passes a mailto URL to the desktop and silently ignores any other; whether the desktop managed
 * to open it is not reported.
 */
#include "foundation/VXMailHelper.h"

#include <QDesktopServices>

void VXMailHelper::mailHTMLStringBaseURLSubjectAlternateMailToURL(const QString& html, const QUrl& baseURL,
                                                                  const QString& subject, const QUrl& mailToURL)
{
    Q_UNUSED(html);
    Q_UNUSED(baseURL);
    Q_UNUSED(subject);
    if (mailToURL.scheme() == QLatin1String("mailto"))
        QDesktopServices::openUrl(mailToURL);
}
