/*
 * Builds the preferences and About windows on first use and keeps them for later calls. In the
 * preferences, data runs two ways: a control saves its value under its key as soon as the user
 * changes it, while showSettings reads the stored values back into the controls without saving
 * them again. Restoring defaults writes the store first and then refreshes the controls from it.
 * The flag visible_ is shared by showWindow, close and the window's hide event, and decides
 * whether showWindow opens or closes.
 */
#include "shell/HVPreferencesWindowController.h"

#include "foundation/HVUtilities.h"
#include "platform/SystemInfo.h"
#include "shell/HVSettingsKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QHideEvent>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// firstRun is written at the first start and on a reset; readWith is what the check box shows when
// nothing is stored under the key. key is a reference, so the string it names must outlive the
// table.
struct BoolSetting {
    const QString& key;
    bool firstRun;
    bool readWith;
};

// The first-run values, in the order they are written.
const BoolSetting boolSettings[] = {
    {HVSettings_HighlightLinks, false, false},
    {HVSettings_HighlightForms, true, true},
    {HVSettings_HighlightTextAnnotation, false, false},
    {HVSettings_ReopenLastFile, true, true},
    {HVSettings_AlwaysShowSidebar, false, false},
    {HVSettings_AlwaysShowMarkupSelection, true, true},
    {HVSettings_AlwaysShowSavingProgress, true, true},
};

// The pop-up items and the value each stands for.
const QList<std::pair<const char*, int>> openWays = {{QT_TR_NOOP("As tabs of one window"), 0},
                                                     {QT_TR_NOOP("Each in a new window"), 1}};
const QList<std::pair<const char*, int>> closeWays = {{QT_TR_NOOP("Save changes without asking"), 0},
                                                      {QT_TR_NOOP("Ask whether to save changes"), 1}};
// The stored number is the item's value, not its row: the third item is row 2 but is saved as -1.
const QList<std::pair<const char*, int>> passwordWays = {{QT_TR_NOOP("Never use the keyring"), 0},
                                                         {QT_TR_NOOP("Remember passwords without asking"), 1},
                                                         {QT_TR_NOOP("Ask before remembering a password"), -1}};

QComboBox* popUp(QWidget* parent, const QList<std::pair<const char*, int>>& items, const QString& key)
{
    auto* box = new QComboBox(parent);
    for (const auto& [title, value] : items)
        box->addItem(HVPreferencesWindowController::tr(title), value);
    // activated fires only for a choice by the user, so showValue can set the row without saving
    // anything. The key is captured by value because the handler outlives this call.
    QObject::connect(box, &QComboBox::activated, box, [box, key](int index) {
        HVUtilities::SaveIntegerValueForKey(box->itemData(index).toInt(), key);
    });
    return box;
}

