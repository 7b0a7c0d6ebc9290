/*
 * Finds the box of the content that stands out from a bitmap's background, taking one pixel near
 * the corner as the background colour. A pixel counts only if enough neighbours differ as well, so
 * isolated specks are passed over. The search settles the top and bottom rows first, then the left
 * and right columns between them, and finally the two-pixel margins. The result is given with y
 * counted from the bottom.
 */
#include "ImageExtensions.h"

#include <algorithm>
#include <cstdlib>

namespace BitmapImageRepExtensions {

namespace {

// The pixels of a bitmap as 8-bit RGBA samples, compared with the background pixel.
class Foreground {
    QImage m_image;
    // Points into m_image's buffer and is null until takeBackground runs, which must come before
    // the first call of differs.
    const uchar* m_background = nullptr;

public:
    explicit Foreground(const QImage& bitmap)
        : m_image(bitmap.convertToFormat(QImage::Format_RGBA8888))
        , W(m_image.width())
        , H(m_image.height())
    {
    }

    // Declared after m_image because members are initialised in declaration order and both values
    // are read from it.
    const int W, H;

    void takeBackground() { m_background = sample(std::min(2, W - 2), std::min(2, H - 2)); }

    bool differs(int x, int y) const
    {
        const uchar* p = sample(x, y);
        for (int i = 0; i < 4; ++i) {
            // Each channel, alpha included, may be off by 2: against 255, 253 still matches and
            // 252 differs.
            if (std::abs(int(p[i]) - int(m_background[i])) > 2)
                return true;
        }
        return false;
    }

    // Whether (x, y) differs and enough of the box around it does too: pixels within 3 of it
    // count twice, and the count has to exceed 8.
    bool significant(int x, int y, int c0, int c1, int r0, int r1) const
    {
        if (!differs(x, y))
            return false;
        int count = 0;
        for (int row = r0; row <= r1; ++row) {
            for (int column = c0; column <= c1; ++column) {
                if (!differs(column, row))
                    continue;
                // The pixel itself counts 2. Five differing pixels close together reach 10 and
                // pass, while four reach 8 and don't.
                count += (std::abs(column - x) <= 3 && std::abs(row - y) <= 3) ? 2 : 1;
                if (count > 8)
                    return true;
            }
        }
        return false;
    }

    // Clipping of box bounds to the inner area, columns 2 … W − 3 and rows 2 … H − 3.
    int cx(int c) const { return std::clamp(c, 2, W - 3); }
    int cy(int r) const { return std::clamp(r, 2, H - 3); }

private:
    // Four bytes per pixel. constScanLine never detaches the image, so m_background stays valid.
    const uchar* sample(int x, int y) const { return m_image.constScanLine(y) + 4 * x; }
};

} // namespace

QRect foregroundRect(const QImage& bitmap)
{
    // Below 5 pixels the inner area is empty and the clamps in cx and cy would have a lower limit
    // above the upper one.
    if (bitmap.isNull() || bitmap.width() < 5 || bitmap.height() < 5)
        return {};
    Foreground f(bitmap);
    f.takeBackground();
    const int W = f.W, H = f.H;
    int t = -1, b = -1, l = -1, r = -1;
    for (int y = 2; y <= H - 3 && t < 0; ++y) {
        for (int x = 2; x <= W - 3; ++x) {
            // The box reaches one row up but five down, towards where the content should continue.
            if (f.significant(x, y, f.cx(x - 5), f.cx(x + 5), f.cy(y - 1), f.cy(y + 5))) {
                t = y;
                // A first estimate from one row; the later scans can only widen it.
                l = r = x;
                break;
            }
        }
    }
    if (t < 0)
        return {};
    // Stands if no lower row qualifies, giving a box one row high before the margins are tried.
    b = t;
    for (int y = H - 3; y > t; --y) {
        bool found = false;
        for (int x = 2; x <= W - 3; ++x) {
            if (f.significant(x, y, f.cx(x - 5), f.cx(x + 5), f.cy(y - 5), f.cy(y + 1))) {
                b = y;
                l = std::min(l, x);
                r = std::max(r, x);
                found = true;
                break;
            }
        }
        if (found)
            break;
    }
    // t and b are captured by reference, so the margin columns below are tested over the rows as
    // extended by then.
    auto columnHit = [&](int x, int c0, int c1) {
        for (int y = t; y <= b; ++y) {
            if (f.significant(x, y, c0, c1, f.cy(y - 5), f.cy(y + 5)))
                return true;
        }
        return false;
    };
    for (int x = 2; x < l; ++x) {
        if (columnHit(x, f.cx(x - 1), f.cx(x + 5))) {
            l = x;
            break;
        }
    }
    // r has so far come from the leftmost hit of a row, so the real right edge may lie well beyond
    // it.
    for (int x = W - 3; x > r; --x) {
        if (columnHit(x, f.cx(x - 5), f.cx(x + 1))) {
            r = x;
            break;
        }
    }
    // The two-pixel margins, tried on their own lines from the outside in.
    auto rowHit = [&](int y, int r0, int r1) {
        for (int x = 2; x <= W - 3; ++x) {
            if (f.significant(x, y, f.cx(x - 5), f.cx(x + 5), r0, r1))
                return true;
        }
        return false;
    };
    if (t == 2) {
        // The box starts at row 0 unclipped, since cy would move its start to row 2 and leave the
        // tested row out.
        for (int y : {0, 1}) {
            if (rowHit(y, 0, f.cy(y + 5)))
                t = y;
        }
    }
    if (b == H - 3) {
        for (int y : {H - 1, H - 2}) {
            if (rowHit(y, f.cy(y - 5), std::min(y + 1, H - 1)))
                b = y;
        }
    }
    if (l == 2) {
        for (int x : {0, 1}) {
            if (columnHit(x, 0, f.cx(x + 5)))
                l = x;
        }
    }
    if (r == W - 3) {
        for (int x : {W - 1, W - 2}) {
            if (columnHit(x, f.cx(x - 5), std::min(x + 1, W - 1)))
                r = x;
        }
    }
    // Rows count down from the top but the result counts up: with H = 100, t = 10 and b = 29, y is
    // 70 and the height 20.
    return QRect(l, H - 1 - b, r - l + 1, b - t + 1);
}

} // namespace BitmapImageRepExtensions
