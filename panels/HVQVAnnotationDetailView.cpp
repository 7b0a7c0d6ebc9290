/*
 * Builds an inspector of three scrolling tabs and fills it from one annotation or from a document.
 * The constructor builds every pane once; afterwards setAnnotation() stores the annotation and
 * updateValues() picks the pane for its type, loads its settings and shows it, while
 * updatePDFInfoWithURL() fills the document tab independently of any annotation. User edits leave
 * through the controls' signals, and notifyModifyAnnotationFormat() passes a change on to the
 * delegate. HVQVRightViewController wraps the inspector with a dividing line, hands it the
 * delegate and chooses the annotation and tab from the current selection.
 */
#include "HVQVAnnotationDetailView.h"

#include "HVFontPicker.h"
#include "HVLinePicker.h"
#include "ZKColorWell.h"
#include "foundation/HVUtilities.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "uikit/LineEndImages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The form becomes the parent's layout, which updateValues() relies on when it casts that layout
// back to a QFormLayout to hide the fill row.
QFormLayout* newForm(QWidget* parent)
{
    auto* form = new QFormLayout(parent);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setContentsMargins(12, 8, 12, 8);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(7);
    return form;
}

QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets, bool stretch = true)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    // The trailing stretch packs the widgets to the left. Rows with a slider pass false, so that
    // the slider takes up the spare width instead.
    if (stretch)
        layout->addStretch();
    return holder;
}

// Shows a number beside a slider and a stepper. It cannot be typed in or focused, so its text
// changes from code alone.
QLineEdit* valueField(QWidget* parent, int width)
{
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setFixedWidth(width);
    field->setAlignment(Qt::AlignRight);
    field->setFocusPolicy(Qt::NoFocus);
    return field;
}

// A line-end image in the palette's ink: the kit's square, circle and diamond, and lines
// with nothing, an open and a closed arrow at their end.
QIcon lineEndIcon(int style, const QColor& ink)
{
    // Twice the pixels with a device pixel ratio of 2: the pixmap is 48 by 48, but the drawing
    // below uses 24 by 24 coordinates and stays sharp on dense screens.
    QPixmap pixmap(QSize(24, 24) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double y = 12;
    switch (style) {
    case kPDFLineStyleSquare: ImageExtensions::SquareImageWithSize({10, 10}).draw(p, QRectF(7, 7, 10, 10)); break;
    case kPDFLineStyleCircle: ImageExtensions::CircleImageWithSize({12, 12}).draw(p, QRectF(6, 6, 12, 12)); break;
    case kPDFLineStyleDiamond: ImageExtensions::DiamondImageWithSize({12, 12}).draw(p, QRectF(6, 6, 12, 12)); break;
    case kPDFLineStyleOpenArrow:
        p.drawLine(QPointF(4, y), QPointF(19, y));
        p.drawPolyline(QPolygonF({QPointF(13, y - 5), QPointF(19, y), QPointF(13, y + 5)}));
        break;
    case kPDFLineStyleClosedArrow:
        // The shaft stops at 14, just inside the head that starts at 13, so the line does not run
        // on to the tip at 20.
        p.drawLine(QPointF(4, y), QPointF(14, y));
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF({QPointF(13, y - 5), QPointF(20, y), QPointF(13, y + 5)}));
        break;
    // The plain line stands for the style without an end, and also for a value that has no case
    // here.
    default: p.drawLine(QPointF(4, y), QPointF(20, y)); break;
    }
    // The shapes are drawn in black and serve as a mask: SourceIn keeps their alpha and replaces
    // their colour, so the kit's images and the lines drawn here end up in the same ink.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRectF(0, 0, 24, 24), ink);
    p.end();
    return QIcon(pixmap);
}

