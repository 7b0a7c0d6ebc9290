// Ink strokes kept as curves. /InkList holds each stroke as points (every reader draws
// those); /Path beside it holds the same strokes as path operands, one array per stroke
// of [x y] for its start and each line and [x1 y1 x2 y2 x3 y3] for each curve, so the
// curves come back as drawn. A /Path that no longer matches /InkList stroke for stroke
// (another program changed the points) is ignored.

#include "Fz.h"
#include "PDFAnnotationInternal.h"

#include <vector>

namespace annot {

namespace {

// The strokes' operands in page coordinates, flattened: per stroke its operand count, per
// operand its count of numbers (2 or 6), and all the numbers in order.
struct Operands {
    std::vector<int> perStroke;
    std::vector<int> perOperand;
    std::vector<double> numbers;
};

Operands strokeOperands(const QVector<QPainterPath>& paths, QPointF origin)
{
    Operands operands;
    auto add = [&](const QPainterPath::Element& e) {
        operands.numbers.push_back(e.x + origin.x());
        operands.numbers.push_back(e.y + origin.y());
    };
    for (const QPainterPath& path : paths)
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.isMoveTo() || operands.perStroke.empty())
                operands.perStroke.push_back(0);
            ++operands.perStroke.back();
            if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
                add(e);
                add(path.elementAt(i + 1));
                add(path.elementAt(i + 2));
                operands.perOperand.push_back(6);
                i += 2;
            } else {
                add(e);
                operands.perOperand.push_back(2);
            }
        }
    return operands;
}

} // namespace

QVector<QPainterPath> inkCurves(pdf_obj* dict, QPointF origin, int strokeCount)
{
    fz_context* c = fz::ctx();
    // Two passes under MuPDF's error handling, which must not allocate C++ objects: the
    // shape (operands per stroke, numbers per operand), then the numbers into storage
    // sized for them.
    pdf_obj* list = nullptr;
    int count = 0;
    int operands = 0;
    int values = 0;
    bool wellFormed = true;
    fz::attempt([&] {
        list = pdf_dict_gets(c, dict, "Path");
        count = pdf_is_array(c, list) ? pdf_array_len(c, list) : 0;
        for (int i = 0; i < count; ++i) {
            pdf_obj* stroke = pdf_array_get(c, list, i);
            const int n = pdf_is_array(c, stroke) ? pdf_array_len(c, stroke) : 0;
            wellFormed = wellFormed && n > 0;
            operands += n;
            for (int j = 0; j < n; ++j) {
                pdf_obj* operand = pdf_array_get(c, stroke, j);
                const int m = pdf_is_array(c, operand) ? pdf_array_len(c, operand) : 0;
                wellFormed = wellFormed && (j == 0 ? m == 2 : m == 2 || m == 6);
                values += m;
            }
        }
    });
    if (count != strokeCount || count == 0 || !wellFormed)
        return {}; // not a path this program can read: the points stand
    std::vector<int> sizes(size_t(operands) + size_t(count));
    std::vector<float> coordinates(static_cast<size_t>(values));
    int* size = sizes.data();
    float* number = coordinates.data();
    const bool read = fz::attempt([&] {
        for (int i = 0; i < count; ++i) {
            pdf_obj* stroke = pdf_array_get(c, list, i);
            const int n = pdf_array_len(c, stroke);
            *size++ = n;
            for (int j = 0; j < n; ++j) {
                pdf_obj* operand = pdf_array_get(c, stroke, j);
                const int m = pdf_array_len(c, operand);
                *size++ = m;
                for (int k = 0; k < m; ++k)
                    *number++ = pdf_array_get_real(c, operand, k);
            }
        }
    });
    if (!read)
        return {};
    QVector<QPainterPath> paths;
    size_t at = 0, v = 0;
    auto next = [&] {
        const QPointF p(coordinates[v], coordinates[v + 1]);
        v += 2;
        return p - origin;
    };
    for (int i = 0; i < count; ++i) {
        const int n = sizes[at++];
        QPainterPath path;
        path.reserve(n * 3);
        for (int j = 0; j < n; ++j) {
            const int m = sizes[at++];
            if (j == 0) {
                path.moveTo(next());
            } else if (m == 2) {
                path.lineTo(next());
            } else {
                const QPointF c1 = next(), c2 = next(), end = next();
                path.cubicTo(c1, c2, end);
            }
        }
        paths.append(path);
    }
    return paths;
}

void putInkCurves(pdf_obj* dict, const QVector<QPainterPath>& paths, QPointF origin)
{
    const Operands operands = strokeOperands(paths, origin);
    fz_context* c = fz::ctx();
    if (operands.perStroke.empty()) {
        fz::attempt([&] { pdf_dict_dels(c, dict, "Path"); });
        return;
    }
    const int* size = operands.perOperand.data();
    const double* number = operands.numbers.data();
    fz::attempt([&] {
        pdf_obj* list = newArrayLike(c, dict, int(operands.perStroke.size()));
        pdf_dict_puts_drop(c, dict, "Path", list);
        for (const int count : operands.perStroke) {
            pdf_obj* stroke = pdf_array_push_array(c, list, count);
            for (int i = 0; i < count; ++i, ++size) {
                pdf_obj* values = pdf_array_push_array(c, stroke, *size);
                for (int k = 0; k < *size; ++k)
                    pdf_array_push_real(c, values, *number++);
            }
        }
    });
}

void translateCoordinates(fz_context* c, pdf_obj* array, QPointF delta)
{
    for (int j = 0, m = pdf_array_len(c, array); j + 1 < m; j += 2) {
        const float x = pdf_array_get_real(c, array, j) + delta.x();
        const float y = pdf_array_get_real(c, array, j + 1) + delta.y();
        pdf_array_put_drop(c, array, j, pdf_new_real(c, x));
        pdf_array_put_drop(c, array, j + 1, pdf_new_real(c, y));
    }
}

void translateInkCurves(pdf_obj* dict, QPointF delta)
{
    fz_context* c = fz::ctx();
    fz::attempt([&] {
        pdf_obj* list = pdf_dict_gets(c, dict, "Path");
        for (int i = 0, n = pdf_array_len(c, list); i < n; ++i) {
            pdf_obj* stroke = pdf_array_get(c, list, i);
            for (int j = 0, m = pdf_array_len(c, stroke); j < m; ++j)
                translateCoordinates(c, pdf_array_get(c, stroke, j), delta);
        }
    });
}

} // namespace annot
