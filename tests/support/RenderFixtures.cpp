/*
 * Runs command-line PDF tools as child processes and turns what they leave behind into images or
 * text, then measures how far two images differ. The functions that need a file let the tool write
 * it into a temporary folder and load it into memory before returning, because the folder is
 * deleted with its QTemporaryDir. Failure comes back as a null image or string, which the pixel
 * comparison counts as a complete mismatch.
 */
#include "RenderFixtures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>

namespace fixtures {

namespace {

bool run(const QString& program, const QStringList& arguments)
{
    // Waits up to 60 seconds; a program that can't be started makes the wait fail too. On a
    // timeout the QProcess destructor kills the child.
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

QImage renderWithMutool(const QString& path, int pageIndex, int dpi, const QString& password)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("page.png");
    QStringList arguments{"draw", "-q", "-r", QString::number(dpi), "-o", out};
    if (!password.isEmpty())
        arguments << "-p" << password;
    // Page indexes count from 0 here but from 1 on the command line, so index 0 asks for page 1.
    if (!run("mutool", arguments << path << QString::number(pageIndex + 1)))
        return QImage();
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

QImage renderWithPdftoppm(const QString& path, int pageIndex, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath("page");
    const QString page = QString::number(pageIndex + 1);
    // With -singlefile no page number is added to the name, so the result is exactly the prefix
    // plus ".png".
    if (!run("pdftoppm", {"-png", "-cropbox", "-singlefile", "-r", QString::number(dpi), "-f", page, "-l", page, path, prefix}))
        return QImage();
    return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
}

QString textWithMutool(const QString& path, int pageIndex)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("page.txt");
    if (!run("mutool", {"draw", "-q", "-F", "txt", "-o", out, path, QString::number(pageIndex + 1)}))
        return QString();
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString outputOf(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

double differingPixelShare(const QImage& a, const QImage& b, int tolerance, int cell)
{
    if (a.isNull() || b.isNull() || std::abs(a.width() - b.width()) > 1 || std::abs(a.height() - b.height()) > 1)
        return 1.0;
    QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    if (cell > 1) {
        // Both images shrink to one common size, so blocks line up even when the widths differ by
        // a pixel: 101 and 100 wide with a cell of 4 both become 25.
        const QSize size(std::min(x.width(), y.width()) / cell, std::min(x.height(), y.height()) / cell);
        x = x.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        y = y.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // Without cells, an extra last row or column is left out of the comparison.
    const int w = std::min(x.width(), y.width()), h = std::min(x.height(), y.height());
    qint64 differing = 0;
    for (int j = 0; j < h; ++j) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(j));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(j));
        for (int i = 0; i < w; ++i)
            if (std::abs(qRed(p[i]) - qRed(q[i])) > tolerance || std::abs(qGreen(p[i]) - qGreen(q[i])) > tolerance ||
                std::abs(qBlue(p[i]) - qBlue(q[i])) > tolerance)
                ++differing;
    }
    return double(differing) / (double(w) * h);
}

} // namespace fixtures
