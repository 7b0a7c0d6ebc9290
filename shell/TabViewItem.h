#pragma once
// One tab of a document window: its label and its identifier, the tab's controller, which
// the item owns and which is also the tab's widget.

#include <QObject>
#include <QPointer>
#include <QString>

class HVQVMainViewController;

class TabViewItem : public QObject {
    Q_OBJECT
public:
    // Takes the controller and becomes its tab item.
    explicit TabViewItem(HVQVMainViewController* identifier, QObject* parent = nullptr);
    // The controller goes with the item, unless a parent widget deleted it first.
    ~TabViewItem() override;

    HVQVMainViewController* identifier() const { return identifier_; }
    QString label() const { return label_; }
    void setLabel(const QString& label);

signals:
    void labelChanged(const QString& label);

private:
    QPointer<HVQVMainViewController> identifier_;
    QString label_;
};
