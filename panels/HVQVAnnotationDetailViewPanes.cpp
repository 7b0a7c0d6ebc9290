// The inspector's panes: loading them from the shown annotation and applying them to it.

#include "HVQVAnnotationDetailView.h"

#include "HVFontPicker.h"
#include "HVLinePicker.h"
#include "ZKColorWell.h"
#include "foundation/FontExtensions.h"
#include "foundation/HVUtilities.h"
#include "foundation/StringExtensions.h"
#include "model/HVAnnotationKeys.h"
#include "model/SKPDFAnnotationFreeText.h"
#include "platform/pdf/PDFAnnotationKinds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>
#include <cmath>

// Pieces are read with a decimal point whatever the locale, and one that is no number counts as 0.
// "4 2" gives {4, 2} and "0 3" gives {0, 3}, while "0 0" gives the empty list.
QVector<double> HVDashPatternFromText(const QString& text)
{
    QVector<double> pattern;
    bool anyLength = false;
    for (const QString& piece : StringExtensions::dashPattern(text)) {
        if (piece.isEmpty())
            continue;
        pattern.append(piece.toDouble());
        anyLength = anyLength || pattern.back() > 0;
    }
    return anyLength ? pattern : QVector<double>();
}

namespace {

// Rounded to whole points for display only: a width of 1.2 shows as "1 pt" while the stepper is
// still given 1.2.
QString pointsText(double width)
{
    return QString::asprintf("%0.0f pt", width);
}

// Puts one width into all three controls. The slider holds whole numbers, so 1.2 becomes 1 there.
// Its signals are blocked because showing a width must not count as the user moving the slider.
void showWidth(QSlider* slider, QLineEdit* text, HVStepper* stepper, double width)
{
    const QSignalBlocker blocker(slider);
    slider->setValue(qRound(width));
    stepper->setValue(width);
    text->setText(pointsText(width));
}

void enableWidth(QSlider* slider, QLineEdit* text, HVStepper* stepper, bool enabled)
{
    // The list type is spelled out because the three pointers have different classes and would not
    // deduce to a common one.
    for (QWidget* control : std::initializer_list<QWidget*>{slider, text, stepper})
        control->setEnabled(enabled);
}

// No border and a border of width 0 give the same answer, which is how the shape pane comes to
// tick its no-border box for both.
double borderWidth(const PDFAnnotation& annotation)
{
    const auto border = annotation.border();
    return border ? border->lineWidth() : 0;
}

// A missing border gives the empty pattern, which stands for a solid line.
QVector<double> borderDash(const PDFAnnotation& annotation)
{
    const auto border = annotation.border();
    return border ? border->dashPattern() : QVector<double>();
}

// An invalid colour means no fill. It is also the answer for kinds that have no interior, so a
// caller cannot tell the two apart.
QColor interiorColor(const PDFAnnotation& annotation)
{
    if (const auto* square = dynamic_cast<const PDFAnnotationSquare*>(&annotation))
        return square->interiorColor();
    if (const auto* circle = dynamic_cast<const PDFAnnotationCircle*>(&annotation))
        return circle->interiorColor();
    if (const auto* line = dynamic_cast<const PDFAnnotationLine*>(&annotation))
        return line->interiorColor();
    return QColor();
}

// The counterpart of interiorColor: an invalid colour takes the fill away, and kinds without an
// interior are left as they are.
void setInteriorColor(PDFAnnotation& annotation, const QColor& color)
{
    if (auto* square = dynamic_cast<PDFAnnotationSquare*>(&annotation))
        square->setInteriorColor(color);
    else if (auto* circle = dynamic_cast<PDFAnnotationCircle*>(&annotation))
        circle->setInteriorColor(color);
    else if (auto* line = dynamic_cast<PDFAnnotationLine*>(&annotation))
        line->setInteriorColor(color);
}

// The default interior colour of new shapes and lines; "no fill" is stored as clear.
void storeInteriorColor(const QColor& color)
{
    HVUtilities::SaveColorValueForKey(color.isValid() ? color : QColor(Qt::transparent), HVAnnotation_InteriorColorKey);
}

} // namespace

// MARK: - Dash patterns

QVector<double> HVQVAnnotationDetailView::presetPattern(const QComboBox* popUp) const
{
    // The tag comes from the item's data, not from its position in the list.
    return HVLinePreview::patternForTag(popUp->currentData().toInt());
}

