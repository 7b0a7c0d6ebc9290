#pragma once
// The annotation inspector, the right pane of a tab: the shown annotation's appearance (one
// pane per kind), its author and date, and the document's information. Each control writes
// straight into the annotation, without undo, and then reports the change to the delegate,
// which has the view redraw it. Every field shows the annotation and the document given
// last: what they lack is shown empty, never left from an earlier one.

#include "HVColorControl.h"
#include "HVPanelControls.h"
#include "platform/pdf/PDFTypes.h"
#include "uikit/HVTabbar.h"

#include <QMap>
#include <QWidget>
#include <optional>

class HVQVAnnotationDetailView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QStackedWidget;
class ZKColorWell;

class HVQVAnnotationDetailViewDelegate {
public:
    virtual ~HVQVAnnotationDetailViewDelegate() = default;
    virtual void HVQVAnnotationDetailViewDidChangeAnnotationFormat(HVQVAnnotationDetailView*, const PDFAnnotationRef&) {}
};

class HVQVAnnotationDetailView : public QWidget, public HVTabbarDelegate, public HVColorControlDelegate {
    Q_OBJECT
public:
    explicit HVQVAnnotationDetailView(QWidget* parent = nullptr);
    ~HVQVAnnotationDetailView() override;

    PDFAnnotationRef annotation() const { return annotation_; }
    // Shows the annotation (none: the blank pane).
    void setAnnotation(const PDFAnnotationRef& annotation);
    HVQVAnnotationDetailViewDelegate* delegate() const { return delegate_; }
    void setDelegate(HVQVAnnotationDetailViewDelegate* delegate) { delegate_ = delegate; }

    // The document-information tab; the file at `path` gives dates and size.
    void updatePDFInfoWithURL(const PDFDocumentRef& document, const QString& path);
    // 0 appearance, 1 general, 2 document; the strip calls back.
    void selectTabAtIndex(int index);
    int selectedTab() const { return topTabbar_->selectIndex(); }
    void HVTabbarDidSelectIndex(HVTabbar* tabbar, int index) override;
    void HVColorControlDidSelectColor(HVColorControl* control, const QColor& color) override;

    // The identifier of the appearance pane shown: "Line", "Square&Circle", "Ink", "Markup",
    // "Text", "Note", "Not Support" or "Blank".
    QString appearanceItem() const;
    // The dash presets, one per tag 1 to 10.
    static const QList<QVector<double>>& patternArray();

    // The panes' actions.
    void lineSettingsAction();
    void circleOrSquareSettingsAction();
    void inkSettingsAction();
    void markupSettingsAction();
    void textSettingsAction();
    void freetextSettingsAction();
    void lineWidthStepperAction();
    void lineWidthSliderAction();
    void fontSizeStepperAction();
    void fontSizeDidEndEditing();
    void showFontManagerAction();
    void changeFont(const QFont& font);
    void colorOpticySliderAction();
    void colorOpticyStepperAction();
    void authorDidEndEditing();
    // Return in one of the dash fields.
    void validDashFormat(QLineEdit* field);

