// The document information dictionary, the file's version and its trailer IDs.

#include "PDFDocumentInfoInternal.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

namespace {

bool isDateKey(const QString& key)
{
    return key == QLatin1String(PDFDocumentCreationDateAttribute)
        || key == QLatin1String(PDFDocumentModificationDateAttribute);
}

// The standard keys, cleared when setDocumentAttributes() is not given them.
const char* const kStandardKeys[] = {
    PDFDocumentTitleAttribute,   PDFDocumentAuthorAttribute,   PDFDocumentSubjectAttribute,
    PDFDocumentKeywordsAttribute, PDFDocumentCreatorAttribute, PDFDocumentProducerAttribute,
    PDFDocumentCreationDateAttribute, PDFDocumentModificationDateAttribute,
};

pdf_obj* infoDictionary(fz_context* c, pdf_document* doc)
{
    pdf_obj* info = pdf_dict_get(c, pdf_trailer(c, doc), PDF_NAME(Info));
    return pdf_is_dict(c, info) ? info : nullptr;
}

// File IDs are binary and may hold zero bytes, so the length is taken from MuPDF. A missing array,
// a missing item or a value that is no string gives an empty result.
QByteArray idString(pdf_document* doc, int which)
{
    fz_context* c = fz::ctx();
    const char* bytes = nullptr;
    size_t length = 0;
    fz::attempt([&] {
        pdf_obj* id = pdf_dict_get(c, pdf_trailer(c, doc), PDF_NAME(ID));
        pdf_obj* s = pdf_array_get(c, id, which);
        if (pdf_is_string(c, s))
            bytes = pdf_to_string(c, s, &length);
    });
    return bytes ? QByteArray(bytes, qsizetype(length)) : QByteArray();
}

// The header's version, or the catalog's when that is later: 17 for 1.7.
int version(pdf_document* doc)
{
    int v = 0;
    fz::attempt([&] { v = pdf_version(fz::ctx(), doc); });
    return v;
}

} // namespace

QVariantMap PDFDocument::documentAttributes() const
{
    QVariantMap attributes;
    if (locked_)
        return attributes;
    fz_context* c = fz::ctx();
    pdf_obj* info = nullptr;
    int count = 0;
    // If this fails, count stays 0 and the result is an empty map.
    fz::attempt([&] {
        info = infoDictionary(c, doc_);
        count = pdf_dict_len(c, info);
    });
    for (int i = 0; i < count; ++i) {
        const char* key = nullptr;
        const char* text = nullptr;
        int64_t time = 0;
        // Each entry has an attempt of its own, so that an error in one does not keep the others
        // from being read.
        fz::attempt([&] {
            key = pdf_to_name(c, pdf_dict_get_key(c, info, i));
            pdf_obj* value = pdf_dict_get_val(c, info, i);
            if (pdf_is_string(c, value)) {
                text = pdf_to_text_string(c, value);
                time = pdf_to_date(c, value);
            }
        });
        const QString name = fz::str(key);
        // Only string values are reported; a name such as /Trapped is passed over.
        if (!text || name.isEmpty())
            continue;
        if (isDateKey(name)) {
            // A date whose time is 0 or less is left out altogether, not passed on as text.
            if (time > 0)
                attributes.insert(name, QDateTime::fromSecsSinceEpoch(time, Qt::UTC));
        } else if (name == QLatin1String(PDFDocumentKeywordsAttribute)) {
            // Both separators count and empty pieces vanish: "a, b;;c" gives a, b and c. A value
            // of separators alone still inserts an empty list.
            QStringList keywords;
            for (const QString& word : fz::str(text).split(QRegularExpression(QStringLiteral("[,;]"))))
                if (!word.trimmed().isEmpty())
                    keywords.append(word.trimmed());
            attributes.insert(name, keywords);
        } else {
            attributes.insert(name, fz::str(text));
        }
    }
    return attributes;
}

void PDFDocument::setDocumentAttributes(const QVariantMap& attributes)
{
    if (locked_)
        return;
    // An empty map therefore clears all the standard keys, while other keys in the file stay. A
    // caller changing one attribute has to pass the remaining standard ones along.
    QStringList removed;
    for (const char* key : kStandardKeys)
        if (!attributes.contains(QLatin1String(key)))
            removed.append(QLatin1String(key));
    // The document is marked changed once the dictionary could be had, even if a single value
    // failed to be written.
    if (putDocumentAttributes(fz::ctx(), doc_, attributes, removed))
        markChanged();
}

// Neither the lock nor the changed state is looked at here; that is left to the caller. The
// context is a parameter because the calling thread may have one of its own.
bool putDocumentAttributes(fz_context* c, pdf_document* doc, const QVariantMap& attributes, const QStringList& removed)
{
    pdf_obj* info = nullptr;
    if (!fz::attempt(c, [&] {
            info = infoDictionary(c, doc);
            if (!info) {
                info = pdf_add_new_dict(c, doc, 8);
                // The trailer takes over the reference, so info is only borrowed from here on and
                // must not be dropped.
                pdf_dict_put_drop(c, pdf_trailer(c, doc), PDF_NAME(Info), info);
            }
        }))
        return false;
    // Removal comes before writing, so a key named in both arguments ends up with its new value.
    for (const QString& key : removed) {
        const QByteArray latin1 = key.toLatin1();
        fz::attempt(c, [&] { pdf_dict_dels(c, info, latin1.constData()); });
    }
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        const QByteArray key = it.key().toLatin1();
        const QVariant& value = it.value();
        // A string that QVariant can parse as a date and time is written as a date as well. A date
        // key with any other value falls through and is stored as text.
        if (isDateKey(it.key()) && value.canConvert<QDateTime>() && value.toDateTime().isValid()) {
            const int64_t time = value.toDateTime().toSecsSinceEpoch();
            fz::attempt(c, [&] {
                pdf_obj* name = pdf_new_name(c, key.constData());
                pdf_dict_put_date(c, info, name, time);
                // The dictionary holds its own reference to the name, so the one made here is
                // released.
                pdf_drop_obj(c, name);
            });
            continue;
        }
        // The counterpart of the split in documentAttributes(): a and b are stored as "a, b" and
        // read back as two keywords. A keyword that itself contains a comma or semicolon comes
        // back as several.
        const QString text = value.typeId() == QMetaType::QStringList ? value.toStringList().join(QStringLiteral(", "))
                                                                     : value.toString();
        const QByteArray utf8 = text.toUtf8();
        fz::attempt(c, [&] {
            pdf_obj* name = pdf_new_name(c, key.constData());
            pdf_dict_put_text_string(c, info, name, utf8.constData());
            pdf_drop_obj(c, name);
        });
    }
    return true;
}

int PDFDocument::majorVersion() const
{
    // 17 gives 1 here and 7 in minorVersion(). When the version cannot be read, both give 0.
    return version(doc_) / 10;
}

int PDFDocument::minorVersion() const
{
    return version(doc_) % 10;
}

QByteArray PDFDocument::documentIDFirst() const
{
    return idString(doc_, 0);
}

QByteArray PDFDocument::documentIDSecond() const
{
    return idString(doc_, 1);
}
