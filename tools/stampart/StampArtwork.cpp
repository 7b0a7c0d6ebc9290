// Draws the built-in stamp artwork: one single-page PDF per stamp name, written by hand
// so that the same font file always gives the same bytes. The letters are the glyph
// outlines of DejaVu Sans Bold, filled as paths, so every reader draws them alike and no
// font is embedded.
//
//   hv_stampart <output folder>     writes <name>.pdf for every stamp into the folder

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <cstdio>

namespace {

// An absolute path, so the tool runs only where this font is installed; main() stops if it cannot
// be loaded. Another font file would change the outlines and with them the output.
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr double kFontSize = 28;
// In PDF units, as the height of each page; the width follows from the label.
constexpr double kHeight = 52;
constexpr double kPadding = 18;

// Picks the colour in draw(): green for Positive, red for Negative and blue for Neutral.
enum class Tone { Positive, Negative, Neutral };

// The name is the file name and also steers the drawing. Its first two characters are not printed:
// "SH" gives a tag shape, and a leading '#' gives a second border.
struct Stamp {
    const char* name;
    Tone tone;
};

// An entry here is all a new stamp needs. The label is taken from the name, so each word after the
// two-character prefix must start with a capital.
const Stamp kStamps[] = {
    {"#DApproved", Tone::Positive},        {"#DConfidential", Tone::Negative},
    {"#DReceived", Tone::Neutral},         {"#DReviewed", Tone::Neutral},
    {"#DRevised", Tone::Neutral},          {"SBApproved", Tone::Positive},
    {"SBCompleted", Tone::Positive},       {"SBConfidential", Tone::Negative},
    {"SBDraft", Tone::Neutral},            {"SBEmergency", Tone::Negative},
    {"SBExpired", Tone::Negative},         {"SBFinal", Tone::Positive},
    {"SBForComment", Tone::Neutral},       {"SBForPublicRelease", Tone::Positive},
    {"SBInformationOnly", Tone::Neutral},  {"SBNotApproved", Tone::Negative},
    {"SBNotForPublicRelease", Tone::Negative}, {"SBPreliminaryResults", Tone::Neutral},
    {"SBReceived", Tone::Neutral},         {"SBReviewed", Tone::Neutral},
    {"SBRevised", Tone::Neutral},          {"SBVerified", Tone::Positive},
    {"SBVoid", Tone::Negative},            {"SHAccepted", Tone::Positive},
    {"SHInitial", Tone::Neutral},          {"SHRejected", Tone::Negative},
    {"SHSignHere", Tone::Neutral},         {"SHWitness", Tone::Neutral},
};

// "SBNotForPublicRelease" -> "NOT FOR PUBLIC RELEASE".
QString labelForName(const QString& name)
{
    QString words = name.mid(2);
    // Puts a space wherever a small letter meets a capital: "NotForPublicRelease" is split before
    // F, P and R. A run of capitals stays together. This has to come before toUpper(), which
    // removes the difference.
    words.replace(QRegularExpression("([a-z])([A-Z])"), "\\1 \\2");
    return words.toUpper();
}

// Writes at most three decimals without trailing zeros: 2.5 gives "2.5" and 12 gives "12". The
// text has a decimal point at first, so the loop stops there and never eats the zeros of a number
// such as 100.
QByteArray number(double value)
{
    QByteArray text = QByteArray::number(value, 'f', 3);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    // A tiny negative value such as -0.0001 rounds to "-0.000" and is cut to "-0", which is
    // written as plain zero.
    return text == "-0" ? "0" : text;
}

// PDF path operators of a path drawn y-down, placed with its origin at (x, baseline) y-up.
QByteArray pathOperators(const QPainterPath& path, double x, double baseline)
{
    QByteArray ops;
    // Subtracting y turns the outline the right way up: a point 20 above the baseline has y = -20
    // in Qt and lands at baseline + 20.
    auto point = [&](const QPainterPath::Element& e) { return number(x + e.x) + ' ' + number(baseline - e.y) + ' '; };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            // A new contour closes the one before it; the first has none to close, and the last is
            // closed on return.
            if (i)
                ops += "h\n";
            ops += point(e) + "m\n";
        } else if (e.isLineTo()) {
            ops += point(e) + "l\n";
        } else if (e.isCurveTo()) {
            // Qt stores a cubic curve as three elements in a row, two control points and the end
            // point. All three are written here, and the index then skips the two already used.
            ops += point(e) + point(path.elementAt(i + 1)) + point(path.elementAt(i + 2)) + "c\n";
            i += 2;
        }
    }
    // A space has an empty outline and must give no operators at all, since "h" needs a path to
    // close.
    return path.elementCount() ? ops + "h\n" : ops;
}

