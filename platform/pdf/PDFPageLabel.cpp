// Page labels: the catalog's /PageLabels number tree, whose entry with the largest key
// not above a page's index gives the label's style (/S), prefix (/P) and first number
// (/St) for the pages from that key on.

#include "PDFPage.h"

#include "Fz.h"
#include "PDFDocument.h"

#include <algorithm>
#include <climits>

namespace {

// Number trees nest; files with a loop in /Kids must not hang us.
constexpr int kMaxTreeDepth = 32;

// Finds in the number tree `node` the entry with the largest key not above `index`.
void findRange(fz_context* c, pdf_obj* node, int index, int depth, int& bestKey, pdf_obj*& bestValue)
{
    if (depth > kMaxTreeDepth || !pdf_is_dict(c, node))
        return;
    pdf_obj* nums = pdf_dict_get(c, node, PDF_NAME(Nums));
    for (int i = 0; i + 1 < pdf_array_len(c, nums); i += 2) {
        pdf_obj* key = pdf_array_get(c, nums, i);
        const int start = pdf_to_int(c, key);
        if (pdf_is_int(c, key) && start <= index && start >= bestKey) {
            bestKey = start;
            bestValue = pdf_array_get(c, nums, i + 1);
        }
    }
    pdf_obj* kids = pdf_dict_get(c, node, PDF_NAME(Kids));
    for (int i = 0; i < pdf_array_len(c, kids); ++i) {
        pdf_obj* kid = pdf_array_get(c, kids, i);
        pdf_obj* limits = pdf_dict_get(c, kid, PDF_NAME(Limits));
        if (pdf_is_array(c, limits) && pdf_to_int(c, pdf_array_get(c, limits, 0)) > index)
            continue;
        findRange(c, kid, index, depth + 1, bestKey, bestValue);
    }
}

QString roman(int value)
{
    static const struct { int value; const char* digits; } kDigits[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
        {50, "l"},   {40, "xl"},  {10, "x"},  {9, "ix"},   {5, "v"},   {4, "iv"}, {1, "i"},
    };
    QString text;
    for (const auto& digit : kDigits)
        for (; value >= digit.value; value -= digit.value)
            text += QLatin1String(digit.digits);
    return text;
}

// Letter labels repeat one letter once more for each round of 26; a label is kept to this
// many letters, and larger values are written as decimal numbers, as roman numerals are.
constexpr qint64 kMaxLetters = 64;

// a..z, then aa..zz, aaa..: the letter repeated once more for each round of 26.
QString letters(qint64 value)
{
    return QString(qsizetype((value - 1) / 26 + 1), QChar(char16_t(u'a' + (value - 1) % 26)));
}

// The label number of a page; 64 bits, since a start near the integer limit plus the
// page's offset in its range passes it.
QString number(const QByteArray& style, qint64 value)
{
    if (style == "D")
        return QString::number(value);
    // Roman numerals are written for 1 to 4999; other values as decimal numbers.
    if (style == "r" || style == "R") {
        const QString text = value > 0 && value < 5000 ? roman(int(value)) : QString::number(value);
        return style == "R" ? text.toUpper() : text;
    }
    if (style == "a" || style == "A") {
        const QString text = value > 0 && value <= 26 * kMaxLetters ? letters(value) : QString::number(value);
        return style == "A" ? text.toUpper() : text;
    }
    return {}; // no style: the prefix alone
}

} // namespace

QString PDFPage::label() const
{
    const PDFDocumentRef doc = document();
    const int index = pageIndex();
    if (!doc || index < 0)
        return {};
    fz_context* c = fz::ctx();
    bool found = false;
    const char* style = "";
    const char* prefix = nullptr;
    qint64 first = 1;
    int start = 0;
    fz::attempt([&] {
        pdf_obj* tree = pdf_dict_gets(c, pdf_dict_get(c, pdf_trailer(c, doc->pdf()), PDF_NAME(Root)),
                                      "PageLabels");
        int key = -1;
        pdf_obj* range = nullptr;
        findRange(c, tree, index, 0, key, range);
        if (pdf_is_dict(c, range)) {
            found = true;
            start = key;
            style = pdf_to_name(c, pdf_dict_get(c, range, PDF_NAME(S)));
            pdf_obj* p = pdf_dict_get(c, range, PDF_NAME(P));
            if (pdf_is_string(c, p))
                prefix = pdf_to_text_string(c, p);
            pdf_obj* st = pdf_dict_gets(c, range, "St");
            if (pdf_is_int(c, st) && pdf_to_int64(c, st) > 0)
                first = std::min<int64_t>(pdf_to_int64(c, st), INT_MAX); // larger starts are absurd
        }
    });
    if (!found)
        return QString::number(index + 1);
    return fz::str(prefix) + number(QByteArray(style), first + index - start);
}
