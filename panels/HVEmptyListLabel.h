#pragma once
// The label an empty list shows: grey bold 12-point text, centred at a third of its height.

#include <QLabel>

// A hidden label on the list's viewport.
QLabel* HVMakeEmptyListLabel(const QString& text, QWidget* viewport);
// Shows or hides it and places it at a third of the viewport's height.
void HVShowEmptyListLabel(QLabel* label, bool show);
