/*
 * Converts single entries of PDF dictionaries to Qt values and back. The readers fill variables
 * declared outside fz::attempt, so a missing, mistyped or failing entry ends in a default. The
 * writers create a MuPDF object and hand it to the dictionary under the key, except that an
 * invalid colour or an empty string removes the key. The two functions at the end call MuPDF
 * without an attempt of their own.
 */
#include "PDFAnnotationInternal.h"

namespace annot {

QColor colorForKey(pdf_obj* dict, const char* key)
{
    fz_context* c = fz::ctx();
    float v[4] = {0, 0, 0, 0};
    // Minus one marks a missing or non-array entry and ends as an invalid colour; zero marks an
    // empty array and ends as transparent.
    int n = -1;
    fz::attempt([&] {
        pdf_obj* array = pdf_dict_gets(c, dict, key);
        if (pdf_is_array(c, array)) {
            n = pdf_array_len(c, array);
            // n keeps the full length though at most four numbers are read, so an array of five
            // still ends as an invalid colour.
            for (int i = 0; i < n && i < 4; ++i)
                v[i] = pdf_array_get_real(c, array, i);
        }
    });
    return n == 0 ? QColor(Qt::transparent) : colorFromComponents(v, n);
}

QColor colorFromComponents(const float* v, int n)
{
    auto unit = [](float x) { return qBound(0.0, double(x), 1.0); };
    // The count alone picks grey, RGB or CMYK: {0.5} is mid grey, {0, 1, 1, 0} is red. v must hold
    // n elements.
    switch (n) {
    case 1: return QColor::fromRgbF(unit(v[0]), unit(v[0]), unit(v[0]));
    case 3: return QColor::fromRgbF(unit(v[0]), unit(v[1]), unit(v[2]));
    case 4: return QColor::fromCmykF(unit(v[0]), unit(v[1]), unit(v[2]), unit(v[3])).toRgb();
    default: return {};
    }
}

void putColor(pdf_obj* dict, const char* key, const QColor& color)
{
    if (!color.isValid()) {
        removeKey(dict, key);
        return;
    }
    fz_context* c = fz::ctx();
    const QColor rgb = color.toRgb();
    const float v[3] = {float(rgb.redF()), float(rgb.greenF()), float(rgb.blueF())};
    // Full transparency is stored as an empty array, which colorForKey() reads back as
    // transparent; any other alpha stores just the three RGB numbers.
    const int n = color.alpha() == 0 ? 0 : 3;
    fz::attempt([&] {
        pdf_obj* array = pdf_new_array(c, pdf_get_bound_document(c, dict), n);
        for (int i = 0; i < n; ++i)
            pdf_array_push_real(c, array, v[i]);
        pdf_dict_puts_drop(c, dict, key, array);
    });
}

QString stringForKey(pdf_obj* dict, const char* key)
{
    const char* text = nullptr;
    fz::attempt([&] {
        pdf_obj* value = pdf_dict_gets(fz::ctx(), dict, key);
        if (pdf_is_string(fz::ctx(), value))
            text = pdf_to_text_string(fz::ctx(), value);
    });
    return fz::str(text);
}

void putString(pdf_obj* dict, const char* key, const QString& value)
{
    if (value.isEmpty()) {
        removeKey(dict, key);
        return;
    }
    const QByteArray utf8 = value.toUtf8();
    fz::attempt([&] { pdf_dict_puts_drop(fz::ctx(), dict, key, pdf_new_text_string(fz::ctx(), utf8.constData())); });
}

QString nameForKey(pdf_obj* dict, const char* key)
{
    const char* name = nullptr;
    fz::attempt([&] {
        pdf_obj* value = pdf_dict_gets(fz::ctx(), dict, key);
        if (pdf_is_name(fz::ctx(), value))
            name = pdf_to_name(fz::ctx(), value);
    });
    return fz::str(name);
}

void putName(pdf_obj* dict, const char* key, const QByteArray& name)
{
    fz::attempt([&] { pdf_dict_puts_drop(fz::ctx(), dict, key, pdf_new_name(fz::ctx(), name.constData())); });
}

void removeKey(pdf_obj* dict, const char* key)
{
    fz::attempt([&] { pdf_dict_dels(fz::ctx(), dict, key); });
}

QVector<QPointF> pointsForKey(pdf_obj* dict, const char* key)
{
    fz_context* c = fz::ctx();
    QVector<QPointF> points;
    int n = 0;
    pdf_obj* array = nullptr;
    fz::attempt([&] {
        array = pdf_dict_gets(c, dict, key);
        // An odd number left at the end is ignored: five numbers give two points.
        n = pdf_is_array(c, array) ? pdf_array_len(c, array) / 2 : 0;
    });
    points.reserve(n);
    for (int i = 0; i < n; ++i) {
        float x = 0, y = 0;
        // One attempt per point: a failure leaves zeros but keeps the later points at their
        // indices.
        fz::attempt([&] {
            x = pdf_array_get_real(c, array, 2 * i);
            y = pdf_array_get_real(c, array, 2 * i + 1);
        });
        points.append(QPointF(x, y));
    }
    return points;
}

void putPoints(pdf_obj* dict, const char* key, const QVector<QPointF>& points)
{
    fz_context* c = fz::ctx();
    const int n = int(points.size());
    const QPointF* p = points.constData();
    fz::attempt([&] {
        pdf_obj* array = pdf_new_array(c, pdf_get_bound_document(c, dict), 2 * n);
        // The dictionary owns the array from here on, so a failure while filling it leaks nothing.
        pdf_dict_puts_drop(c, dict, key, array);
        for (int i = 0; i < n; ++i) {
            pdf_array_push_real(c, array, p[i].x());
            pdf_array_push_real(c, array, p[i].y());
        }
    });
}

QVector<double> numbers(pdf_obj* array)
{
    fz_context* c = fz::ctx();
    int n = 0;
    fz::attempt([&] { n = pdf_array_len(c, array); });
    QVector<double> values;
    values.reserve(n);
    for (int i = 0; i < n; ++i) {
        double value = 0;
        fz::attempt([&] { value = pdf_array_get_real(c, array, i); });
        values.append(value);
    }
    return values;
}

pdf_obj* newDictLike(fz_context* c, pdf_obj* owner, int capacity)
{
    // MuPDF errors pass through to the caller, who also owns the returned reference.
    return pdf_new_dict(c, pdf_get_bound_document(c, owner), capacity);
}

pdf_obj* newArrayLike(fz_context* c, pdf_obj* owner, int capacity)
{
    return pdf_new_array(c, pdf_get_bound_document(c, owner), capacity);
}

} // namespace annot
