#include "PDFDocument.h"

#include "Fz.h"

bool PDFDocument::isOwnerPassword(const QString& password) const
{
    if (locked_ || !isEncrypted())
        return false;
    // Authenticating again with a password of this file derives the same file key, so it
    // changes nothing but tells which password it is (bit 4: the owner's).
    const QByteArray utf8 = password.toUtf8();
    int result = 0;
    fz::attempt([&] { result = pdf_authenticate_password(fz::ctx(), doc_, utf8.constData()); });
    return (result & 4) != 0;
}