// A border style's image: a box drawn as the style draws it.
QIcon borderStyleIcon(int style, const QColor& ink)
{
    QPixmap pixmap(QSize(24, 24) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QRectF box(5.5, 6.5, 13, 11);
    QColor light = ink, dark = ink;
    // The light edge is the ink at 35 % alpha rather than a colour of its own, so it follows a
    // light or a dark palette.
    light.setAlphaF(0.35f);
    switch (style) {
    case kPDFBorderStyleDashed: p.setPen(QPen(ink, 1.2, Qt::DashLine)); p.drawRect(box); break;
    case kPDFBorderStyleBeveled:
    case kPDFBorderStyleInset: {
        // Both styles draw the same two corners and differ in which one is light: beveled has its
        // left and top edges light and its right and bottom edges dark, inset the reverse.
        const bool raised = style == kPDFBorderStyleBeveled;
        p.setPen(QPen(raised ? light : dark, 2));
        p.drawPolyline(QPolygonF({box.bottomLeft(), box.topLeft(), box.topRight()}));
        p.setPen(QPen(raised ? dark : light, 2));
        p.drawPolyline(QPolygonF({box.topRight(), box.bottomRight(), box.bottomLeft()}));
        break;
    }
    case kPDFBorderStyleUnderline: p.setPen(QPen(ink, 1.5)); p.drawLine(box.bottomLeft(), box.bottomRight()); break;
    default: p.setPen(QPen(ink, 1.2)); p.drawRect(box); break;
    }
    p.end();
    return QIcon(pixmap);
}

QWidget* centredNote(const QString& text, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    auto* label = new QLabel(text, holder);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    // Stretches of 1 above and 3 below put the text a quarter of the way down the free height
    // rather than in the middle.
    layout->addStretch(1);
    layout->addWidget(label);
    layout->addStretch(3);
    return holder;
}

ZKColorWell* newWell(QWidget* parent, bool showsOnly = false)
{
    auto* well = new ZKColorWell(parent);
    well->setFixedSize(44, 22);
    // A well that only displays lets mouse events through, so clicking it opens nothing and sends
    // no action.
    if (showsOnly)
        well->setAttribute(Qt::WA_TransparentForMouseEvents);
    return well;
}

} // namespace

HVQVAnnotationDetailView::HVQVAnnotationDetailView(QWidget* parent)
    : QWidget(parent), topTabbar_(new HVTabbar({tr("Appearance"), tr("General"), tr("Document")}, this)),
      strokeColorControl_(new HVColorControl(this)), fillColorControl_(new HVColorControl(this))
{
    // The swatch controls and the tab bar are made in the initialiser list because they are used
    // before and during the build; buildAppearance() later moves the two swatch controls into its
    // form.
    strokeColorControl_->setDelegate(this);
    fillColorControl_->setDelegate(this);
    topTabbar_->setDelegate(this);
    topTabbar_->setFixedHeight(30);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topTabbar_);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    buildAppearance();
    buildGeneral();
    buildInfo();
    // Each tab gets a scroll area, which takes ownership of it. The area is remembered in a
    // property of the tab, because it is the area, not the tab inside it, that has to be hidden
    // when another tab is chosen.
    for (QWidget* tab : {view_appearanceTab_, view_general_, view_info_}) {
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(tab);
        tab->setProperty("hvTabHolder", QVariant::fromValue<QWidget*>(scroll));
        layout->addWidget(scroll, 1);
    }
    setMinimumWidth(260);
    // Called directly to hide the second and third scroll areas; all three are in the layout by
    // now. It must follow the loop that sets their properties, and updateValues() must follow the
    // build, since it touches widgets of several panes.
    HVTabbarDidSelectIndex(topTabbar_, 0);
    updateValues();
}

HVQVAnnotationDetailView::~HVQVAnnotationDetailView()
{
    delegate_ = nullptr;
    annotation_.reset();
}

const QList<QVector<double>>& HVQVAnnotationDetailView::patternArray()
{
    return HVLinePreview::patterns();
}

// MARK: - Building

