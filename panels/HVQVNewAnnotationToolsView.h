#pragma once
// The annotation tool strip: one toggle button per tool and five style wells (stroke, fill
// and font colour, font, line). It keeps the current tool, enables the wells the tool uses
// with its stored defaults, mirrors the selected annotation's style into the wells, and
// reports every choice to its delegate. It changes no annotation and writes no preference.

#include "HVFontPicker.h"
#include "HVLinePicker.h"
#include "ZKColorWell.h"
#include "pdfview/HVPDFViewDelegate.h"
#include "uikit/HVBackgroundViews.h"

#include <QMap>

class HVPDFView;
class HVQVNewAnnotationToolsView;
class QAbstractButton;

class HVQVNewAnnotationToolsViewDelegate {
public:
    virtual ~HVQVNewAnnotationToolsViewDelegate() = default;
    virtual void HVQVNewAnnotationToolsViewDidSelectTool(HVQVNewAnnotationToolsView*, unsigned) {}
    virtual void HVQVNewAnnotationToolsViewDidChangeStrokeColor(HVQVNewAnnotationToolsView*, const QColor&) {}
    // The clear colour when the fill was removed.
    virtual void HVQVNewAnnotationToolsViewDidChangeFillColor(HVQVNewAnnotationToolsView*, const QColor&) {}
    virtual void HVQVNewAnnotationToolsViewDidChangeFontColor(HVQVNewAnnotationToolsView*, const QColor&) {}
    // The wells' own items, not copies.
    virtual void HVQVNewAnnotationToolsViewDidChangeFont(HVQVNewAnnotationToolsView*, const HVFontWellItemRef&) {}
    virtual void HVQVNewAnnotationToolsViewDidChangeLine(HVQVNewAnnotationToolsView*, const HVLineItemRef&) {}
};

class HVQVNewAnnotationToolsView : public HVView {
    Q_OBJECT
public:
    explicit HVQVNewAnnotationToolsView(QWidget* parent = nullptr);
    ~HVQVNewAnnotationToolsView() override;

    HVQVNewAnnotationToolsViewDelegate* delegate() const { return delegate_; }
    void setDelegate(HVQVNewAnnotationToolsViewDelegate* delegate) { delegate_ = delegate; }

    // The stored general styles into the wells (read directly; nothing is stored).
    void setDefaultStates();
    // The tool becomes current as if the owner chose it, and is reported.
    void selectButtonWithType(unsigned tool);
    // No tool (50), reported.
    void turnAllButtonOff();
    // The last annotation's style into the wells; the tool stays and nothing is reported.
    void notifySelectedAnnotations(const HVAnnotationList& annotations, HVPDFView* view);

    unsigned currentAnnotationTool() const { return currentAnnotationTool_; }
    ZKColorWell* strokeColorWell() const { return strokeColorWell_; }
    ZKColorWell* fillColorWell() const { return fillColorWell_; }
    ZKColorWell* fontColorWell() const { return fontColorWell_; }
    HVFontWell* fontWell() const { return fontWell_; }
    HVLineWell* lineWidthWell() const { return lineWidthWell_; }
    // The button of a tool; null for codes without one.
    QAbstractButton* buttonForTool(unsigned tool) const { return buttons_.value(tool); }
    QList<QAbstractButton*> toolButtons() const { return buttons_.values(); }

    // A press on a tool button.
    void setSelectedAnnotationToolWithSender(unsigned tool, QAbstractButton* sender);
    void setOtherButtonsOffExcept(QAbstractButton* button);
    void updateSelectedToolOptions(unsigned tool);

    // The wells' reports.
    void strokeColorAnnotationAction();
    void fillColorAnnotationAction();
    void removeFillColorAnnotationAction();
    void fontColorAnnotationAction();
    void fontSettingsAction();
    void lineSettingsAction();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    QMap<unsigned, QAbstractButton*> buttons_;
    ZKColorWell* strokeColorWell_;
    ZKColorWell* fillColorWell_;
    ZKColorWell* fontColorWell_;
    HVFontWell* fontWell_;
    HVLineWell* lineWidthWell_;
    unsigned currentAnnotationTool_ = 0;
    HVQVNewAnnotationToolsViewDelegate* delegate_ = nullptr;
};

// The strip's image of a tool, drawn in the colour for a light or a dark bar.
QIcon HVToolIcon(unsigned tool, const QColor& ink);