void showValue(QComboBox* box, qint64 value)
{
    // An unknown value such as 7 is not found and shows the first row, while the store keeps the
    // 7. A stored -1 in the password pop-up finds row 2.
    const int index = box->findData(int(value));
    box->setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace

class HVPreferencesWindowController::Window : public QDialog {
public:
    explicit Window(HVPreferencesWindowController* controller) : controller_(controller) {}

protected:
    // Closed, or dismissed with Escape: either way the window is no longer up.
    void hideEvent(QHideEvent* event) override
    {
        // If the flag stayed true, the next showWindow would try to close a hidden window instead
        // of showing it.
        controller_->visible_ = false;
        QDialog::hideEvent(event);
    }

private:
    HVPreferencesWindowController* controller_;
};

void HVPreferencesWindowController::SetupPreferencesAtFirst()
{
    // A missing key reads as true, so the defaults are written once and later starts leave the
    // user's choices alone.
    if (!HVUtilities::BoolValueForKeyWithDefault(HVPreferencesKey_IsFirst, true))
        return;
    HVUtilities::SaveBoolValueForKey(false, HVPreferencesKey_IsFirst);
    ResetPreferencesToDefault();
}

void HVPreferencesWindowController::ResetPreferencesToDefault()
{
    for (const BoolSetting& setting : boolSettings)
        HVUtilities::SaveBoolValueForKey(setting.firstRun, setting.key);
    // These numbers are item values of the pop-ups: 0 opens tabs in one window, 1 below asks
    // before saving changes, and the last 0 keeps the keyring unused. The author's name is not
    // reset.
    HVUtilities::SaveIntegerValueForKey(0, HVSettings_OpenDocumentsInViewWays);
    HVUtilities::SaveIntegerValueForKey(1, HVSettings_CloseDocumentsSavingWays);
    HVUtilities::SaveBoolValueForKey(false, HVSettings_QuitApplication);
    HVUtilities::SaveIntegerValueForKey(0, HVSettings_SavePassword);
}

HVPreferencesWindowController& HVPreferencesWindowController::sharedInstance()
{
    // Created on the first call and not deleted, so no static destructor touches it after the
    // application object has gone.
    static HVPreferencesWindowController* controller = new HVPreferencesWindowController;
    return *controller;
}

HVPreferencesWindowController::HVPreferencesWindowController() = default;

QWidget* HVPreferencesWindowController::window()
{
    if (!window_) {
        // Before the window loads: the login name becomes the author when none is stored.
        HVUtilities::StringValueForKeyWithDefault(HVSettings_Author, LoginName());
        // window_ must be set before windowDidLoad runs, which uses it as the parent of what it
        // builds.
        window_ = new Window(this);
        windowDidLoad();
    }
    return window_;
}

void HVPreferencesWindowController::windowDidLoad()
{
    window_->setWindowTitle(tr("Preferences"));
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toolbar = new QToolBar(window_);
    QAction* general = toolbar->addAction(tr("General"));
    general->setObjectName(QStringLiteral("HVToolbarItem_General"));
    general->setCheckable(true);
    general->setChecked(true);
    layout->addWidget(toolbar);
    contentView = new QWidget(window_);
    layout->addWidget(contentView);

    preView_General = new QWidget(contentView);
    auto* form = new QFormLayout(preView_General);
    tf_Author = new QLineEdit(preView_General);
    // Saves on Enter or when the field loses focus, not at each keystroke.
    connect(tf_Author, &QLineEdit::editingFinished, this,
            [this] { HVUtilities::SaveStringValueForKey(tf_Author->text(), HVSettings_Author); });
    form->addRow(tr("Author:"), tf_Author);
    auto checkBox = [this, form](const QString& title, const QString& key) {
        auto* box = new QCheckBox(title, preView_General);
        // toggled also fires when code changes the box, which is why showSettings blocks the
        // signals.
        connect(box, &QCheckBox::toggled, box, [key](bool on) { HVUtilities::SaveBoolValueForKey(on, key); });
        form->addRow(QString(), box);
        return box;
    };
    btn_HighlightLinks = checkBox(tr("Highlight links"), HVSettings_HighlightLinks);
    btn_HighlightForms = checkBox(tr("Highlight form fields"), HVSettings_HighlightForms);
    btn_HighlightTextAnnotation = checkBox(tr("Highlight text boxes"), HVSettings_HighlightTextAnnotation);
    btn_ReopenLastFile = checkBox(tr("Reopen the last document at start"), HVSettings_ReopenLastFile);
    btn_AlwaysShowSidebar = checkBox(tr("Always show the sidebar"), HVSettings_AlwaysShowSidebar);
    btn_AlwaysShowMarkupSelection = checkBox(tr("Always show the markup selection"),
                                             HVSettings_AlwaysShowMarkupSelection);
    btn_AlwaysShowSavingProgress = checkBox(tr("Show the progress of saving"), HVSettings_AlwaysShowSavingProgress);
    pub_OpenDocumentsInViewWays = popUp(preView_General, openWays, HVSettings_OpenDocumentsInViewWays);
    form->addRow(tr("Open documents:"), pub_OpenDocumentsInViewWays);
    pub_CloseDocumentsSavingWays = popUp(preView_General, closeWays, HVSettings_CloseDocumentsSavingWays);
    form->addRow(tr("When closing:"), pub_CloseDocumentsSavingWays);
    pub_SavePassword = popUp(preView_General, passwordWays, HVSettings_SavePassword);
    form->addRow(tr("Document passwords:"), pub_SavePassword);
    auto* reset = new QPushButton(tr("Restore Defaults"), preView_General);
    connect(reset, &QPushButton::clicked, this, &HVPreferencesWindowController::resetToDefault);
    form->addRow(QString(), reset);
    connect(general, &QAction::triggered, this, [this, general] {
        // Clicking the checkable action would uncheck it; this keeps the only pane's button
        // pressed. setChecked does not emit triggered, so the handler is not called again.
        general->setChecked(true);
        showView(preView_General);
    });
    // Has to come after all the controls are made, since it uses each of them.
    showSettings();
    preView_General->adjustSize();
    // The pane sits in contentView without a layout, so its size has to be passed on by hand or
    // the window would not leave room for it.
    contentView->setMinimumSize(preView_General->sizeHint());
    window_->adjustSize();
}

void HVPreferencesWindowController::showSettings()
{
    const QSignalBlocker author(tf_Author);
    tf_Author->setText(HVUtilities::StringValueForKeyWithDefault(HVSettings_Author, LoginName()));
    // boxes[i] is filled from boolSettings[i], so both lists must keep the same order; a new box
    // needs its table row at the same place.
    QCheckBox* boxes[] = {btn_HighlightLinks,    btn_HighlightForms,            btn_HighlightTextAnnotation,
                          btn_ReopenLastFile,    btn_AlwaysShowSidebar,         btn_AlwaysShowMarkupSelection,
                          btn_AlwaysShowSavingProgress};
    for (int i = 0; i < int(std::size(boxes)); ++i) {
        // Without the blocker, merely showing a setting would save it, and a fallback value would
        // become a stored one.
        const QSignalBlocker blocker(boxes[i]);
        boxes[i]->setChecked(HVUtilities::BoolValueForKeyWithDefault(boolSettings[i].key, boolSettings[i].readWith));
    }
    showValue(pub_OpenDocumentsInViewWays, HVUtilities::IntegerValueForKeyWithDefault(HVSettings_OpenDocumentsInViewWays, 0));
    showValue(pub_CloseDocumentsSavingWays, HVUtilities::IntegerValueForKeyWithDefault(HVSettings_CloseDocumentsSavingWays, 0));
    showValue(pub_SavePassword, HVUtilities::IntegerValueForKeyWithDefault(HVSettings_SavePassword, 0));
}

void HVPreferencesWindowController::showWindow()
{
    if (visible_) {
        close();
        return;
    }
    // window() creates window_ when needed, so it must come before the lines that use the pointer
    // directly.
    window()->show();
    window_->raise();
    window_->activateWindow();
    visible_ = true;
}

void HVPreferencesWindowController::close()
{
    // Closing hides the window, and its hide event clears visible_ as well; before the window has
    // been built there is nothing to close.
    if (window_)
        window_->close();
    visible_ = false;
}

void HVPreferencesWindowController::resetToDefault()
{
    ResetPreferencesToDefault();
    if (window_)
        showSettings();
}

void HVPreferencesWindowController::showView(QWidget* pane)
{
    // Direct children only: hiding the controls inside a pane would leave them hidden when the
    // pane is shown again.
    for (QWidget* child : contentView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->hide();
    pane->move(0, 0);
    const QRect old = window_->geometry();
    // What the window needs around the content, such as the toolbar; it is added to the pane's
    // size to get the new window size.
    const QSize chrome = old.size() - contentView->size();
    const QSize size = pane->sizeHint() + chrome;
    // The top edge stays and the width changes around the centre: from x 100 and width 400 to
    // width 300, x becomes 100 + 50 = 150.
    const QRect frame(old.x() + (old.width() - size.width()) / 2, old.y(), size.width(), size.height());
    auto* animation = new QPropertyAnimation(window_, "geometry", window_);
    animation->setDuration(150);
    animation->setEndValue(frame);
    // The pane appears only once the window has reached its size. No start value is set, so the
    // animation begins at the current geometry.
    connect(animation, &QPropertyAnimation::finished, pane, &QWidget::show);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

HVAboutWindowController& HVAboutWindowController::sharedInstance()
{
    static HVAboutWindowController* controller = new HVAboutWindowController;
    return *controller;
}

QWidget* HVAboutWindowController::window()
{
    if (!window_) {
        auto* window = new QDialog;
        window->setWindowTitle(tr("About %1").arg(QApplication::applicationName()));
        auto* layout = new QVBoxLayout(window);
        auto* name = new QLabel(QStringLiteral("<h2>%1</h2>").arg(QApplication::applicationName()), window);
        name->setAlignment(Qt::AlignCenter);
        layout->addWidget(name);
        auto* version = new QLabel(tr("Version %1").arg(QApplication::applicationVersion()), window);
        version->setAlignment(Qt::AlignCenter);
        layout->addWidget(version);
        auto* text = new QLabel(tr("Read PDF files, mark them up and keep their passwords in the keyring."), window);
        text->setAlignment(Qt::AlignCenter);
        layout->addWidget(text);
        window_ = window;
    }
    return window_;
}

void HVAboutWindowController::showWindow()
{
    // Unlike the preferences, a repeated call does not close the window but brings it to the
    // front.
    window()->show();
    window_->raise();
    window_->activateWindow();
}