    // The controls, by the names of the design.
    HVTabbar* topTabbar() const { return topTabbar_; }
    HVColorControl* strokeColorControl() const { return strokeColorControl_; }
    HVColorControl* fillColorControl() const { return fillColorControl_; }
    QLabel* tf_subtype() const { return tf_subtype_; }
    QWidget* view_general() const { return view_general_; }
    QWidget* view_info() const { return view_info_; }
    QWidget* view_appearanceTab() const { return view_appearanceTab_; }
    QSlider* slider_opacity() const { return slider_opacity_; }
    QLineEdit* tf_opacity() const { return tf_opacity_; }
    HVStepper* step_opacity() const { return step_opacity_; }
    ZKColorWell* cw_lineColor() const { return cw_lineColor_; }
    HVSegments* segCon_startStyle() const { return segCon_startStyle_; }
    HVSegments* segCon_endStyle() const { return segCon_endStyle_; }
    QComboBox* pub_line_dashPatten() const { return pub_line_dashPatten_; }
    QLineEdit* tf_lineDashPattern() const { return tf_lineDashPattern_; }
    QSlider* slider_lineWidth() const { return slider_lineWidth_; }
    QLineEdit* tf_lineWidth() const { return tf_lineWidth_; }
    HVStepper* step_lineWidth() const { return step_lineWidth_; }
    ZKColorWell* cw_borderColor() const { return cw_borderColor_; }
    ZKColorWell* cw_fillColor() const { return cw_fillColor_; }
    QCheckBox* btn_strokeNoBoard() const { return btn_strokeNoBoard_; }
    QCheckBox* btn_fillColorEnabled() const { return btn_fillColorEnabled_; }
    QComboBox* pub_border_dashPatten() const { return pub_border_dashPatten_; }
    QSlider* slider_borderWidth() const { return slider_borderWidth_; }
    QLineEdit* tf_borderWidth() const { return tf_borderWidth_; }
    HVStepper* step_borderWidth() const { return step_borderWidth_; }
    QLineEdit* tf_squareOrCircleDashPattern() const { return tf_squareOrCircleDashPattern_; }
    ZKColorWell* cw_inkColor() const { return cw_inkColor_; }
    QComboBox* pub_ink_dashPatten() const { return pub_ink_dashPatten_; }
    QLineEdit* tf_inkDashPattern() const { return tf_inkDashPattern_; }
    QSlider* slider_inkLineWidth() const { return slider_inkLineWidth_; }
    QLineEdit* tf_inkLineWidth() const { return tf_inkLineWidth_; }
    HVStepper* step_inkLineWidth() const { return step_inkLineWidth_; }
    ZKColorWell* cw_markupColor() const { return cw_markupColor_; }
    HVSegments* segCon_markupType() const { return segCon_markupType_; }
    QComboBox* pub_noteIconType() const { return pub_noteIconType_; }
    ZKColorWell* cw_noteColor() const { return cw_noteColor_; }
    QLabel* tf_textFont() const { return tf_textFont_; }
    ZKColorWell* cw_textFontColor() const { return cw_textFontColor_; }
    HVSegments* segCon_textFontStyle() const { return segCon_textFontStyle_; }
    HVSegments* segCon_textAlignment() const { return segCon_textAlignment_; }
    QLineEdit* tf_textFontSize() const { return tf_textFontSize_; }
    HVStepper* step_textFontSize() const { return step_textFontSize_; }
    ZKColorWell* cw_textBackgroundColor() const { return cw_textBackgroundColor_; }
    QCheckBox* btn_textNoBorderColorEnabled() const { return btn_textNoBorderColorEnabled_; }
    HVSegments* segCon_textBorderStyle() const { return segCon_textBorderStyle_; }
    QLineEdit* tf_textBorderWidth() const { return tf_textBorderWidth_; }
    HVStepper* step_textBorderWidth() const { return step_textBorderWidth_; }
    QSlider* slider_textBorderWidth() const { return slider_textBorderWidth_; }
    QLineEdit* tf_author() const { return tf_author_; }
    QLabel* label_ModifiedDate() const { return label_ModifiedDate_; }
    // The information fields by their key: "Title", "Author", "Subject", "Keywords",
    // "Version", "Pages", "Frame", "Creator", "Producer", "Filesize", "Created", "Modified",
    // "Encrypted", "Opening", "Copying", "Printing".
    QLabel* tf_info(const QString& key) const { return info_.value(key); }

private:
    void buildAppearance();
    void buildGeneral();
    void buildInfo();
    void updateValues();
    void notifyModifyAnnotationFormat();
    // Pane loading.
    void setLineSettings();
    void setShapeSettings();
    void setInkSettings();
    void setMarkupSettings();
    void setTextSettings();
    void setFreeTextSettings();
    void showOpacity();
    // The border a pane applies to, made when the annotation has none.
    void ensureBorder();
    // A pane's width controls, by the annotation's type; false for kinds without them.
    bool widthControls(QSlider** slider, QLineEdit** text, HVStepper** stepper);
    void runPaneApply();
    QVector<double> presetPattern(const QComboBox* popUp) const;
    static void showPattern(QComboBox* popUp, const QVector<double>& pattern);
    static void showDashText(QLineEdit* field, const QVector<double>& pattern);