void HVQVAnnotationDetailView::buildAppearance()
{
    view_appearanceTab_ = new QWidget;
    auto* layout = new QVBoxLayout(view_appearanceTab_);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(0);
    tf_subtype_ = new QLabel(view_appearanceTab_);
    QFont heading = tf_subtype_->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() + 1);
    tf_subtype_->setFont(heading);
    tf_subtype_->setContentsMargins(12, 0, 12, 0);
    layout->addWidget(tf_subtype_);

    // Colour, fill and opacity share this holder above the panes, so updateValues() can hide the
    // whole block through the swatch control's parent when there is no annotation.
    auto* common = new QWidget(view_appearanceTab_);
    QFormLayout* form = newForm(common);
    strokeColorControl_->setParent(common);
    fillColorControl_->setParent(common);
    for (HVColorControl* swatches : {strokeColorControl_, fillColorControl_})
        swatches->setFixedSize(7 * 26, 26);
    form->addRow(tr("Colour:"), strokeColorControl_);
    form->addRow(tr("Fill:"), fillColorControl_);
    fillRow_ = fillColorControl_;
    slider_opacity_ = new QSlider(Qt::Horizontal, common);
    slider_opacity_->setRange(0, 100);
    tf_opacity_ = valueField(common, 52);
    step_opacity_ = new HVStepper(common);
    // A percentage in steps of 5, on the same 0 to 100 scale as the slider. The stepper needs no
    // signal blocking, because HVStepper::setValue() does not send its action.
    step_opacity_->setRange(0, 100);
    step_opacity_->setIncrement(5);
    opacityRow_ = row(common, {slider_opacity_, tf_opacity_, step_opacity_}, false);
    form->addRow(tr("Opacity:"), opacityRow_);
    // Values set by the inspector itself are set with the slider's signals blocked.
    connect(slider_opacity_, &QSlider::valueChanged, this, &HVQVAnnotationDetailView::colorOpticySliderAction);
    connect(step_opacity_, &HVStepper::action, this, &HVQVAnnotationDetailView::colorOpticyStepperAction);
    layout->addWidget(common);
    auto* line = new QFrame(view_appearanceTab_);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    view_appearance_ = new QStackedWidget(view_appearanceTab_);
    layout->addWidget(view_appearance_);
    layout->addStretch();
    // Registers a pane under a fixed, untranslated name as well as in the stack. updateValues()
    // looks panes up by these names and appearanceItem() returns them, so a name changed here must
    // be changed there too.
    const auto addPane = [this](const QString& name, QWidget* pane) {
        appearancePanes_.insert(name, pane);
        view_appearance_->addWidget(pane);
    };
    const QColor ink = palette().color(QPalette::ButtonText);
    // Builds a width row for four panes. The caller passes the addresses of its own members, which
    // receive the slider, field and stepper. The rows share their two slots, so these cannot tell
    // from the connection which pane's row was moved.
    const auto widthRow = [this](QWidget* parent, QSlider** slider, QLineEdit** text, HVStepper** stepper) {
        *slider = new QSlider(Qt::Horizontal, parent);
        (*slider)->setRange(0, 20);
        *text = valueField(parent, 52);
        *stepper = new HVStepper(parent);
        (*stepper)->setRange(0, 20);
        connect(*slider, &QSlider::valueChanged, this, &HVQVAnnotationDetailView::lineWidthSliderAction);
        connect(*stepper, &HVStepper::action, this, &HVQVAnnotationDetailView::lineWidthStepperAction);
        return row(parent, {*slider, *text, *stepper}, false);
    };
    const auto dashRows = [this](QWidget* parent, QFormLayout* form, QComboBox** popUp, QLineEdit** field,
                                 void (HVQVAnnotationDetailView::*apply)()) {
        *popUp = new QComboBox(parent);
        HVLinePreview::CreatLinePattenMenu(*popUp, patternArray());
        (*popUp)->setCurrentIndex(0);
        // activated comes from a choice made by the user; setCurrentIndex() from code does not
        // raise it, so loading an annotation does not apply a pattern.
        connect(*popUp, &QComboBox::activated, this, apply);
        *field = new QLineEdit(parent);
        (*field)->setPlaceholderText(tr("Custom, as 6 3"));
        // The line edit itself is captured by value, as the parameter holding its address is gone
        // once this helper returns. Return hands that pane's own field to validDashFormat().
        connect(*field, &QLineEdit::returnPressed, this, [this, f = *field] { validDashFormat(f); });
        form->addRow(tr("Dash:"), *popUp);
        // The empty label lines the custom field up under the pop-up, as a second way to give the
        // same setting.
        form->addRow(QString(), *field);
    };

    // Line
    auto* linePane = new QWidget;
    QFormLayout* lineForm = newForm(linePane);
    cw_lineColor_ = newWell(linePane);
    connect(cw_lineColor_, &ZKColorWell::action, this, &HVQVAnnotationDetailView::lineSettingsAction);
    lineForm->addRow(tr("Line colour:"), cw_lineColor_);
    segCon_startStyle_ = new HVSegments(true, linePane);
    segCon_endStyle_ = new HVSegments(true, linePane);
    // Indexed by the line style, which also becomes the segment's id. The order must match the
    // constants, and a style after the closed arrow would need a name here before the loop could
    // reach it.
    const char* const endNames[] = {"None", "Square", "Circle", "Diamond", "Open Arrow", "Closed Arrow"};
    for (HVSegments* ends : {segCon_startStyle_, segCon_endStyle_}) {
        for (int style = 0; style <= kPDFLineStyleClosedArrow; ++style) {
            QIcon icon = lineEndIcon(style, ink);
            // The icons point to the right, as for the end of a line. For the start they are
            // mirrored across, with x scaled by -1, so that the arrows point outwards on the left.
            if (ends == segCon_startStyle_)
                icon = QIcon(icon.pixmap(QSize(24, 24), 2.0).transformed(QTransform().scale(-1, 1)));
            ends->addSegment(style, QString(), icon, tr(endNames[style]));
        }
        connect(ends, &HVSegments::action, this, &HVQVAnnotationDetailView::lineSettingsAction);
    }
    lineForm->addRow(tr("Start:"), segCon_startStyle_);
    lineForm->addRow(tr("End:"), segCon_endStyle_);
    lineForm->addRow(tr("Width:"), widthRow(linePane, &slider_lineWidth_, &tf_lineWidth_, &step_lineWidth_));
    dashRows(linePane, lineForm, &pub_line_dashPatten_, &tf_lineDashPattern_,
             &HVQVAnnotationDetailView::lineSettingsAction);
    addPane(QStringLiteral("Line"), linePane);

    // Rectangle and oval
    auto* shapePane = new QWidget;
    QFormLayout* shapeForm = newForm(shapePane);
    cw_borderColor_ = newWell(shapePane);
    // A ticked box stands for the absence of a border, and the one below for the absence of a
    // fill.
    btn_strokeNoBoard_ = new QCheckBox(tr("No border"), shapePane);
    cw_fillColor_ = newWell(shapePane);
    btn_fillColorEnabled_ = new QCheckBox(tr("No fill"), shapePane);
    for (ZKColorWell* well : {cw_borderColor_, cw_fillColor_})
        connect(well, &ZKColorWell::action, this, &HVQVAnnotationDetailView::circleOrSquareSettingsAction);
    // clicked, unlike toggled, is not raised by setChecked(), so showing an annotation's state
    // does not run the action. The wells and boxes share one slot, which has to read the pane as a
    // whole.
    for (QCheckBox* box : {btn_strokeNoBoard_, btn_fillColorEnabled_})
        connect(box, &QCheckBox::clicked, this, &HVQVAnnotationDetailView::circleOrSquareSettingsAction);
    shapeForm->addRow(tr("Border:"), row(shapePane, {cw_borderColor_, btn_strokeNoBoard_}));
    shapeForm->addRow(tr("Fill:"), row(shapePane, {cw_fillColor_, btn_fillColorEnabled_}));
    shapeForm->addRow(tr("Width:"),
                      widthRow(shapePane, &slider_borderWidth_, &tf_borderWidth_, &step_borderWidth_));
    dashRows(shapePane, shapeForm, &pub_border_dashPatten_, &tf_squareOrCircleDashPattern_,
             &HVQVAnnotationDetailView::circleOrSquareSettingsAction);
    addPane(QStringLiteral("Square&Circle"), shapePane);

    // Ink
    auto* inkPane = new QWidget;
    QFormLayout* inkForm = newForm(inkPane);
    cw_inkColor_ = newWell(inkPane);
    connect(cw_inkColor_, &ZKColorWell::action, this, &HVQVAnnotationDetailView::inkSettingsAction);
    inkForm->addRow(tr("Stroke colour:"), cw_inkColor_);
    inkForm->addRow(tr("Width:"),
                    widthRow(inkPane, &slider_inkLineWidth_, &tf_inkLineWidth_, &step_inkLineWidth_));
    dashRows(inkPane, inkForm, &pub_ink_dashPatten_, &tf_inkDashPattern_, &HVQVAnnotationDetailView::inkSettingsAction);
    addPane(QStringLiteral("Ink"), inkPane);

    // Text markup
    auto* markupPane = new QWidget;
    QFormLayout* markupForm = newForm(markupPane);
    // Only shows the colour: the swatches above the pane stay open to clicks, this well does not.
    cw_markupColor_ = newWell(markupPane, true);
    markupForm->addRow(tr("Colour:"), cw_markupColor_);
    segCon_markupType_ = new HVSegments(true, markupPane);
    // The ids are the markup type constants, so the selected segment can be read as a type
    // directly. Without icons the segments show their labels.
    segCon_markupType_->addSegment(kPDFMarkupTypeHighlight, tr("Highlight"));
    segCon_markupType_->addSegment(kPDFMarkupTypeStrikeOut, tr("Strike Out"));
    segCon_markupType_->addSegment(kPDFMarkupTypeUnderline, tr("Underline"));
    connect(segCon_markupType_, &HVSegments::action, this, &HVQVAnnotationDetailView::markupSettingsAction);
    markupForm->addRow(tr("Type:"), segCon_markupType_);
    addPane(QStringLiteral("Markup"), markupPane);

    // Note
    auto* notePane = new QWidget;
    QFormLayout* noteForm = newForm(notePane);
    pub_noteIconType_ = new QComboBox(notePane);
    // The entries carry no data, so apart from their translated text an entry is known by its row.
    // Reordering or inserting one changes the meaning of the rows after it.
    pub_noteIconType_->addItems(
        {tr("Comment"), tr("Key"), tr("Note"), tr("Help"), tr("New Paragraph"), tr("Paragraph"), tr("Insert")});
    connect(pub_noteIconType_, &QComboBox::activated, this, &HVQVAnnotationDetailView::textSettingsAction);
    noteForm->addRow(tr("Icon:"), pub_noteIconType_);
    cw_noteColor_ = newWell(notePane, true);
    noteForm->addRow(tr("Colour:"), cw_noteColor_);
    addPane(QStringLiteral("Note"), notePane);

    // Free text
    auto* textPane = new QWidget;
    QFormLayout* textForm = newForm(textPane);
    tf_textFont_ = new QLabel(textPane);
    tf_textFont_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* fonts = new QPushButton(tr("Fonts…"), textPane);
    connect(fonts, &QPushButton::clicked, this, &HVQVAnnotationDetailView::showFontManagerAction);
    textForm->addRow(tr("Font:"), row(textPane, {tf_textFont_, fonts}));
    tf_textFontSize_ = new QLineEdit(textPane);
    tf_textFontSize_->setFixedWidth(48);
    tf_textFontSize_->setAlignment(Qt::AlignRight);
    // editingFinished comes with Return and also when the field loses focus, so a size typed just
    // before clicking elsewhere is taken up as well.
    connect(tf_textFontSize_, &QLineEdit::editingFinished, this, &HVQVAnnotationDetailView::fontSizeDidEndEditing);
    step_textFontSize_ = new HVStepper(textPane);
    step_textFontSize_->setRange(6, 72);
    connect(step_textFontSize_, &HVStepper::action, this, &HVQVAnnotationDetailView::fontSizeStepperAction);
    // Not exclusive, since bold and italic may be on together. Segment 0 is bold and segment 1
    // italic, to be read one by one with isSelectedForSegment().
    segCon_textFontStyle_ = new HVSegments(false, textPane);
    QFont bold = font(), italic = font();
    bold.setBold(true);
    italic.setItalic(true);
    segCon_textFontStyle_->addSegment(0, tr("B"), {}, tr("Bold"))->setFont(bold);
    segCon_textFontStyle_->addSegment(1, tr("I"), {}, tr("Italic"))->setFont(italic);
    connect(segCon_textFontStyle_, &HVSegments::action, this, &HVQVAnnotationDetailView::freetextSettingsAction);
    textForm->addRow(tr("Size:"), row(textPane, {tf_textFontSize_, step_textFontSize_, segCon_textFontStyle_}));
    segCon_textAlignment_ = new HVSegments(true, textPane);
    // The ids are 0, 2, 1 from left to right: the centre button sits in the middle, yet
    // selectedSegment() returns 2 for it. If the theme lacks an icon, the button shows its label.
    segCon_textAlignment_->addSegment(0, tr("Left"), QIcon::fromTheme("format-justify-left"), tr("Left"));
    segCon_textAlignment_->addSegment(2, tr("Centre"), QIcon::fromTheme("format-justify-center"), tr("Centre"));
    segCon_textAlignment_->addSegment(1, tr("Right"), QIcon::fromTheme("format-justify-right"), tr("Right"));
    connect(segCon_textAlignment_, &HVSegments::action, this, &HVQVAnnotationDetailView::freetextSettingsAction);
    textForm->addRow(tr("Alignment:"), segCon_textAlignment_);
    cw_textFontColor_ = newWell(textPane);
    cw_textBackgroundColor_ = newWell(textPane);
    for (ZKColorWell* well : {cw_textFontColor_, cw_textBackgroundColor_})
        connect(well, &ZKColorWell::action, this, &HVQVAnnotationDetailView::freetextSettingsAction);
    textForm->addRow(tr("Font colour:"), cw_textFontColor_);
    textForm->addRow(tr("Background:"), cw_textBackgroundColor_);
    btn_textNoBorderColorEnabled_ = new QCheckBox(tr("No border"), textPane);
    connect(btn_textNoBorderColorEnabled_, &QCheckBox::clicked, this,
            &HVQVAnnotationDetailView::freetextSettingsAction);
    textForm->addRow(tr("Border:"), btn_textNoBorderColorEnabled_);
    segCon_textBorderStyle_ = new HVSegments(true, textPane);
    // Indexed by the border style, whose value is also the segment's id, so names and constants
    // must keep the same order. As the segments have icons, the name appears in the tool tip.
    const char* const borderNames[] = {"Solid", "Dashed", "Beveled", "Inset", "Underline"};
    for (int style = 0; style <= kPDFBorderStyleUnderline; ++style)
        segCon_textBorderStyle_->addSegment(style, tr(borderNames[style]), borderStyleIcon(style, ink),
                                            tr(borderNames[style]));
    connect(segCon_textBorderStyle_, &HVSegments::action, this, &HVQVAnnotationDetailView::freetextSettingsAction);
    textForm->addRow(tr("Style:"), segCon_textBorderStyle_);
    textForm->addRow(tr("Width:"), widthRow(textPane, &slider_textBorderWidth_, &tf_textBorderWidth_,
                                            &step_textBorderWidth_));
    addPane(QStringLiteral("Text"), textPane);

    // Stands in for types without a pane of their own, whose heading and colour rows above it
    // remain visible. The pane after it is for having no annotation at all.
    addPane(QStringLiteral("Not Support"),
            centredNote(tr("This kind of annotation has no appearance settings."), view_appearance_));
    addPane(QStringLiteral("Blank"), centredNote(tr("No annotation selected"), view_appearance_));
}