// Starts on the bottom edge and runs anticlockwise with y pointing up, one line and one curve per
// side.
QByteArray roundedRect(double x, double y, double w, double h, double r)
{
    // Distance of the control points that makes a cubic curve come close to a quarter circle; a
    // radius of 9 gives about 4.97.
    const double k = r * 0.5523;
    auto n = number;
    return n(x + r) + ' ' + n(y) + " m\n" + n(x + w - r) + ' ' + n(y) + " l\n"
        + n(x + w - r + k) + ' ' + n(y) + ' ' + n(x + w) + ' ' + n(y + r - k) + ' ' + n(x + w) + ' ' + n(y + r) + " c\n"
        + n(x + w) + ' ' + n(y + h - r) + " l\n"
        + n(x + w) + ' ' + n(y + h - r + k) + ' ' + n(x + w - r + k) + ' ' + n(y + h) + ' ' + n(x + w - r) + ' ' + n(y + h) + " c\n"
        + n(x + r) + ' ' + n(y + h) + " l\n"
        + n(x + r - k) + ' ' + n(y + h) + ' ' + n(x) + ' ' + n(y + h - r + k) + ' ' + n(x) + ' ' + n(y + h - r) + " c\n"
        + n(x) + ' ' + n(y + r) + " l\n"
        + n(x) + ' ' + n(y + r - k) + ' ' + n(x + r - k) + ' ' + n(y) + ' ' + n(x + r) + ' ' + n(y) + " c\nh\n";
}

// Components run from 0 to 1. The operator "rg" sets the fill colour and "RG" the stroke colour,
// and either stays in force until set again.
QByteArray rgb(double r, double g, double b, const char* op)
{
    return number(r) + ' ' + number(g) + ' ' + number(b) + ' ' + op + '\n';
}

// What pdf() needs for one page: its width and the drawing operators, not yet compressed.
struct Artwork {
    double width = 0;
    QByteArray content;
};

