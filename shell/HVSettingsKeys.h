#pragma once
// The application's settings kept in the preferences (the HVSettings_ keys that annotations
// read live with them in model/HVAnnotationKeys.h).

#include "model/HVAnnotationKeys.h"

#include <QString>

inline const QString HVPreferencesKey_IsFirst = QStringLiteral("HVPreferencesKey_IsFirst");
inline const QString HVSettings_ReopenLastFile = QStringLiteral("HVSettings_ReopenLastFile");
inline const QString HVSettings_AlwaysShowSidebar = QStringLiteral("HVSettings_AlwaysShowSidebar");
inline const QString HVSettings_AlwaysShowMarkupSelection = QStringLiteral("HVSettings_AlwaysShowMarkupSelection");
inline const QString HVSettings_AlwaysShowSavingProgress = QStringLiteral("HVSettings_AlwaysShowSavingProgress");
// OpenDocumentsWay: 0 files opened together become tabs of one window; other values, one
// window per file.
inline const QString HVSettings_OpenDocumentsInViewWays = QStringLiteral("HVSettings_OpenDocumentsInViewWays");
// CloseDocumentsSavingWay: 0 edited documents are saved without asking; other values ask.
inline const QString HVSettings_CloseDocumentsSavingWays = QStringLiteral("HVSettings_CloseDocumentsSavingWays");
inline const QString HVSettings_QuitApplication = QStringLiteral("HVSettings_QuitApplication");
// SavePasswordWay: 0 the keyring is neither read nor written; 1 read, and stored without
// asking; -1 read, and stored after the question.
inline const QString HVSettings_SavePassword = QStringLiteral("HVSettings_SavePassword");
// The output folder, a plain path.
inline const QString HVDefaulExportDirectory_SandBox = QStringLiteral("HVDefaulExportDirectory_SandBox");
// The recent documents, newest first, as a list of paths.
inline const QString HVRecentDocumentsKey = QStringLiteral("HVRecentDocuments");
// The maker's web page, opened by the start page's logo.
inline const QString HVSettings_WebsiteURL = QStringLiteral("HVSettings_WebsiteURL");
inline const QString HVSettings_WebsiteURLDefault = QStringLiteral("https://example.org/hvpdf");