void HVQVAnnotationDetailView::buildGeneral()
{
    view_general_ = new QWidget;
    QFormLayout* form = newForm(view_general_);
    tf_author_ = new QLineEdit(view_general_);
    // Sent on Return or loss of focus, not for every letter typed; setText() in updateValues()
    // does not raise it.
    connect(tf_author_, &QLineEdit::editingFinished, this, &HVQVAnnotationDetailView::authorDidEndEditing);
    form->addRow(tr("Author:"), tf_author_);
    label_ModifiedDate_ = new QLabel(view_general_);
    label_ModifiedDate_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(tr("Modified:"), label_ModifiedDate_);
}

void HVQVAnnotationDetailView::buildInfo()
{
    view_info_ = new QWidget;
    QFormLayout* form = newForm(view_info_);
    // Pairs of lookup key and row title. put() in updatePDFInfoWithURL() uses the label it finds
    // without a check, so every key passed to it must be listed here, including the values of the
    // document attribute constants.
    const std::pair<const char*, const char*> fields[] = {
        {"Title", "Title:"},         {"Author", "Author:"},       {"Subject", "Subject:"},
        {"Keywords", "Keywords:"},   {"Version", "Version:"},     {"Pages", "Pages:"},
        {"Frame", "Page size:"},     {"Creator", "Creator:"},     {"Producer", "Producer:"},
        {"Filesize", "File size:"},  {"Created", "Created:"},     {"Modified", "Modified:"},
        {"Encrypted", "Encrypted:"}, {"Opening", "Opening:"},     {"Copying", "Copying:"},
        {"Printing", "Printing:"}};
    for (const auto& [key, title] : fields) {
        auto* field = new QLabel(view_info_);
        // The values are labels, but can be marked with the mouse to copy them.
        field->setTextInteractionFlags(Qt::TextSelectableByMouse);
        field->setWordWrap(true);
        field->setMinimumWidth(120);
        info_.insert(QString::fromLatin1(key), field);
        form->addRow(tr(title), field);
    }
}

