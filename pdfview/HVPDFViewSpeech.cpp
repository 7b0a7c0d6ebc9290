#include "HVPDFView.h"

#include "model/PDFSelectionExtensions.h"
#include "platform/Beep.h"
#include "platform/pdf/PDFSelection.h"

#include <QCoreApplication>
#include <QTextToSpeech>
#include <QThread>
#include <atomic>

// Speaking the text selection. One synthesizer serves the whole process: made on first use
// with the system's default engine and voice, it lives until the application object goes.
// It lives on a thread of its own, because connecting to the system's speech service takes
// seconds and, with a service that hangs (seen without a sound device), never returns: the
// window must not wait for it.

namespace {

enum class Speech { Unmade, Connecting, Ready, Speaking, Failed };
std::atomic<Speech> speechState{Speech::Unmade};
QThread* speechThread = nullptr;
QObject* speechHost = nullptr;        // lives on speechThread
QTextToSpeech* synthesizer = nullptr; // made and used on speechThread only

void noteState(QTextToSpeech::State state)
{
    speechState = state == QTextToSpeech::Error      ? Speech::Failed
                  : state == QTextToSpeech::Speaking ? Speech::Speaking
                                                     : Speech::Ready;
}

// At the application's end the thread stops if it can; one still waiting for the speech
// service is left to the end of the process.
void endSpeech()
{
    QMetaObject::invokeMethod(speechHost, [] {
        delete synthesizer;
        synthesizer = nullptr;
        QThread::currentThread()->quit();
    });
    if (speechThread->wait(2000)) {
        delete speechHost;
        delete speechThread;
    }
    speechThread = nullptr;
    speechHost = nullptr;
}

void makeSynthesizer()
{
    speechState = Speech::Connecting;
    speechThread = new QThread;
    speechThread->setObjectName(QStringLiteral("Speech"));
    speechHost = new QObject;
    speechHost->moveToThread(speechThread);
    QObject::connect(speechThread, &QThread::started, speechHost, [] {
        synthesizer = new QTextToSpeech(speechHost);
        QObject::connect(synthesizer, &QTextToSpeech::stateChanged, synthesizer, noteState);
        noteState(synthesizer->state());
    });
    speechThread->start();
    qAddPostRoutine(endSpeech);
}

// Runs on the synthesizer's thread once it is made.
void withSynthesizer(std::function<void(QTextToSpeech&)> action)
{
    QMetaObject::invokeMethod(speechHost, [action = std::move(action)] {
        if (synthesizer)
            action(*synthesizer);
    });
}

} // namespace

bool HVPDFView::canSpeak()
{
    if (speechState == Speech::Unmade)
        return !QTextToSpeech::availableEngines().isEmpty();
    return speechState != Speech::Failed;
}

bool HVPDFView::isSpeaking() { return speechState == Speech::Speaking; }

void HVPDFView::annotationStarkSpeaking()
{
    const std::shared_ptr<PDFSelection> selection = currentSelection();
    if (!selection || !PDFSelectionExtensions::hasString(*selection))
        return;
    if (!canSpeak()) {
        Beep::beep();
        return;
    }
    if (speechState == Speech::Unmade)
        makeSynthesizer();
    withSynthesizer([text = PDFSelectionExtensions::cleanedString(*selection)](QTextToSpeech& speech) {
        speech.say(text);
    });
}

void HVPDFView::annotationStopSpeaking()
{
    if (speechState != Speech::Unmade)
        withSynthesizer([](QTextToSpeech& speech) { speech.stop(); });
}
