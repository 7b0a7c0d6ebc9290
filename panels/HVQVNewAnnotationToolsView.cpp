/*
 * Builds a row of tool buttons and style wells and keeps the checked button, the current tool and
 * the wells in step. A button press, selectButtonWithType and turnAllButtonOff take the same path:
 * store the tool, refit the wells in updateSelectedToolOptions, then tell the delegate, which so
 * finds the strip already settled. notifySelectedAnnotations fills the wells from a selected
 * annotation instead and falls back to the current tool's options when there is none. Changes made
 * in a well arrive in the action slots at the end, which close other popovers and pass the value
 * on.
 */
#include "HVQVNewAnnotationToolsView.h"

#include "foundation/ColorExtensions.h"
#include "foundation/UserDefaultsExtensions.h"
#include "model/HVAnnotation.h"
#include "model/HVAnnotationKeys.h"
#include "model/HVPDFAnnotationTool.h"
#include "model/SKPDFAnnotationFreeText.h"
#include "model/SKPDFAnnotationMarkup.h"
#include "model/SKPDFAnnotationNote.h"
#include "platform/UserDefaults.h"
#include "platform/pdf/PDFAnnotationKinds.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

// One row of the table the constructor loops over. The tool code becomes the key in buttons_, the
// button's tag and the value its click handler reports; the text serves as both tool tip and
// accessible name.
struct ToolButton {
    unsigned tool;
    const char* toolTip;
};

// In the strip's order: text markup, shapes and drawing, then the tools that place things.
const ToolButton stripTools[] = {
    {HVPDFAnnotationToolHighlight, "Highlight"},
    {HVPDFAnnotationToolUnderline, "Underline"},
    {HVPDFAnnotationToolStrikeOut, "Strike Out"},
    {HVPDFAnnotationToolLine, "Line"},
    {HVPDFAnnotationToolArrow, "Arrow"},
    {HVPDFAnnotationToolSquare, "Rectangle"},
    {HVPDFAnnotationToolRoundedSquare, "Rounded Rectangle"},
    {HVPDFAnnotationToolCircle, "Oval"},
    {HVPDFAnnotationToolInk, "Draw"},
    {HVPDFAnnotationToolEraser, "Eraser"},
    {HVPDFAnnotationToolFreeText, "Text"},
    {HVPDFAnnotationToolText, "Note"},
    {HVPDFAnnotationToolStamp, "Stamp"},
    {HVPDFAnnotationToolSignature, "Signature"},
    {HVPDFAnnotationToolLink, "Link"},
};

// The parent owns the returned line. The fixed height keeps it a short divider instead of one
// stretched over the full bar.
QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(22);
    return line;
}

// Fully transparent but still a valid QColor, so it can stand for "no fill" where an invalid
// colour would mean that no colour is known.
const QColor clearColor = Qt::transparent;

} // namespace