// MARK: - Tabs

void HVQVAnnotationDetailView::selectTabAtIndex(int index)
{
    // Asks the tab bar, so that its own marking changes too; the pages are switched in
    // HVTabbarDidSelectIndex().
    topTabbar_->selectTabAtIndex(index);
}

void HVQVAnnotationDetailView::HVTabbarDidSelectIndex(HVTabbar*, int index)
{
    // In the order of the tab bar's titles: 0 is Appearance, 1 General, 2 Document. An index
    // outside these hides all three.
    const QWidget* tabs[] = {view_appearanceTab_, view_general_, view_info_};
    for (int i = 0; i < 3; ++i)
        if (auto* holder = tabs[i]->property("hvTabHolder").value<QWidget*>())
            holder->setVisible(i == index);
}

QString HVQVAnnotationDetailView::appearanceItem() const
{
    // A reverse lookup from the visible pane to the name it was registered under in
    // buildAppearance().
    return appearancePanes_.key(view_appearance_->currentWidget());
}

// MARK: - Showing an annotation

void HVQVAnnotationDetailView::setAnnotation(const PDFAnnotationRef& annotation)
{
    // A null annotation is allowed and brings up the blank pane.
    annotation_ = annotation;
    updateValues();
}

void HVQVAnnotationDetailView::updateValues()
{
    // Takes one of the names given to addPane(); a name that was not registered would yield a null
    // widget.
    const auto show = [this](const char* item) { view_appearance_->setCurrentWidget(appearancePanes_.value(item)); };
    // Cleared before anything else, so neither the author nor the date of the previous annotation
    // stays behind when the new one has none.
    tf_author_->clear();
    label_ModifiedDate_->clear();
    if (!annotation_) {
        // Hides the form inside its scroll area and leaves the area itself to the tab switching,
        // so the General tab can still be chosen and is simply empty.
        view_general_->setVisible(false);
        tf_subtype_->clear();
        strokeColorControl_->parentWidget()->setVisible(false);
        show("Blank");
        return;
    }
    view_general_->setVisible(true);
    strokeColorControl_->parentWidget()->setVisible(true);
    tf_author_->setText(annotation_->userName());
    if (const QDateTime date = annotation_->modificationDate(); date.isValid()) {
        // The offset in whole minutes. The sign is taken once and the parts are made positive:
        // -12600 seconds give -210 minutes, then 3 and 30, printed as -0330. Without std::abs both
        // parts would carry a sign.
        const int offset = date.offsetFromUtc() / 60;
        label_ModifiedDate_->setText(date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) +
                                     QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                                                       std::abs(offset) % 60));
    }
    const QString type = annotation_->type();
    // Every kind shows its colour row; the fill row goes with an interior colour.
    const bool hasInterior = type == QLatin1String("Line") || type == QLatin1String("Circle") ||
                             type == QLatin1String("Square");
    fillRow_->setVisible(hasInterior);
    // Hiding the control alone would leave its "Fill:" label standing; the form's setRowVisible()
    // takes the label along.
    static_cast<QFormLayout*>(fillRow_->parentWidget()->layout())->setRowVisible(fillRow_, hasInterior);
    // An annotation without a valid colour passes an invalid one on, and a valid one is brought to
    // RGB first, whatever form it was stored in.
    strokeColorControl_->selectColor(annotation_->color().isValid() ? annotation_->color().toRgb() : QColor());
    showOpacity();
    // The pane's values are loaded before it is shown. Exact type names are tested first; markup
    // is recognised by its class, as three kinds share one pane.
    if (type == QLatin1String("Line")) {
        setLineSettings();
        tf_subtype_->setText(tr("Line"));
        show("Line");
    } else if (type == QLatin1String("Circle") || type == QLatin1String("Square")) {
        setShapeSettings();
        tf_subtype_->setText(type == QLatin1String("Circle") ? tr("Circle") : tr("Rectangle"));
        show("Square&Circle");
    } else if (type == QLatin1String("Ink")) {
        setInkSettings();
        tf_subtype_->setText(tr("Ink"));
        show("Ink");
    } else if (const auto* markup = dynamic_cast<const PDFAnnotationMarkup*>(annotation_.get())) {
        setMarkupSettings();
        const char* const names[] = {"Highlight", "StrikeOut", "Underline"};
        const int markupType = markup->markupType();
        // The type is used as an index once it is known to be 0, 1 or 2; for other values the raw
        // type name is the heading.
        tf_subtype_->setText(markupType >= 0 && markupType < 3 ? tr(names[markupType]) : type);
        show("Markup");
    } else if (type == QLatin1String("FreeText")) {
        setFreeTextSettings();
        tf_subtype_->setText(tr("Text"));
        show("Text");
    } else if (type == QLatin1String("Text")) {
        setTextSettings();
        tf_subtype_->setText(tr("Note"));
        show("Note");
    } else {
        QString label = type;
        // Form fields have no settings here, but their class gives a clearer heading than the type
        // name, which remains for other kinds.
        if (dynamic_cast<const PDFAnnotationButtonWidget*>(annotation_.get()))
            label = tr("Button Widget");
        else if (dynamic_cast<const PDFAnnotationChoiceWidget*>(annotation_.get()))
            label = tr("Choice Widget");
        else if (dynamic_cast<const PDFAnnotationTextWidget*>(annotation_.get()))
            label = tr("TextWidget");
        tf_subtype_->setText(label);
        show("Not Support");
    }
}

