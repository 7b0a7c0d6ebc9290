#pragma once

#include "foundation/Error.h"

// Errors of documents and of the user cancelling.
namespace ErrorExtensions {

inline const char* const DocumentErrorDomain = "SKDocumentErrorDomain";
// The domain of the application framework's own errors.
inline const char* const FrameworkErrorDomain = "FrameworkErrorDomain";
constexpr qint64 WriteFileErrorCode = 1;
constexpr qint64 ReadFileErrorCode = 2;
constexpr qint64 ReadPasteboardErrorCode = 3;
constexpr qint64 PrintDocumentErrorCode = 4;
constexpr qint64 UserCancelledErrorCode = 3072;

Error writeFileErrorWithLocalizedDescription(const QString& description);
Error readFileErrorWithLocalizedDescription(const QString& description);
Error readPasteboardErrorWithLocalizedDescription(const QString& description);
Error printDocumentErrorWithLocalizedDescription(const QString& description);
Error userCancelledErrorWithUnderlyingError(const Error& underlying);
bool isUserCancelledError(const Error& error);

} // namespace ErrorExtensions
