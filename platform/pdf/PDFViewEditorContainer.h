#pragma once
// A layer over a PDFView's viewport that holds child editors placed on pages. Each editor
// sits over a rectangle of a page (user space) and keeps covering it as the view scrolls,
// zooms, changes display mode or lays out rotated pages; an editor whose page is not laid
// out is hidden until it is again. The layer itself takes no input: a press beside the
// editors goes on to the view.

#include "PDFTypes.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <vector>

class PDFView;

class PDFViewEditorContainer : public QWidget {
    Q_OBJECT
public:
    explicit PDFViewEditorContainer(PDFView* view);

    // Makes `editor` a child of the layer, placed over `rect` of `page`, and shows it.
    void addEditor(QWidget* editor, const PDFPageRef& page, const QRectF& rect);
    // Moves a placed editor to another rectangle of its page.
    void setEditorRect(QWidget* editor, const QRectF& rect);
    QRectF editorRect(const QWidget* editor) const; // empty for an editor not placed here
    PDFPageRef editorPage(const QWidget* editor) const;
    // Stops placing the editor and deletes it once control returns to the event loop.
    void removeEditor(QWidget* editor);
    std::vector<QWidget*> editors() const;

    // Places every editor again from the view's current geometry.
    void updateEditorGeometries();

private:
    struct Placement {
        QPointer<QWidget> editor;
        std::weak_ptr<PDFPage> page;
        QRectF rect;
    };
    Placement* placementOf(const QWidget* editor);
    const Placement* placementOf(const QWidget* editor) const;
    void place(Placement& placement);

    PDFView* view_;
    std::vector<Placement> placements_;
};
