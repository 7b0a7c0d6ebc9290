/*
 * Builds error values for failed document operations and for cancelling by the user, and
 * recognises the latter. The four document errors differ only in their code and share one helper
 * that sets the domain.
 */
#include "foundation/ErrorExtensions.h"

namespace {

Error documentError(qint64 code, const QString& description)
{
    return Error{QString::fromLatin1(ErrorExtensions::DocumentErrorDomain), code, description, nullptr};
}

} // namespace

Error ErrorExtensions::writeFileErrorWithLocalizedDescription(const QString& description)
{
    return documentError(WriteFileErrorCode, description);
}

Error ErrorExtensions::readFileErrorWithLocalizedDescription(const QString& description)
{
    return documentError(ReadFileErrorCode, description);
}

Error ErrorExtensions::readPasteboardErrorWithLocalizedDescription(const QString& description)
{
    return documentError(ReadPasteboardErrorCode, description);
}

Error ErrorExtensions::printDocumentErrorWithLocalizedDescription(const QString& description)
{
    return documentError(PrintDocumentErrorCode, description);
}

Error ErrorExtensions::userCancelledErrorWithUnderlyingError(const Error& underlying)
{
    // The cause is copied to the heap, so the new error does not depend on the caller's object
    // staying alive.
    return Error{QString::fromLatin1(FrameworkErrorDomain), UserCancelledErrorCode, QString(),
                 std::make_shared<const Error>(underlying)};
}

bool ErrorExtensions::isUserCancelledError(const Error& error)
{
    // A code has meaning only within its domain, so both must match.
    return error.domain == QLatin1String(FrameworkErrorDomain) && error.code == UserCancelledErrorCode;
}
