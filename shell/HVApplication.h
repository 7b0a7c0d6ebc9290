#pragma once
// The application object. SKApplication adds to Qt's application what the shell relies
// on: quitting that tells everyone it starts, the Window menu's list of windows kept in its
// order, the request for the user's attention, and a look at whether a press turns into a
// drag. HVApplication is the class in use; each level sends its own starts-terminating
// signal, HVApplication's first.

#include "shell/SKWindowsMenu.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <functional>

class AppDelegate;

class SKApplication : public QApplication {
    Q_OBJECT
public:
    SKApplication(int& argc, char** argv);
    ~SKApplication() override;

    // The application object when it is one of these; null otherwise (tests without one).
    static SKApplication* sharedApplication();

    AppDelegate* delegate() const { return delegate_; }
    void setDelegate(AppDelegate* delegate) { delegate_ = delegate; }

    bool isUserAttentionDisabled() const { return userAttentionDisabled_; }
    void setUserAttentionDisabled(bool disabled) { userAttentionDisabled_ = disabled; }
    // Asks for the user's attention to the window (0 and nothing asked while disabled).
    int requestUserAttention(QWidget* window);

    // Whether the left button, pressed now, is dragged before it is released. It waits for
    // the next move or release of the left button and leaves that event to be handled.
    bool willDragMouse();

    // Quitting: the starts-terminating signal, then the delegate is asked; once it agrees,
    // it is told the application will terminate and the event loop ends.
    virtual void terminate();

    // The windows listed in the Window menu, in order.
    SKWindowsMenu& windowsMenu() { return windowsMenu_; }
    void addWindowsItem(QWidget* window, const QString& title, bool isFilename);
    void changeWindowsItem(QWidget* window, const QString& title, bool isFilename);
    void removeWindowsItem(QWidget* window) { windowsMenu_.removeItem(window); }

    // What ends the event loop once quitting is agreed (tests replace it).
    void setTerminateHandler(std::function<void()> handler) { terminateHandler_ = std::move(handler); }

signals:
    void skApplicationStartsTerminating();

private:
    AppDelegate* delegate_ = nullptr;
    bool userAttentionDisabled_ = false;
    SKWindowsMenu windowsMenu_;
    std::function<void()> terminateHandler_;
};

class HVApplication : public SKApplication {
    Q_OBJECT
public:
    HVApplication(int& argc, char** argv);
    static HVApplication* sharedApplication();
    void terminate() override;

signals:
    void hvApplicationStartsTerminating();
};
