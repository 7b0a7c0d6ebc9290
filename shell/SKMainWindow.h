#pragma once
// The document window and its toolbar. Ctrl plus the wheel anywhere over the window goes to
// the window's delegate (which zooms the selected tab) instead of scrolling; a close from
// the window manager or the session is handed to the delegate, which closes the tabs under
// the close policy and then closes the window itself.

#include <QMainWindow>
#include <QToolBar>

class QWheelEvent;

class SKMainWindowDelegate {
public:
    virtual ~SKMainWindowDelegate() = default;
    // A close was asked for; the window stays until the delegate closes it.
    virtual void windowShouldClose() = 0;
    virtual void magnifyWheel(QWheelEvent* event) = 0;
    // The window has closed.
    virtual void windowWillClose() = 0;
};

class SKMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit SKMainWindow(SKMainWindowDelegate* delegate);
    ~SKMainWindow() override;

    // Closes the window without asking the delegate again.
    void closeAgreed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    SKMainWindowDelegate* delegate_;
    bool agreed_ = false;
    bool asking_ = false;
};

// The window's toolbar: fixed in place, at the regular size.
class HVToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit HVToolbar(QWidget* parent = nullptr);
};