HVQVNewAnnotationToolsView::HVQVNewAnnotationToolsView(QWidget* parent)
    : HVView(parent), strokeColorWell_(new ZKColorWell(this)), fillColorWell_(new ZKColorWell(this)),
      fontColorWell_(new ZKColorWell(this)), fontWell_(new HVFontWell(this)), lineWidthWell_(new HVLineWell(this))
{
    // The wells already exist as children from the initialiser list; the layout only places them,
    // after the buttons.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 5);
    layout->setSpacing(2);
    for (const ToolButton& entry : stripTools) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIconSize(QSize(20, 20));
        button->setToolTip(tr(entry.toolTip));
        button->setAccessibleName(tr(entry.toolTip));
        button->setProperty("tag", entry.tool);
        // The click flips the button itself; the strip sets the others.
        connect(button, &QToolButton::clicked, this,
                [this, button, tool = entry.tool] { setSelectedAnnotationToolWithSender(tool, button); });
        // Registered under the tool code, so selectButtonWithType and applyColors can reach the
        // button later. It has no icon yet; applyColors supplies it.
        buttons_.insert(entry.tool, button);
        layout->addWidget(button);
        // Dividers follow Strike Out and Eraser, which end the markup and drawing groups.
        // Reordering stripTools means choosing these two again.
        if (entry.tool == HVPDFAnnotationToolStrikeOut || entry.tool == HVPDFAnnotationToolEraser)
            layout->addWidget(separator(this));
    }
    layout->addSpacing(8);
    layout->addWidget(separator(this));
    layout->addSpacing(6);
    const std::pair<ZKColorWell*, const char*> wells[] = {
        {strokeColorWell_, "Stroke colour"}, {fillColorWell_, "Fill colour"}, {fontColorWell_, "Font colour"}};
    for (const auto& [well, toolTip] : wells) {
        well->setToolTip(tr(toolTip));
        well->setAccessibleName(tr(toolTip));
        layout->addWidget(well);
        layout->addSpacing(4);
    }
    layout->addWidget(lineWidthWell_);
    layout->addSpacing(4);
    layout->addWidget(fontWell_);
    layout->addStretch();

    connect(strokeColorWell_, &ZKColorWell::action, this, &HVQVNewAnnotationToolsView::strokeColorAnnotationAction);
    connect(fillColorWell_, &ZKColorWell::action, this, &HVQVNewAnnotationToolsView::fillColorAnnotationAction);
    connect(fillColorWell_, &ZKColorWell::colorRemoved, this,
            &HVQVNewAnnotationToolsView::removeFillColorAnnotationAction);
    // Of the three colour wells only the fill offers removal, and its colorRemoved signal has a
    // slot of its own because there is no picked colour to read back.
    fillColorWell_->setCanRemoveColor(true);
    connect(fontColorWell_, &ZKColorWell::action, this, &HVQVNewAnnotationToolsView::fontColorAnnotationAction);
    connect(fontWell_, &HVFontWell::action, this, &HVQVNewAnnotationToolsView::fontSettingsAction);
    connect(lineWidthWell_, &HVLineWell::action, this, &HVQVNewAnnotationToolsView::lineSettingsAction);
    // The stroke and fill slots write straight into the line well's current item, so the well is
    // given one at construction.
    lineWidthWell_->setSelectedItem(std::make_shared<HVLineItem>(HVLineItem::defaultLineItem()));
    setBoardMask(HVViewBorderBottom);
    // Comes after the loop because it walks buttons_ to set the icons.
    applyColors();
}

HVQVNewAnnotationToolsView::~HVQVNewAnnotationToolsView()
{
    // The delegate is not owned: the pointer is dropped, nothing is deleted.
    delegate_ = nullptr;
}

void HVQVNewAnnotationToolsView::applyColors()
{
    // The bar's greys, or the palette's own shades under a dark appearance.
    if (HasDarkAppearance(this)) {
        // lighter() and darker() scale the HSV value by percent. A window grey of value 40 gives
        // about 46 for the background, 43 for the resign background and 27 for the border.
        const QColor window = palette().color(QPalette::Window);
        setBackgroundColor(window.lighter(115));
        setBackgroundColorResign(window.lighter(108));
        setBoardColor(window.darker(150));
    } else {
        setBackgroundColor(QColor::fromRgbF(0.82f, 0.81f, 0.82f, 1.0f));
        setBackgroundColorResign(QColor::fromRgbF(0.96f, 0.96f, 0.96f, 1.0f));
        setBoardColor(QColor::fromRgbF(0.66f, 0.66f, 0.66f, 1.0f));
    }
    // The icons are drawn in this colour rather than tinted later, so each has to be made anew
    // whenever the palette changes.
    const QColor ink = palette().color(QPalette::WindowText);
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it)
        it.value()->setIcon(HVToolIcon(it.key(), ink));
}

