/*
 * Builds the options pane lazily and mirrors two print settings between its controls and the
 * dictionary of the print information it was given. A click reaches a setter, which writes the
 * dictionary, refreshes the controls and emits previewChanged. The getters read the dictionary
 * each time, so the pane, the preview and the summary share one source. The print information is
 * held by plain pointer and must outlive its use here; without it the getters give off and 0, and
 * the setters do nothing.
 */
#include "shell/PrintAccessoryController.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QVBoxLayout>

PrintAccessoryController::PrintAccessoryController(QObject* parent) : QObject(parent) {}

PrintAccessoryController::~PrintAccessoryController()
{
    // The dialog owns the pane once it shows it; a pane never shown goes with us.
    if (view_ && !view_->parent())
        delete view_;
}

QWidget* PrintAccessoryController::view()
{
    if (!view_)
        loadView();
    return view_;
}

void PrintAccessoryController::loadView()
{
    view_ = new QWidget;
    view_->setWindowTitle(title());
    auto* layout = new QVBoxLayout(view_);
    // The margins keep both controls clear of the pane's edge (18 and 20 points).
    layout->setContentsMargins(18, 12, 20, 12);
    autoRotateButton_ = new QCheckBox(tr("Rotate pages automatically"), view_);
    layout->addWidget(autoRotateButton_);
    printScalingModeMatrix_ = new QButtonGroup(view_);
    const QStringList titles = {tr("No scaling"), tr("Scale each page to the paper"),
                                tr("Only scale down pages larger than the paper")};
    // The loop index becomes the button's id in the group, and that id is stored as the scaling
    // mode, so the order of the titles fixes the meaning of the saved numbers.
    for (int mode = 0; mode < titles.size(); ++mode) {
        auto* button = new QRadioButton(titles[mode], view_);
        printScalingModeMatrix_->addButton(button, mode);
        layout->addWidget(button);
    }
    layout->addStretch();
    connect(autoRotateButton_, &QCheckBox::toggled, this, &PrintAccessoryController::setAutoRotate);
    connect(printScalingModeMatrix_, &QButtonGroup::idClicked, this, &PrintAccessoryController::setPrintScalingMode);
    // The settings may have been given before the pane existed, so the new controls are filled
    // now.
    showSettings();
}

void PrintAccessoryController::setRepresentedObject(PrintInfo* info)
{
    printInfo_ = info;
    showSettings();
    emit previewChanged();
}

void PrintAccessoryController::showSettings()
{
    if (!view_)
        return;
    // Without the blocker, setChecked would emit toggled and run setAutoRotate again from a mere
    // refresh. The radio buttons need none: idClicked fires on clicks, not on setChecked.
    const QSignalBlocker rotate(autoRotateButton_);
    autoRotateButton_->setChecked(autoRotate());
    // A mode without a button, such as 7, finds null here and leaves the current choice checked.
    if (QAbstractButton* button = printScalingModeMatrix_->button(int(printScalingMode())))
        button->setChecked(true);
}

bool PrintAccessoryController::autoRotate() const
{
    return printInfo_ && printInfo_->dictionary.value(PDFPrintAutoRotateKey).toBool();
}

void PrintAccessoryController::setAutoRotate(bool autoRotate)
{
    if (!printInfo_)
        return;
    printInfo_->dictionary.insert(PDFPrintAutoRotateKey, autoRotate);
    showSettings();
    emit previewChanged();
}

qint64 PrintAccessoryController::printScalingMode() const
{
    // A missing key reads as 0 too, which is "No scaling".
    return printInfo_ ? printInfo_->dictionary.value(PDFPrintScalingModeKey).toLongLong() : 0;
}

void PrintAccessoryController::setPrintScalingMode(qint64 mode)
{
    if (!printInfo_)
        return;
    printInfo_->dictionary.insert(PDFPrintScalingModeKey, mode);
    showSettings();
    emit previewChanged();
}

QList<PrintAccessoryController::SummaryItem> PrintAccessoryController::localizedSummaryItems() const
{
    static const QStringList modes = {tr("None"), tr("Scale Each Page"), tr("Only Scale Down Large Pages")};
    const qint64 mode = printScalingMode();
    return {
        {tr("Page Auto Rotation"), autoRotate() ? tr("On") : tr("Off")},
        {tr("Page Auto Scaling"), mode >= 0 && mode < modes.size() ? modes[int(mode)] : QString()},
    };
}