void HVQVAnnotationDetailView::showOpacity()
{
    // Opacity is the colour's alpha: 128 of 255 is about 0.502 and shows as 50. Without an
    // annotation or a valid colour it reads 100.
    const int percent = annotation_ && annotation_->color().isValid() ? qRound(annotation_->color().alphaF() * 100) : 100;
    // Setting the slider would otherwise run colorOpticySliderAction() as if the user had moved
    // it. The blocker lasts until the end of the method.
    const QSignalBlocker blocker(slider_opacity_);
    slider_opacity_->setValue(percent);
    tf_opacity_->setText(QStringLiteral("%1 %").arg(percent));
    step_opacity_->setValue(percent);
}

void HVQVAnnotationDetailView::notifyModifyAnnotationFormat()
{
    // Without a delegate or an annotation there is nobody to tell or nothing to report, and the
    // call does nothing.
    if (delegate_ && annotation_)
        delegate_->HVQVAnnotationDetailViewDidChangeAnnotationFormat(this, annotation_);
}

// MARK: - Document information

void HVQVAnnotationDetailView::updatePDFInfoWithURL(const PDFDocumentRef& document, const QString& path)
{
    // Every field is emptied first, since the steps below skip what the document or path cannot
    // supply; a null document leaves the whole tab blank.
    for (QLabel* field : std::as_const(info_)) {
        field->clear();
        field->setToolTip(QString());
    }
    if (!document)
        return;
    // The tool tip repeats the text for values that may be too long to read comfortably in the
    // narrow column.
    const auto put = [this](const char* key, const QString& text, bool toolTip = false) {
        QLabel* field = info_.value(QString::fromLatin1(key));
        field->setText(text);
        if (toolTip)
            field->setToolTip(text);
    };
    const QVariantMap attributes = document->documentAttributes();
    for (const char* key : {PDFDocumentTitleAttribute, PDFDocumentAuthorAttribute, PDFDocumentSubjectAttribute,
                            PDFDocumentKeywordsAttribute, PDFDocumentCreatorAttribute, PDFDocumentProducerAttribute}) {
        const QVariant value = attributes.value(QString::fromLatin1(key));
        // A list, as keywords may be, is joined into one line: "a" and "b" become "a, b". A
        // missing attribute gives an empty string.
        put(key, value.typeId() == QMetaType::QStringList ? value.toStringList().join(QStringLiteral(", ")) : value.toString(),
            true);
    }
    put("Version", QStringLiteral("%1.%2").arg(document->majorVersion()).arg(document->minorVersion()));
    put("Pages", QString::number(document->pageCount()));
    // The page size is the first page's media box, rounded to whole numbers: 595.28 by 841.89
    // reads "595 x 842". A document without pages leaves the field blank.
    if (document->pageCount() > 0)
        if (const PDFPageRef first = document->page(0)) {
            const QRectF media = first->boundsForBox(kPDFDisplayBoxMediaBox);
            put("Frame", QString::asprintf("%0.0f x %0.0f", media.width(), media.height()), true);
        }
    // These three come from the file and not from the document, so they stay blank for a document
    // that has no path.
    if (!path.isEmpty()) {
        put("Created", HVUtilities::StringFileCreationDateAtPath(path), true);
        put("Modified", HVUtilities::StringFileModificationDateAtPath(path), true);
        put("Filesize", HVUtilities::StringFileSizeAtPath(path), true);
    }
    const auto yesNo = [](bool yes) { return yes ? QStringLiteral("YES") : QStringLiteral("NO"); };
    put("Encrypted", yesNo(document->isEncrypted()));
    // Tells whether the document is unlocked now. An encrypted one that has been unlocked
    // therefore shows YES both here and under Encrypted.
    put("Opening", yesNo(!document->isLocked()));
    put("Copying", yesNo(document->allowsCopying()));
    put("Printing", yesNo(document->allowsPrinting()));
}

