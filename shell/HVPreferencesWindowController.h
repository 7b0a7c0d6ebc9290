#pragma once
// The preferences window (one General pane whose controls read and write the settings
// at once), the first-run values of the settings, and their reset. One shared instance,
// made on first use and kept.

#include <QObject>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

class HVPreferencesWindowController : public QObject {
    Q_OBJECT
public:
    // Writes the first-run values when HVPreferencesKey_IsFirst still reads true (and then
    // stores false under it); otherwise nothing. Called first thing at start-up.
    static void SetupPreferencesAtFirst();
    // Writes the first-run values, in order; the author and the first-run marker stay.
    static void ResetPreferencesToDefault();

    static HVPreferencesWindowController& sharedInstance();

    QWidget* window();
    // Shows the window, or closes it when it is showing.
    void showWindow();
    void close();
    bool isVisible() const { return visible_; }
    void resetToDefault();
    // Shows the pane in the window, the window resized around it with its top edge kept.
    void showView(QWidget* pane);

    QLineEdit* tf_Author = nullptr;
    QCheckBox* btn_HighlightLinks = nullptr;
    QCheckBox* btn_HighlightForms = nullptr;
    QCheckBox* btn_HighlightTextAnnotation = nullptr;
    QCheckBox* btn_ReopenLastFile = nullptr;
    QCheckBox* btn_AlwaysShowSidebar = nullptr;
    QCheckBox* btn_AlwaysShowMarkupSelection = nullptr;
    QCheckBox* btn_AlwaysShowSavingProgress = nullptr;
    QComboBox* pub_OpenDocumentsInViewWays = nullptr;
    QComboBox* pub_CloseDocumentsSavingWays = nullptr;
    QComboBox* pub_SavePassword = nullptr;

private:
    HVPreferencesWindowController();
    void windowDidLoad();
    void showSettings();

    class Window;
    QPointer<Window> window_;
    QWidget* preView_General = nullptr;
    QWidget* contentView = nullptr;
    bool visible_ = false;
};

// The about window: the application's name and version. One shared instance.
class HVAboutWindowController : public QObject {
    Q_OBJECT
public:
    static HVAboutWindowController& sharedInstance();
    QWidget* window();
    void showWindow();

private:
    QPointer<QWidget> window_;
};
