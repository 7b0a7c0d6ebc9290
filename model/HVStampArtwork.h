#pragma once
// The built-in stamps' artwork: one-page PDF files in the resource folder
// "HVPDFAnnotationStamp", one per stamp name, each opened on first use and kept for the life
// of the process (HVStampArtwork.cpp). Main thread only.

#include "foundation/ScalableImage.h"
#include "platform/pdf/PDFTypes.h"

#include <QString>
#include <QStringList>

// The artwork names, each with its own cached slot. The lookup by name knows all but
// "SBDraft", which only its own accessor gives.
#define HV_STAMP_ARTWORK(X)                                                                                           \
    X(DApproved, "#DApproved") X(DConfidential, "#DConfidential") X(DReceived, "#DReceived")                        \
    X(DReviewed, "#DReviewed") X(DRevised, "#DRevised") X(SBApproved, "SBApproved") X(SBCompleted, "SBCompleted")   \
    X(SBConfidential, "SBConfidential") X(SBDraft, "SBDraft") X(SBEmergency, "SBEmergency")                         \
    X(SBExpired, "SBExpired") X(SBFinal, "SBFinal") X(SBForComment, "SBForComment")                                 \
    X(SBForPublicRelease, "SBForPublicRelease") X(SBInformationOnly, "SBInformationOnly")                           \
    X(SBNotApproved, "SBNotApproved") X(SBNotForPublicRelease, "SBNotForPublicRelease")                             \
    X(SBPreliminaryResults, "SBPreliminaryResults") X(SBReceived, "SBReceived") X(SBReviewed, "SBReviewed")         \
    X(SBRevised, "SBRevised") X(SBVerified, "SBVerified") X(SBVoid, "SBVoid") X(SHAccepted, "SHAccepted")           \
    X(SHInitial, "SHInitial") X(SHRejected, "SHRejected") X(SHSignHere, "SHSignHere") X(SHWitness, "SHWitness")

class HVStampArtwork {
public:
    HVStampArtwork() = delete;

    // The 27 names the lookup by name knows, in catalogue order.
    static const QStringList& builtInStampNames();

    // The artwork document of a built-in name, or null for any other name or when the
    // artwork cannot be opened.
    static PDFDocumentRef DocumentRef_StampForKey(const QString& name);
    // The artwork file of a name, or null when the folder or the file is missing.
    static QString StampPathForResource(const QString& name);
    // The artwork's page 1 as an image, or a null image.
    static ScalableImage StampImageForResource(const QString& name);

    // One accessor per slot: the slot's document, opened from the artwork file when the
    // slot is empty; a slot whose file did not open is tried again at the next call.
#define HV_DECLARE_STAMP_SLOT(slot, name) static PDFDocumentRef DocumentRef_Stamp_##slot();
    HV_STAMP_ARTWORK(HV_DECLARE_STAMP_SLOT)
#undef HV_DECLARE_STAMP_SLOT

    // The password an encrypted artwork file is unlocked with (the built-in artwork is not
    // encrypted); a setting of the loader, empty by default.
    static QString artworkPassword();
    static void setArtworkPassword(const QString& password);
    // Opens an artwork file (a path or a ":/" resource), unlocking it with the artwork
    // password when it is encrypted; null when it does not open as PDF.
    static PDFDocumentRef openArtwork(const QString& path);
};