// Writes the background first and the letters last, since later operators paint over earlier ones.
// Both branches must leave the fill colour set for the letters, because the code after them sets
// none.
Artwork draw(const Stamp& stamp, const QRawFont& font)
{
    const QString label = labelForName(QString::fromLatin1(stamp.name));
    const QList<quint32> glyphs = font.glyphIndexesForString(label);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    double textWidth = 0;
    for (const QPointF& a : advances)
        textWidth += a.x();
    // Measured from the outline of "H". Its top is negative because y points down, hence the minus
    // sign.
    const double capHeight = -font.pathForGlyph(font.glyphIndexesForString("H").value(0)).boundingRect().top();
    const bool signHere = QByteArray(stamp.name).startsWith("SH");
    const double tip = signHere ? 22 : 0;
    Artwork art;
    // Rounded up to a whole unit: a text width of 100.3 gives 100.3 + 36 + 22 = 158.3 for a tag,
    // so the page is 159 wide.
    art.width = std::ceil(textWidth + 2 * kPadding + tip);

    double r = 0.1, g = 0.25, b = 0.6;
    if (stamp.tone == Tone::Positive)
        r = 0.1, g = 0.45, b = 0.2;
    else if (stamp.tone == Tone::Negative)
        r = 0.75, g = 0.1, b = 0.1;
    QByteArray& ops = art.content;
    if (signHere) {
        // A tag pointing right, filled, with white letters.
        const double w = art.width - 2, h = kHeight - 4;
        ops += rgb(r, g, b, "rg");
        ops += "2 2 m " + number(w - tip) + " 2 l " + number(w) + ' ' + number(2 + h / 2) + " l " + number(w - tip) + ' '
            + number(2 + h) + " l 2 " + number(2 + h) + " l h f\n";
        ops += rgb(1, 1, 1, "rg");
    } else {
        // A tinted card with a rounded border; dynamic stamps get a second, thin one.
        ops += rgb(1 - (1 - r) * 0.1, 1 - (1 - g) * 0.1, 1 - (1 - b) * 0.1, "rg");
        ops += rgb(r, g, b, "RG");
        // A stroke lies half on each side of its path, so an inset of 1.5 puts the outer edge of
        // the 3 wide border exactly on the page edge.
        ops += "3 w\n" + roundedRect(1.5, 1.5, art.width - 3, kHeight - 3, 9) + "B\n";
        if (stamp.name[0] == '#')
            ops += "1 w\n" + roundedRect(6, 6, art.width - 12, kHeight - 12, 5) + "S\n";
        // The fill colour is still the pale tint of the card, in which the letters would hardly
        // show.
        ops += rgb(r, g, b, "rg");
    }
    double x = kPadding;
    // Centres the capitals: a cap height of 20 would put the baseline at (52 - 20) / 2 = 16.
    const double baseline = (kHeight - capHeight) / 2;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        ops += pathOperators(font.pathForGlyph(glyphs[i]), x, baseline);
        x += advances.value(i).x();
    }
    // One fill for all outlines together. The holes in letters such as O stay open because their
    // inner contours run the opposite way to the outer ones.
    ops += "f\n";
    return art;
}

QByteArray pdf(const Artwork& art)
{
    QByteArray compressed = qCompress(art.content, 9).mid(4); // zlib data without Qt's length
    // Object numbers are positions in this list plus one, and the references are written out by
    // hand, so "4 0 R" is the content stream only while this order stands. Resources stay empty
    // because the letters are paths and need no font.
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(art.width) + ' ' + number(kHeight)
            + "] /Resources << >> /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(compressed.size()) + " /Filter /FlateDecode >>\nstream\n" + compressed
            + "\nendstream",
    };
    // The bytes above 127 in the comment line mark the file as binary, so that transfer tools do
    // not treat it as text.
    QByteArray file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, because the cross-reference table must point at the
        // start of its "1 0 obj" line.
        offsets << file.size();
        file += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = file.size();
    // Counts one more than the objects, here 5, because entry 0 is the fixed head of the free
    // list.
    file += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes long: ten digits for the offset and ten characters after
    // it, including the space before the line break.
    for (qsizetype offset : offsets)
        file += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    file += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return file;
}

} // namespace

// Returns 2 for wrong usage and 1 when the font, the folder or a file fails. The first failure
// ends the run, and files written before it stay in the folder.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    // Has to be set before the application object is made, which reads it; the tool then runs
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QRawFont font(QString::fromLatin1(kFontFile), kFontSize);
    if (!font.isValid()) {
        std::fprintf(stderr, "cannot read the font %s\n", kFontFile);
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Makes missing parent folders too, and succeeds if the folder is already there.
    if (!folder.mkpath(".")) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    for (const Stamp& stamp : kStamps) {
        QFile file(folder.filePath(QString::fromLatin1(stamp.name) + ".pdf"));
        const QByteArray data = pdf(draw(stamp, font));
        // The number of bytes is compared as well, so a partial write counts as a failure.
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