    HVTabbar* topTabbar_;
    HVColorControl* strokeColorControl_;
    HVColorControl* fillColorControl_;
    QLabel* tf_subtype_ = nullptr;
    QWidget* view_appearanceTab_ = nullptr;
    QStackedWidget* view_appearance_ = nullptr;
    QMap<QString, QWidget*> appearancePanes_;
    QWidget* view_general_ = nullptr;
    QWidget* view_info_ = nullptr;
    QWidget* fillRow_ = nullptr;
    QWidget* opacityRow_ = nullptr;
    QSlider* slider_opacity_ = nullptr;
    QLineEdit* tf_opacity_ = nullptr;
    HVStepper* step_opacity_ = nullptr;
    ZKColorWell* cw_lineColor_ = nullptr;
    HVSegments* segCon_startStyle_ = nullptr;
    HVSegments* segCon_endStyle_ = nullptr;
    QComboBox* pub_line_dashPatten_ = nullptr;
    QLineEdit* tf_lineDashPattern_ = nullptr;
    QSlider* slider_lineWidth_ = nullptr;
    QLineEdit* tf_lineWidth_ = nullptr;
    HVStepper* step_lineWidth_ = nullptr;
    ZKColorWell* cw_borderColor_ = nullptr;
    ZKColorWell* cw_fillColor_ = nullptr;
    QCheckBox* btn_strokeNoBoard_ = nullptr;
    QCheckBox* btn_fillColorEnabled_ = nullptr;
    QComboBox* pub_border_dashPatten_ = nullptr;
    QSlider* slider_borderWidth_ = nullptr;
    QLineEdit* tf_borderWidth_ = nullptr;
    HVStepper* step_borderWidth_ = nullptr;
    QLineEdit* tf_squareOrCircleDashPattern_ = nullptr;
    ZKColorWell* cw_inkColor_ = nullptr;
    QComboBox* pub_ink_dashPatten_ = nullptr;
    QLineEdit* tf_inkDashPattern_ = nullptr;
    QSlider* slider_inkLineWidth_ = nullptr;
    QLineEdit* tf_inkLineWidth_ = nullptr;
    HVStepper* step_inkLineWidth_ = nullptr;
    ZKColorWell* cw_markupColor_ = nullptr;
    HVSegments* segCon_markupType_ = nullptr;
    QComboBox* pub_noteIconType_ = nullptr;
    ZKColorWell* cw_noteColor_ = nullptr;
    QLabel* tf_textFont_ = nullptr;
    ZKColorWell* cw_textFontColor_ = nullptr;
    HVSegments* segCon_textFontStyle_ = nullptr;
    HVSegments* segCon_textAlignment_ = nullptr;
    QLineEdit* tf_textFontSize_ = nullptr;
    HVStepper* step_textFontSize_ = nullptr;
    ZKColorWell* cw_textBackgroundColor_ = nullptr;
    QCheckBox* btn_textNoBorderColorEnabled_ = nullptr;
    HVSegments* segCon_textBorderStyle_ = nullptr;
    QLineEdit* tf_textBorderWidth_ = nullptr;
    HVStepper* step_textBorderWidth_ = nullptr;
    QSlider* slider_textBorderWidth_ = nullptr;
    QLineEdit* tf_author_ = nullptr;
    QLabel* label_ModifiedDate_ = nullptr;
    QMap<QString, QLabel*> info_;
    PDFAnnotationRef annotation_;
    // A pattern typed in a dash field, for the apply it runs.
    std::optional<QVector<double>> typedPattern_;
    HVQVAnnotationDetailViewDelegate* delegate_ = nullptr;
};

// A typed dash pattern: the numbers between the spaces; solid (empty) for a text without
// any, or with nothing but zeros (which no dash can be).
QVector<double> HVDashPatternFromText(const QString& text);

// The pane of the right side: holds the inspector and hands calls on to it.
class HVQVRightViewController : public QWidget {
    Q_OBJECT
public:
    explicit HVQVRightViewController(QWidget* parent = nullptr);
    ~HVQVRightViewController() override;

    HVQVAnnotationDetailView* annotationDetailView() const { return annotationDetailView_; }
    HVQVAnnotationDetailViewDelegate* delegate() const { return delegate_; }
    // Handed on to the inspector.
    void setDelegate(HVQVAnnotationDetailViewDelegate* delegate);
    void updatePDFInfoWithURL(const PDFDocumentRef& document, const QString& path);
    void selectTabAtIndex(int index);
    // Tab 0 when an annotation is shown, else tab 2.
    void selectBestTabIfNeed();
    // Shows the last annotation (none for an empty list) and then tab 0.
    void notifySelectedAnnotations(const std::vector<PDFAnnotationRef>& annotations);

private:
    HVQVAnnotationDetailView* annotationDetailView_;
    QWidget* v_line_;
    HVQVAnnotationDetailViewDelegate* delegate_ = nullptr;
};
