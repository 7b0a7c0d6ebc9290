#include "HVPDFView.h"

#include "model/PDFSelectionExtensions.h"
#include "platform/Beep.h"
#include "platform/pdf/PDFSelection.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextToSpeech>

// Speaking the text selection. One synthesizer serves the whole process: made on first use
// with the system's default engine and voice, it lives until the application object goes.

namespace {
QPointer<QTextToSpeech> sharedSynthesizer;
bool synthesizerMade = false;
} // namespace

QTextToSpeech* HVPDFView::defaultSpeechSynthesizer()
{
    if (!synthesizerMade) {
        synthesizerMade = true;
        // Without an engine installed there is nothing to make.
        if (!QTextToSpeech::availableEngines().isEmpty())
            sharedSynthesizer = new QTextToSpeech(QCoreApplication::instance());
    }
    if (!sharedSynthesizer || sharedSynthesizer->state() == QTextToSpeech::Error)
        return nullptr;
    return sharedSynthesizer;
}

bool HVPDFView::isSpeaking()
{
    return sharedSynthesizer && sharedSynthesizer->state() == QTextToSpeech::Speaking;
}

void HVPDFView::annotationStarkSpeaking()
{
    const std::shared_ptr<PDFSelection> selection = currentSelection();
    if (!selection || !PDFSelectionExtensions::hasString(*selection))
        return;
    if (QTextToSpeech* synthesizer = defaultSpeechSynthesizer())
        synthesizer->say(PDFSelectionExtensions::cleanedString(*selection));
    else
        Beep::beep();
}

void HVPDFView::annotationStopSpeaking()
{
    if (sharedSynthesizer)
        sharedSynthesizer->stop();
}