// MARK: - The pane

HVQVRightViewController::HVQVRightViewController(QWidget* parent)
    : QWidget(parent), annotationDetailView_(new HVQVAnnotationDetailView(this)), v_line_(new QFrame(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    static_cast<QFrame*>(v_line_)->setFrameShape(QFrame::VLine);
    static_cast<QFrame*>(v_line_)->setFrameShadow(QFrame::Plain);
    static_cast<QFrame*>(v_line_)->setForegroundRole(QPalette::Mid);
    layout->addWidget(v_line_);
    // The stretch gives the inspector all the width beyond the dividing line.
    layout->addWidget(annotationDetailView_, 1);
}

HVQVRightViewController::~HVQVRightViewController()
{
    // The inspector is a child widget and is destroyed after this destructor has run, so it lets
    // go of the delegate before that.
    annotationDetailView_->setDelegate(nullptr);
}

void HVQVRightViewController::setDelegate(HVQVAnnotationDetailViewDelegate* delegate)
{
    delegate_ = delegate;
    // The inspector reports to the delegate directly, without passing through this widget, so both
    // copies of the pointer must change together.
    annotationDetailView_->setDelegate(delegate);
}

void HVQVRightViewController::updatePDFInfoWithURL(const PDFDocumentRef& document, const QString& path)
{
    annotationDetailView_->updatePDFInfoWithURL(document, path);
}

void HVQVRightViewController::selectTabAtIndex(int index)
{
    annotationDetailView_->selectTabAtIndex(index);
}

void HVQVRightViewController::selectBestTabIfNeed()
{
    // Appearance for a shown annotation, otherwise the document tab, since the other two would
    // have nothing to show.
    annotationDetailView_->selectTabAtIndex(annotationDetailView_->annotation() ? 0 : 2);
}

void HVQVRightViewController::notifySelectedAnnotations(const std::vector<PDFAnnotationRef>& annotations)
{
    // Of several selected annotations the last is shown. The test for an empty list is needed
    // because back() must not be called on one; an empty selection clears the inspector.
    annotationDetailView_->setAnnotation(annotations.empty() ? nullptr : annotations.back());
    // The tab moves when there is something to inspect. After deselecting, the user stays on the
    // tab that was open.
    if (annotationDetailView_->annotation())
        annotationDetailView_->selectTabAtIndex(0);
}