// Uses the tag as the item's index, while presetPattern reads it from the item's data. The two
// agree only as long as the item at index n carries tag n, so keep that when adding or reordering
// items.
void HVQVAnnotationDetailView::showPattern(QComboBox* popUp, const QVector<double>& pattern)
{
    popUp->setCurrentIndex(HVLinePreview::tagForPattern(pattern));
}

// Writes the form that HVDashPatternFromText reads back: {4, 2.5} becomes "4 2.5", and a solid
// line leaves the field empty.
void HVQVAnnotationDetailView::showDashText(QLineEdit* field, const QVector<double>& pattern)
{
    QStringList lengths;
    for (double length : pattern)
        lengths.append(QString::number(length, 'g', 6));
    field->setText(lengths.join(u' '));
}

// Dereferences the annotation, so callers check for null first. An existing border is left
// untouched.
void HVQVAnnotationDetailView::ensureBorder()
{
    if (!annotation_->border())
        annotation_->setBorder(PDFBorder());
}

// The apply methods take no arguments, so the typed pattern reaches them through typedPattern_. It
// is set only while the apply runs; at other times they take the pattern from the pop-up, or for
// free text from the annotation's border.
void HVQVAnnotationDetailView::validDashFormat(QLineEdit* field)
{
    const QString text = field->text();
    if (StringExtensions::isDashFormat(text)) {
        // An empty result is still a value in the optional, so typing only zeros applies a solid
        // line and does not fall back to the preset.
        typedPattern_ = HVDashPatternFromText(text);
        runPaneApply();
        typedPattern_.reset();
        return;
    }
    // open() returns at once, so the box lives on the heap and deletes itself when closed. The
    // annotation is not changed on this path.
    auto* alert = new QMessageBox(QMessageBox::Critical, tr("The value \"%1\" is not valid.").arg(text),
                                  tr("The value \"%1\" is not valid.").arg(text), QMessageBox::NoButton,
                                  HVApplicationMainWindow());
    alert->setInformativeText(tr("Please provide a valid value."));
    alert->addButton(tr("Okay"), QMessageBox::AcceptRole);
    // Window modality needs a parent to block; without a main window the whole application is
    // blocked instead.
    alert->setWindowModality(alert->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // The field is the connection's context, so the lambda is dropped if the field is destroyed
    // before the box closes.
    connect(alert, &QMessageBox::finished, field, [field] { field->clear(); });
    alert->open();
}

// Covers the same kinds as widthControls, those whose border the inspector edits. For markups and
// notes it does nothing.
void HVQVAnnotationDetailView::runPaneApply()
{
    if (!annotation_)
        return;
    const QString type = annotation_->type();
    if (type == QLatin1String("Line"))
        lineSettingsAction();
    else if (type == QLatin1String("Circle") || type == QLatin1String("Square"))
        circleOrSquareSettingsAction();
    else if (type == QLatin1String("Ink"))
        inkSettingsAction();
    else if (type == QLatin1String("FreeText"))
        freetextSettingsAction();
}

// MARK: - Line

void HVQVAnnotationDetailView::setLineSettings()
{
    const auto* line = dynamic_cast<const PDFAnnotationLine*>(annotation_.get());
    const double w = borderWidth(*annotation_);
    showWidth(slider_lineWidth_, tf_lineWidth_, step_lineWidth_, w);
    showPattern(pub_line_dashPatten_, borderDash(*annotation_));
    if (line) {
        // Segment numbers and line styles share one numbering, since lineSettingsAction casts the
        // segment straight back to PDFLineStyle. The order of the segments must therefore follow
        // the enum.
        segCon_startStyle_->setSelectedSegment(line->startLineStyle());
        segCon_endStyle_->setSelectedSegment(line->endLineStyle());
    }
    // Red is only shown here. The annotation receives it at the next lineSettingsAction, which
    // writes the swatch's colour whichever control was used.
    cw_lineColor_->setColor(annotation_->color().isValid() ? annotation_->color() : QColor(Qt::red));
    showDashText(tf_lineDashPattern_, borderDash(*annotation_));
}

// Writes every setting of the pane, not just the one that changed, so the controls must already
// show this annotation; otherwise values of an earlier one would be copied into it.
void HVQVAnnotationDetailView::lineSettingsAction()
{
    auto* line = dynamic_cast<PDFAnnotationLine*>(annotation_.get());
    if (!line)
        return;
    ensureBorder();
    const QVector<double> pattern = typedPattern_.value_or(presetPattern(pub_line_dashPatten_));
    // The border is replaced as a whole: the style is carried over, and the width comes from the
    // stepper because the slider would lose fractions.
    annotation_->setBorder(PDFBorder(annotation_->border().value_or(PDFBorder()).style(), step_lineWidth_->value(), pattern));
    // With no segment selected the index is negative, and the clamp turns that into style 0.
    line->setStartLineStyle(PDFLineStyle(std::max(0, segCon_startStyle_->selectedSegment())));
    line->setEndLineStyle(PDFLineStyle(std::max(0, segCon_endStyle_->selectedSegment())));
    line->setColor(cw_lineColor_->color());
    line->setInteriorColor(cw_lineColor_->color());
    // An invalid colour would be stored as clear, so the earlier default is kept in that case.
    if (line->interiorColor().isValid())
        storeInteriorColor(line->interiorColor());
    // Both dash controls show what was applied, so a typed pattern also reaches the pop-up and a
    // chosen preset also reaches the field.
    showPattern(pub_line_dashPatten_, pattern);
    showDashText(tf_lineDashPattern_, pattern);
    notifyModifyAnnotationFormat();
}

// MARK: - Rectangle and oval

void HVQVAnnotationDetailView::setShapeSettings()
{
    const double w = borderWidth(*annotation_);
    cw_borderColor_->setColor(annotation_->color().isValid() ? annotation_->color() : QColor(Qt::transparent));
    const QColor interior = interiorColor(*annotation_);
    cw_fillColor_->setColor(interior.isValid() ? interior : QColor(Qt::transparent));
    btn_strokeNoBoard_->setChecked(w <= 0);
    // Ticked means no fill, the reverse of what the name suggests; circleOrSquareSettingsAction
    // reads it the same way.
    btn_fillColorEnabled_->setChecked(!interior.isValid());
    enableWidth(slider_borderWidth_, tf_borderWidth_, step_borderWidth_, w > 0);
    showPattern(pub_border_dashPatten_, borderDash(*annotation_));
    showWidth(slider_borderWidth_, tf_borderWidth_, step_borderWidth_, w);
    showDashText(tf_squareOrCircleDashPattern_, borderDash(*annotation_));
}

// The width controls are settled before the border is built, since the width written below is read
// from the stepper.
void HVQVAnnotationDetailView::circleOrSquareSettingsAction()
{
    if (!annotation_)
        return;
    const bool noBorder = btn_strokeNoBoard_->isChecked();
    enableWidth(slider_borderWidth_, tf_borderWidth_, step_borderWidth_, !noBorder);
    // Ticking the box brings the width to 0. Unticking it finds the slider at 0, below 1, and
    // starts again at 2 points. A stepper value of 0.4 also ends as 2, because the slider rounds
    // it to 0.
    if (noBorder)
        showWidth(slider_borderWidth_, tf_borderWidth_, step_borderWidth_, 0);
    else if (slider_borderWidth_->value() < 1)
        showWidth(slider_borderWidth_, tf_borderWidth_, step_borderWidth_, 2);
    const QString type = annotation_->type();
    if (type != QLatin1String("Circle") && type != QLatin1String("Square"))
        return;
    ensureBorder();
    const QVector<double> pattern = typedPattern_.value_or(presetPattern(pub_border_dashPatten_));
    // "No border" is stored as a border of width 0, not as a missing one, so style and dash
    // survive; setShapeSettings ticks the box again from that width.
    annotation_->setBorder(PDFBorder(annotation_->border().value_or(PDFBorder()).style(),
                                     noBorder ? 0 : step_borderWidth_->value(), pattern));
    annotation_->setColor(cw_borderColor_->color());
    // The swatch keeps its colour while the fill is off, so unticking the box before the pane is
    // reloaded brings the same fill back.
    const QColor fill = btn_fillColorEnabled_->isChecked() ? QColor() : cw_fillColor_->color();
    setInteriorColor(*annotation_, fill);
    storeInteriorColor(fill);
    showPattern(pub_border_dashPatten_, pattern);
    showDashText(tf_squareOrCircleDashPattern_, pattern);
    notifyModifyAnnotationFormat();
}

// MARK: - Ink

void HVQVAnnotationDetailView::setInkSettings()
{
    // Ink widths are rounded up to whole points, here and in inkSettingsAction. A stroke of 1.2
    // shows as 2, and the next change of any control in the pane writes 2 into it.
    const double w = std::ceil(borderWidth(*annotation_));
    cw_inkColor_->setColor(annotation_->color().isValid() ? annotation_->color() : QColor(Qt::red));
    showPattern(pub_ink_dashPatten_, borderDash(*annotation_));
    showWidth(slider_inkLineWidth_, tf_inkLineWidth_, step_inkLineWidth_, w);
    showDashText(tf_inkDashPattern_, borderDash(*annotation_));
}

void HVQVAnnotationDetailView::inkSettingsAction()
{
    // The type name is enough here, as only members common to all annotations are used below.
    if (!annotation_ || annotation_->type() != QLatin1String("Ink"))
        return;
    ensureBorder();
    const QVector<double> pattern = typedPattern_.value_or(presetPattern(pub_ink_dashPatten_));
    annotation_->setBorder(PDFBorder(annotation_->border().value_or(PDFBorder()).style(),
                                     std::ceil(step_inkLineWidth_->value()), pattern));
    annotation_->setColor(cw_inkColor_->color());
    showPattern(pub_ink_dashPatten_, pattern);
    showDashText(tf_inkDashPattern_, pattern);
    notifyModifyAnnotationFormat();
}

// MARK: - Markup and note

void HVQVAnnotationDetailView::setMarkupSettings()
{
    // The fallback red stays in the swatch: markupSettingsAction does not write the colour, which
    // is set through HVColorControlDidSelectColor.
    cw_markupColor_->setColor(annotation_->color().isValid() ? annotation_->color() : QColor(Qt::red));
    if (const auto* markup = dynamic_cast<const PDFAnnotationMarkup*>(annotation_.get()))
        segCon_markupType_->setSelectedSegment(markup->markupType());
}

void HVQVAnnotationDetailView::markupSettingsAction()
{
    auto* markup = dynamic_cast<PDFAnnotationMarkup*>(annotation_.get());
    // Without a selected segment there is no type to apply. The line styles fall back to 0
    // instead.
    if (!markup || segCon_markupType_->selectedSegment() < 0)
        return;
    // The segments must stand in the order of PDFMarkupType.
    markup->setMarkupType(PDFMarkupType(segCon_markupType_->selectedSegment()));
    // The kind label follows the new type.
    updateValues();
    notifyModifyAnnotationFormat();
}

void HVQVAnnotationDetailView::setTextSettings()
{
    // The pop-up's index is the icon type itself, and textSettingsAction casts it back, so its
    // items must keep the enum's order.
    if (const auto* note = dynamic_cast<const PDFAnnotationText*>(annotation_.get()))
        pub_noteIconType_->setCurrentIndex(note->iconType());
    cw_noteColor_->setColor(annotation_->color().isValid() ? annotation_->color() : QColor(Qt::black));
}

void HVQVAnnotationDetailView::textSettingsAction()
{
    auto* note = dynamic_cast<PDFAnnotationText*>(annotation_.get());
    if (!note)
        return;
    note->setIconType(PDFTextAnnotationIconType(pub_noteIconType_->currentIndex()));
    notifyModifyAnnotationFormat();
}

// MARK: - Free text

void HVQVAnnotationDetailView::setFreeTextSettings()
{
    // Serves both to load the pane and to refresh it after freetextSettingsAction and changeFont,
    // so the controls end up showing what the annotation holds.
    auto* text = dynamic_cast<SKPDFAnnotationFreeText*>(annotation_.get());
    if (!text)
        return;
    cw_textFontColor_->setColor(text->fontColor().isValid() ? text->fontColor() : QColor(Qt::black));
    cw_textBackgroundColor_->setColor(text->color().isValid() ? text->color() : QColor(Qt::transparent));
    const auto border = text->border();
    segCon_textBorderStyle_->setSelectedSegment(border ? border->style() : kPDFBorderStyleSolid);
    const double w = border ? border->lineWidth() : 0;
    showWidth(slider_textBorderWidth_, tf_textBorderWidth_, step_textBorderWidth_, w);
    segCon_textAlignment_->setSelectedSegment(int(text->storedAlignment()));
    const QFont font = text->textFont();
    // Segment 0 is bold and segment 1 italic; each is switched on its own, so both can be selected
    // together.
    segCon_textFontStyle_->setSelectedForSegment(FontExtensions::isBold(font), 0);
    segCon_textFontStyle_->setSelectedForSegment(FontExtensions::isItalic(font), 1);
    tf_textFont_->setText(HVFontDisplayName(font));
    tf_textFontSize_->setText(QString::asprintf("%0.0f", font.pointSizeF()));
    step_textFontSize_->setValue(font.pointSizeF());
    // As in the shape pane, a border of width 0 counts as none.
    const bool noBorder = !(border && border->lineWidth() > 0);
    btn_textNoBorderColorEnabled_->setChecked(noBorder);
    enableWidth(slider_textBorderWidth_, tf_textBorderWidth_, step_textBorderWidth_, !noBorder);
    if (noBorder) {
        showWidth(slider_textBorderWidth_, tf_textBorderWidth_, step_textBorderWidth_, 0);
        tf_textBorderWidth_->setText(QStringLiteral("0.0"));
    }
}

// Applies the whole pane, then reloads it from the annotation. The font's family and size are not
// read from the controls but kept from the annotation.
void HVQVAnnotationDetailView::freetextSettingsAction()
{
    auto* text = dynamic_cast<SKPDFAnnotationFreeText*>(annotation_.get());
    if (!text)
        return;
    ensureBorder();
    text->setFontColor(cw_textFontColor_->color());
    // For free text the annotation's own colour is the background; the text has its separate font
    // colour. The opacity controls, which change the annotation's colour, therefore act on the
    // background.
    text->setColor(cw_textBackgroundColor_->color());
    const PDFBorderStyle style = PDFBorderStyle(std::max(0, segCon_textBorderStyle_->selectedSegment()));
    text->setStoredAlignment(std::max(0, segCon_textAlignment_->selectedSegment()));
    if (!btn_textNoBorderColorEnabled_->isChecked()) {
        enableWidth(slider_textBorderWidth_, tf_textBorderWidth_, step_textBorderWidth_, true);
        // A border just switched on has its slider at 0 and starts at 2 points.
        if (slider_textBorderWidth_->value() < 1) {
            showWidth(slider_textBorderWidth_, tf_textBorderWidth_, step_textBorderWidth_, 2);
            tf_textBorderWidth_->setText(QStringLiteral("2.0"));
        }
    } else {
        enableWidth(slider_textBorderWidth_, tf_textBorderWidth_, step_textBorderWidth_, false);
        showWidth(slider_textBorderWidth_, tf_textBorderWidth_, step_textBorderWidth_, 0);
        tf_textBorderWidth_->setText(QStringLiteral("0.0"));
    }
    // This pane has no dash pop-up, so the existing pattern is read before setBorder replaces the
    // border and would lose it.
    const QVector<double> pattern = typedPattern_.value_or(borderDash(*text));
    // The width comes from the slider here, unlike in the other panes, so free text borders have
    // whole points.
    text->setBorder(PDFBorder(style, slider_textBorderWidth_->value(), pattern));
    QFont font = FontExtensions::setBold(text->textFont(), segCon_textFontStyle_->isSelectedForSegment(0));
    font = FontExtensions::setItalic(font, segCon_textFontStyle_->isSelectedForSegment(1));
    text->setFont(font);
    setFreeTextSettings();
    notifyModifyAnnotationFormat();
}

void HVQVAnnotationDetailView::fontSizeDidEndEditing()
{
    if (!annotation_ || annotation_->type() != QLatin1String("FreeText"))
        return;
    // Read in the application's default locale, so "12,5" is understood where the comma is the
    // decimal sign; text that is no number gives 0. The size passes through the stepper because
    // fontSizeStepperAction takes it from there.
    step_textFontSize_->setValue(QLocale().toDouble(tf_textFontSize_->text()));
    fontSizeStepperAction();
}

void HVQVAnnotationDetailView::fontSizeStepperAction()
{
    auto* text = dynamic_cast<SKPDFAnnotationFreeText*>(annotation_.get());
    if (!text)
        return;
    // The field shows the size rounded to whole points, while the font gets the stepper's value
    // unrounded.
    tf_textFontSize_->setText(QString::asprintf("%0.0f", step_textFontSize_->value()));
    text->setFont(FontExtensions::setFontSize(text->textFont(), step_textFontSize_->value()));
    notifyModifyAnnotationFormat();
}

void HVQVAnnotationDetailView::showFontManagerAction()
{
    auto* text = dynamic_cast<SKPDFAnnotationFreeText*>(annotation_.get());
    if (!text)
        return;
    // The callback goes through changeFont, which looks at the annotation shown at that moment. If
    // another one has been selected since the panel opened, the font goes to that one, or nowhere
    // if it is not free text.
    HVShowFontPanel(text->textFont(), this, [this](const QFont& font) { changeFont(font); });
}

void HVQVAnnotationDetailView::changeFont(const QFont& font)
{
    auto* text = dynamic_cast<SKPDFAnnotationFreeText*>(annotation_.get());
    if (!text)
        return;
    text->setFont(font);
    // The style segments must follow the new font at once: freetextSettingsAction sets bold and
    // italic from them, and with stale segments the next change in the pane would undo the chosen
    // style.
    setFreeTextSettings();
    notifyModifyAnnotationFormat();
}

// MARK: - Widths, opacity, swatches and author

bool HVQVAnnotationDetailView::widthControls(QSlider** slider, QLineEdit** text, HVStepper** stepper)
{
    // Without an annotation the type is empty and matches no branch. On false the three pointers
    // are left unset, so callers must return without using them.
    const QString type = annotation_ ? annotation_->type() : QString();
    if (type == QLatin1String("Line"))
        *slider = slider_lineWidth_, *text = tf_lineWidth_, *stepper = step_lineWidth_;
    else if (type == QLatin1String("Circle") || type == QLatin1String("Square"))
        *slider = slider_borderWidth_, *text = tf_borderWidth_, *stepper = step_borderWidth_;
    else if (type == QLatin1String("Ink"))
        *slider = slider_inkLineWidth_, *text = tf_inkLineWidth_, *stepper = step_inkLineWidth_;
    else if (type == QLatin1String("FreeText"))
        *slider = slider_textBorderWidth_, *text = tf_textBorderWidth_, *stepper = step_textBorderWidth_;
    else
        return false;
    return true;
}

void HVQVAnnotationDetailView::lineWidthStepperAction()
{
    QSlider* slider;
    QLineEdit* text;
    HVStepper* stepper;
    if (!widthControls(&slider, &text, &stepper))
        return;
    text->setText(pointsText(stepper->value()));
    // Blocked so that the rounded value cannot come back through lineWidthSliderAction, which
    // would turn a stepper value of 1.2 into 1.
    const QSignalBlocker blocker(slider);
    // Must come before runPaneApply: the free text apply takes its width from the slider, and the
    // shape apply tests the slider for a width below 1.
    slider->setValue(qRound(stepper->value()));
    runPaneApply();
}

void HVQVAnnotationDetailView::lineWidthSliderAction()
{
    QSlider* slider;
    QLineEdit* text;
    HVStepper* stepper;
    if (!widthControls(&slider, &text, &stepper))
        return;
    text->setText(pointsText(slider->value()));
    // The line, shape and ink applies read the stepper, so it has to hold the new width before
    // runPaneApply.
    stepper->setValue(slider->value());
    runPaneApply();
}

void HVQVAnnotationDetailView::colorOpticySliderAction()
{
    if (!annotation_)
        return;
    const int percent = slider_opacity_->value();
    tf_opacity_->setText(QStringLiteral("%1 %").arg(percent));
    step_opacity_->setValue(percent);
    // Opacity is the alpha of the annotation's colour: 40 % sets it to 0.4 and leaves the hue
    // alone. An annotation without a colour becomes black with that alpha. The interior colour is
    // not touched.
    QColor color = annotation_->color().isValid() ? annotation_->color() : QColor(Qt::black);
    color.setAlphaF(float(percent / 100.0));
    annotation_->setColor(color);
    notifyModifyAnnotationFormat();
}

void HVQVAnnotationDetailView::colorOpticyStepperAction()
{
    // With the slider silent, the explicit call below is the one that applies the change, so the
    // delegate hears of it once.
    const QSignalBlocker blocker(slider_opacity_);
    slider_opacity_->setValue(qRound(step_opacity_->value()));
    colorOpticySliderAction();
}

void HVQVAnnotationDetailView::HVColorControlDidSelectColor(HVColorControl* control, const QColor& color)
{
    if (!annotation_)
        return;
    // Whatever is not the fill control counts as the stroke control. A fill chosen here changes
    // this annotation only; the default for new shapes is stored by the pane applies.
    if (control == fillColorControl_) {
        setInteriorColor(*annotation_, color);
    } else {
        annotation_->setColor(color);
        cw_noteColor_->setColor(color);
        cw_markupColor_->setColor(color);
    }
    updateValues();
    notifyModifyAnnotationFormat();
}

void HVQVAnnotationDetailView::authorDidEndEditing()
{
    if (!annotation_)
        return;
    // An emptied field is stored as an empty name, and the delegate is told even when the text is
    // the same as before.
    annotation_->setUserName(tf_author_->text());
    notifyModifyAnnotationFormat();
}
