/*
 * Ties a label to the controller it owns: construction links the two, destruction deletes the
 * controller, and labelChanged fires only for a different text.
 */
#include "TabViewItem.h"

#include "HVQVMainViewController.h"

TabViewItem::TabViewItem(HVQVMainViewController* identifier, QObject* parent)
    : QObject(parent), identifier_(identifier)
{
    if (identifier_)
        identifier_->setSuperTabViewItem(this);
}

TabViewItem::~TabViewItem() { delete identifier_.data(); }

void TabViewItem::setLabel(const QString& label)
{
    if (label == label_)
        return;
    label_ = label;
    emit labelChanged(label_);
}