// The colours are computed from the palette once and kept, so a switch between light and dark has
// to run applyColors again.
void HVQVNewAnnotationToolsView::changeEvent(QEvent* event)
{
    HVView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

// MARK: - Tools

void HVQVNewAnnotationToolsView::setSelectedAnnotationToolWithSender(unsigned tool, QAbstractButton* sender)
{
    // Pressing the current tool again switches it off: with Highlight current, a second press
    // yields HVPDFAnnotationToolNone. Stamp and Signature are exempt, so another press selects and
    // reports them afresh.
    unsigned next = tool;
    if (tool == currentAnnotationTool_ && tool != HVPDFAnnotationToolStamp && tool != HVPDFAnnotationToolSignature)
        next = HVPDFAnnotationToolNone;
    // Stored before the delegate is called, so a delegate that asks currentAnnotationTool() gets
    // the new tool and not the previous one.
    currentAnnotationTool_ = next;
    setOtherButtonsOffExcept(sender);
    updateSelectedToolOptions(next);
    if (delegate_)
        delegate_->HVQVNewAnnotationToolsViewDidSelectTool(this, next);
}

// Null matches no button and so unchecks the whole strip. setChecked() does not emit clicked, so
// this never re-enters the press handler.
void HVQVNewAnnotationToolsView::setOtherButtonsOffExcept(QAbstractButton* button)
{
    for (QAbstractButton* other : buttons_)
        if (other != button)
            other->setChecked(false);
}

// Unlike a press, this does not toggle: selecting the current tool again keeps it. Setting the
// check mark emits no clicked signal, so the steps of a press are carried out here directly.
void HVQVNewAnnotationToolsView::selectButtonWithType(unsigned tool)
{
    // value() gives null for a code without a button. All buttons then go off, but the code still
    // becomes current and is reported.
    QAbstractButton* button = buttons_.value(tool);
    if (button)
        button->setChecked(true);
    setOtherButtonsOffExcept(button);
    currentAnnotationTool_ = tool;
    updateSelectedToolOptions(tool);
    if (delegate_)
        delegate_->HVQVNewAnnotationToolsViewDidSelectTool(this, tool);
}

void HVQVNewAnnotationToolsView::turnAllButtonOff()
{
    setOtherButtonsOffExcept(nullptr);
    currentAnnotationTool_ = HVPDFAnnotationToolNone;
    updateSelectedToolOptions(HVPDFAnnotationToolNone);
    if (delegate_)
        delegate_->HVQVNewAnnotationToolsViewDidSelectTool(this, HVPDFAnnotationToolNone);
}

// Starts from all wells enabled, and each case switches off what its tool does not use. Tools
// without a case, such as the eraser or no tool, therefore leave every well enabled with its
// colours unchanged.
void HVQVNewAnnotationToolsView::updateSelectedToolOptions(unsigned tool)
{
    for (QWidget* well : std::initializer_list<QWidget*>{strokeColorWell_, fillColorWell_, fontColorWell_, fontWell_,
                                                         lineWidthWell_})
        well->setEnabled(true);
    // A new item on every call, so a line style mirrored from an annotation does not carry over to
    // the next tool, and an item the delegate was handed earlier is not altered by the reset.
    lineWidthWell_->setSelectedItem(std::make_shared<HVLineItem>(HVLineItem::defaultLineItem()));
    // A well's colour and whether it is on; none keeps the colour.
    const auto set = [](ZKColorWell* well, const std::optional<QColor>& color, bool on) {
        if (color)
            well->setColor(*color);
        well->setEnabled(on);
    };
    // For tools with a single colour: fill and font wells are blanked and disabled, and lineOn
    // decides whether a line style can be chosen.
    const auto strokeOnly = [&](const QColor& stroke, bool lineOn) {
        set(strokeColorWell_, stroke, true);
        set(fillColorWell_, clearColor, false);
        set(fontColorWell_, clearColor, false);
        lineWidthWell_->setEnabled(lineOn);
        fontWell_->setEnabled(false);
    };
    switch (tool) {
    case HVPDFAnnotationToolLine:
    case HVPDFAnnotationToolArrow:
    case HVPDFAnnotationToolInk:
    case HVPDFAnnotationToolSignature: strokeOnly(HVAnnotation::ReadColor(), true); break;
    // Closed shapes are the tools here that take a fill from the general interior colour; text has
    // no place in them, so both font wells go off.
    case HVPDFAnnotationToolCircle:
    case HVPDFAnnotationToolSquare:
    case HVPDFAnnotationToolRoundedSquare:
        set(strokeColorWell_, HVAnnotation::ReadColor(), true);
        set(fillColorWell_, HVAnnotation::ReadInteriorColor(), true);
        set(fontColorWell_, clearColor, false);
        fontWell_->setEnabled(false);
        break;
    case HVPDFAnnotationToolFreeText: {
        // Free text has no stroke of its own to pick: the stroke well only shows the font colour,
        // disabled, while fill stands for the background.
        const QColor fontColor = SKPDFAnnotationFreeText::ReadFontColor();
        const QColor background = SKPDFAnnotationFreeText::ReadBackgroundColor();
        set(strokeColorWell_, fontColor, false);
        set(fillColorWell_, background, true);
        set(fontColorWell_, fontColor, true);
        // The line item is rebuilt from the free text defaults, with width 0 and an empty dash
        // pattern when none is stored. The line and font wells stay enabled from the top of the
        // method.
        lineWidthWell_->setSelectedItem(std::make_shared<HVLineItem>(
            fontColor, background, 0, SKPDFAnnotationFreeText::ReadFreeTextDashPattern().value_or(QVector<double>()),
            0));
        break;
    }
    // Notes and the three text markups each read a default colour of their own instead of the
    // general one, and none has a line to style.
    case HVPDFAnnotationToolText: strokeOnly(SKPDFAnnotationText::ReadColor_Text(), false); break;
    case HVPDFAnnotationToolHighlight: strokeOnly(SKPDFAnnotationMarkup::ReadColor_Highlight(), false); break;
    case HVPDFAnnotationToolStrikeOut: strokeOnly(SKPDFAnnotationMarkup::ReadColor_StrikeOut(), false); break;
    case HVPDFAnnotationToolUnderline: strokeOnly(SKPDFAnnotationMarkup::ReadColor_Underline(), false); break;
    // Nothing to style, so all wells go off; their colours are left as they were.
    case HVPDFAnnotationToolLink:
    case HVPDFAnnotationToolStamp:
        for (QWidget* well : std::initializer_list<QWidget*>{strokeColorWell_, fillColorWell_, fontColorWell_,
                                                             fontWell_, lineWidthWell_})
            well->setEnabled(false);
        break;
    default: break;
    }
}

// MARK: - Mirroring

void HVQVNewAnnotationToolsView::notifySelectedAnnotations(const HVAnnotationList& annotations, HVPDFView*)
{
    // With nothing usable selected, the wells return to the current tool's defaults instead of
    // keeping the last annotation's style.
    if (annotations.empty() || !annotations.back()) {
        updateSelectedToolOptions(currentAnnotationTool_);
        return;
    }
    const PDFAnnotationRef& a = annotations.back();
    const QString type = a->type();
    // Enabled up front; the branches below switch off whichever wells do not apply to this
    // annotation.
    fillColorWell_->setEnabled(true);
    fontColorWell_->setEnabled(true);
    lineWidthWell_->setEnabled(true);

    // Stamps and free text show their colour here for information only, so the well is disabled.
    if (type == QLatin1String("Stamp") || type == QLatin1String("FreeText")) {
        strokeColorWell_->setColor(a->color());
        strokeColorWell_->setEnabled(false);
    } else if (a->color().isValid()) {
        strokeColorWell_->setColor(a->color());
        strokeColorWell_->setEnabled(true);
    }

    const auto* freeText = dynamic_cast<const PDFAnnotationFreeText*>(a.get());
    if (const auto* square = dynamic_cast<const PDFAnnotationSquare*>(a.get())) {
        // A shape without an interior colour leaves the well's colour alone but enabled, so a fill
        // can still be picked for it.
        if (square->interiorColor().isValid())
            fillColorWell_->setColor(square->interiorColor());
    } else if (const auto* circle = dynamic_cast<const PDFAnnotationCircle*>(a.get())) {
        if (circle->interiorColor().isValid())
            fillColorWell_->setColor(circle->interiorColor());
    } else if (freeText) {
        // For free text, color() is the background behind the text, so it belongs in the fill well
        // too.
        fillColorWell_->setColor(a->color());
    } else {
        fillColorWell_->setEnabled(false);
    }

    if (freeText) {
        if (freeText->fontColor().isValid())
            fontColorWell_->setColor(freeText->fontColor());
    } else {
        fontColorWell_->setEnabled(false);
    }

    // Matched by PDF type name. Other types, such as Highlight or Text, have no line style to show
    // and disable the well.
    static const QStringList lined = {"Line", "Circle", "Square", "Ink", "FreeText"};
    if (lined.contains(type))
        lineWidthWell_->setSelectedItem(std::make_shared<HVLineItem>(HVLineItem::NewHVLineItemWithPDFAnnotation(*a)));
    else
        lineWidthWell_->setEnabled(false);

    // The font item comes from the model's own class. Free text of another class still gets the
    // font colour well above, but the font well stays off.
    const auto* modelFreeText = dynamic_cast<const SKPDFAnnotationFreeText*>(a.get());
    fontWell_->setEnabled(modelFreeText != nullptr);
    if (modelFreeText)
        fontWell_->setSelectedFont(std::make_shared<HVFontWellItem>(modelFreeText->HVFontWellItem()));
}

// MARK: - Stored styles

void HVQVNewAnnotationToolsView::setDefaultStates()
{
    const UserDefaults& defaults = UserDefaults::standardUserDefaults();
    // The well's own item is edited in place and handed back through setSelectedFont below; the
    // line item is treated the same way.
    const HVFontWellItemRef font = fontWell_->currentFont();
    // Name and size are stored under two keys but read as one font; if that yields none, the item
    // keeps the font it has.
    if (const auto stored = UserDefaultsExtensions::fontForNameKeySizeKey(defaults, HVAnnotationFreeText_FontNameKey,
                                                                          HVAnnotationFreeText_FontSizeKey))
        font->setFont(*stored);
    font->setAlignment(defaults.integerForKey(HVAnnotationFreeText_AlignmentKey));
    fontWell_->setSelectedFont(font);
    strokeColorWell_->setColor(UserDefaultsExtensions::colorForKey(defaults, HVAnnotation_ColorKey));
    const HVLineItemRef line = lineWidthWell_->currentItem();
    line->setLineWidth(defaults.doubleForKey(HVAnnotation_LineWidthKey));
    // The stored lengths are variants and are converted one by one, so a list of 4 and 2 becomes
    // 4.0 and 2.0, and an empty list gives an empty pattern.
    QVector<double> pattern;
    for (const QVariant& length : defaults.arrayForKey(HVAnnotation_DashPatternKey))
        pattern.append(length.toDouble());
    line->setDashPatten(pattern);
    lineWidthWell_->setSelectedItem(line);
}

// MARK: - Well reports

void HVQVNewAnnotationToolsView::strokeColorAnnotationAction()
{
    fontWell_->closePopover();
    lineWidthWell_->closePopover();
    // Keeps the line item in step, so a later lineSettingsAction reports the new stroke colour
    // along with the line style.
    lineWidthWell_->currentItem()->setStrokeColor(strokeColorWell_->color());
    if (delegate_)
        delegate_->HVQVNewAnnotationToolsViewDidChangeStrokeColor(this, strokeColorWell_->color());
}

void HVQVNewAnnotationToolsView::fillColorAnnotationAction()
{
    fontWell_->closePopover();
    lineWidthWell_->closePopover();
    lineWidthWell_->currentItem()->setFillColor(fillColorWell_->color());
    if (delegate_)
        delegate_->HVQVNewAnnotationToolsViewDidChangeFillColor(this, fillColorWell_->color());
}

// Removal is reported as a change to the transparent colour, through the same delegate method as a
// picked fill.
void HVQVNewAnnotationToolsView::removeFillColorAnnotationAction()
{
    fontWell_->closePopover();
    lineWidthWell_->closePopover();
    lineWidthWell_->currentItem()->setFillColor(clearColor);
    if (delegate_)
        delegate_->HVQVNewAnnotationToolsViewDidChangeFillColor(this, clearColor);
}

// The font colour goes to the delegate alone; neither the font item nor the line item is updated
// with it.
void HVQVNewAnnotationToolsView::fontColorAnnotationAction()
{
    fontWell_->closePopover();
    lineWidthWell_->closePopover();
    if (delegate_)
        delegate_->HVQVNewAnnotationToolsViewDidChangeFontColor(this, fontColorWell_->color());
}

void HVQVNewAnnotationToolsView::fontSettingsAction()
{
    // Only the other well's popover closes, so the font popover that sent the change can stay open
    // for further changes. lineSettingsAction mirrors this.
    lineWidthWell_->closePopover();
    if (delegate_)
        delegate_->HVQVNewAnnotationToolsViewDidChangeFont(this, fontWell_->currentFont());
}

void HVQVNewAnnotationToolsView::lineSettingsAction()
{
    fontWell_->closePopover();
    if (delegate_)
        delegate_->HVQVNewAnnotationToolsViewDidChangeLine(this, lineWidthWell_->currentItem());
}
