#pragma once
// The Window menu's list of windows, kept in order: windows without a document gather at
// the end in title order (case-insensitive), a document's windows stay together with its
// secondary windows indented below its main window. Each window's menu bar shows this
// list.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class SKWindowsMenu {
public:
    // A window with its title, or a separator.
    struct Item {
        QPointer<QWidget> window;
        QString title;
        int indentation = 0;
        bool separator = false;
    };
    const QList<Item>& items() const { return items_; }
    int indexOfItem(const QWidget* window) const;
    // Adds the window's item at the end, or retitles it.
    void setItem(QWidget* window, const QString& title);
    void removeItem(QWidget* window);
    void addSeparator();
    // Moves the window's item to its place; nothing without an item.
    void reorganizeItem(QWidget* window);
    // How a window's document and a document's main window are found (a document is any
    // non-null identity); without them no window has a document.
    void setDocumentLookup(std::function<const void*(QWidget*)> documentOfWindow,
                           std::function<QWidget*(const void*)> mainWindowOfDocument);

private:
    QList<Item> items_;
    std::function<const void*(QWidget*)> documentOfWindow_;
    std::function<QWidget*(const void*)> mainWindowOfDocument_;
};
