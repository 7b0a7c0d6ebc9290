#include "HVTextFaces.h"

#include "HVPDFCanvas.h"
#include "platform/FontFaces.h"

#include <QGlyphRun>
#include <QHash>
#include <memory>

namespace HVTextFaces {

QString faceKey(const QRawFont& font)
{
    // The header table tells apart faces of one name in several files (Type 1 and CFF).
    return font.familyName() + '\n' + font.styleName() + '\n' + QString::number(font.weight()) + '\n' +
           QString::number(int(font.style())) + '\n' + QString::fromLatin1(font.fontTable("head").toHex());
}

namespace {

bool isEmbeddable(const QRawFont& font)
{
    static QHash<QString, bool> known;
    const QString key = faceKey(font);
    auto it = known.constFind(key);
    if (it == known.cend())
        it = known.insert(key, PDFAppearance::Font::canEmbed(HVPDFCanvas::fontFileOf(font)));
    return it.value();
}

bool hasCharacters(const QRawFont& font, const QString& text)
{
    for (const char32_t ch : text.toUcs4())
        if (!font.supportsCharacter(ch))
            return false;
    return true;
}

// The faces that text in a font that cannot be embedded falls back to: those like it that
// can be, closest first. Each is made and checked once, when a text first needs it.
class FallbackFaces {
public:
    explicit FallbackFaces(const QRawFont& like)
    {
        QFont font(like.familyName());
        font.setStyleName(like.styleName());
        font.setWeight(QFont::Weight(like.weight()));
        font.setStyle(like.style());
        candidates_ = FontFaces::outlineFacesLike(font);
    }

    // The first face that has all the characters of the text; else the first face, which
    // draws "?" in their place. Invalid when no face can be embedded.
    std::pair<QRawFont, bool> faceFor(const QString& text)
    {
        QRawFont first;
        for (qsizetype i = 0; i < candidates_.size(); ++i) {
            const QRawFont face = faceAt(i);
            if (!face.isValid())
                continue;
            if (hasCharacters(face, text))
                return {face, true};
            if (!first.isValid())
                first = face;
        }
        return {first, false};
    }

private:
    QRawFont faceAt(qsizetype i)
    {
        while (faces_.size() <= i) {
            // From its file where the face is the file's first: a family can have faces of
            // several formats (Type 1 and CFF), and its name may lead to the other one.
            const FontFaces::FaceFile& candidate = candidates_[faces_.size()];
            QRawFont face = candidate.index == 0 ? QRawFont(candidate.path, 12) : QRawFont();
            if (!face.isValid())
                face = QRawFont::fromFont(candidate.font);
            faces_.append(face.isValid() && isEmbeddable(face) ? face : QRawFont());
        }
        return faces_[i];
    }

    QList<FontFaces::FaceFile> candidates_;
    QList<QRawFont> faces_; // made so far, invalid where a face cannot be embedded
};

} // namespace

bool isWritable(const QGlyphRun& run)
{
    return isEmbeddable(run.rawFont()) && !run.glyphIndexes().contains(0);
}

std::pair<QRawFont, bool> fallbackFaceFor(const QRawFont& font, const QString& text)
{
    static QHash<QString, std::shared_ptr<FallbackFaces>> known;
    std::shared_ptr<FallbackFaces>& faces = known[faceKey(font)];
    if (!faces)
        faces = std::make_shared<FallbackFaces>(font);
    return faces->faceFor(text);
}

} // namespace HVTextFaces

