#pragma once
// A shown view of a page holding 500 annotations, for the benchmarks of editing them.

#include "BenchSupport.h"
#include "model/SKPDFAnnotationInk.h"
#include "model/SKPDFAnnotationLine.h"
#include "model/SKPDFAnnotationShapes.h"
#include "pdfview/HVPDFView.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFRenderQueue.h"
#include "tests/support/PdfFixtures.h"

#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

namespace bench {

inline constexpr int kAnnotations = 500;

// Preferences of a folder of their own, set before the view reads them.
struct Preferences {
    Preferences() { UserDefaults::setStorageDirectory(dir.path()); }
    QTemporaryDir dir;
};

// A shown 900 x 1000 view at 100% of a page of text holding 500 squares, ellipses, lines
// and ink strokes in a grid of 20 by 25, its image rendered.
struct EditedPage {
    Preferences preferences;
    bench::ModelClasses model;
    PDFDocumentRef doc;
    UndoManager undo;
    HVPDFView view;
    PDFPageRef page;

    EditedPage()
    {
        QStringList lines;
        for (int i = 0; i < 40; ++i)
            lines << QStringLiteral("Line %1 of a page of text under the annotations.").arg(i + 1);
        doc = PDFDocument::openData(fixtures::pdfWithPages({{{612, 792}, 0, lines}}));
        page = doc->page(0);
        for (int i = 0; i < kAnnotations; ++i) {
            const QRectF cell(16 + (i % 20) * 29, 16 + (i / 20) * 30, 24, 24);
            switch (i % 4) {
            case 0: page->addAnnotation(SKPDFAnnotationSquare::initWithBounds(cell)); break;
            case 1: page->addAnnotation(SKPDFAnnotationCircle::initWithBounds(cell)); break;
            case 2:
                page->addAnnotation(
                    SKPDFAnnotationLine::initWithBoundsStartPointEndPoint(cell, cell.topLeft(), cell.bottomRight()));
                break;
            default: {
                auto ink = SKPDFAnnotationInk::initWithBounds(cell);
                QPainterPath stroke(QPointF(2, 2));
                stroke.cubicTo(QPointF(6, 22), QPointF(18, 2), QPointF(22, 22));
                ink->setPaths({stroke});
                page->addAnnotation(ink);
            }
            }
        }
        view.resize(900, 1000);
        view.setUndoManager(&undo);
        view.setDocument(doc);
        view.setScaleFactor(1);
        view.show();
        (void)QTest::qWaitForWindowExposed(&view);
        waitForImage();
    }
    QPoint onPage(QPointF point) const { return view.convertPointFromPage(point, page).toPoint(); }
    void send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QWidget* target = view.viewport();
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, {});
        QApplication::sendEvent(target, &event);
    }
    // Until the page's image is of its current content.
    void waitForImage()
    {
        PDFRenderQueue* queue = this->queue();
        const QSize pixels = (view.frameForPage(page).size() * view.devicePixelRatioF()).toSize();
        bool exact = false;
        while (queue->image(page.get(), pixels, &exact), !exact)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    PDFRenderQueue* queue() const { return view.findChild<PDFRenderQueue*>(); }
    // One mouse move of the drag under way, 3 pixels to one side and then back, and the
    // repaint it asks for. The counter gives the display lists made per move.
    void moveStep(benchmark::State& state, QPoint at)
    {
        int step = 0;
        const int lists = queue()->displayListsMade();
        for (auto _ : state) {
            send(QEvent::MouseMove, at + QPoint(step++ % 2 ? 0 : 3, 0), Qt::LeftButton);
            QApplication::processEvents();
        }
        state.counters["display_lists"] =
            benchmark::Counter(queue()->displayListsMade() - lists, benchmark::Counter::kAvgIterations);
        send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
};

} // namespace bench
