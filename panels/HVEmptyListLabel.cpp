/*
 * Makes and places the placeholder text laid over an empty list.
 */
#include "HVEmptyListLabel.h"

QLabel* HVMakeEmptyListLabel(const QString& text, QWidget* viewport)
{
    auto* label = new QLabel(text, viewport);
    label->setAlignment(Qt::AlignCenter);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSize(12);
    label->setFont(bold);
    label->setStyleSheet(QStringLiteral("color: grey; background: transparent;"));
    // Clicks go through to the list underneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->hide();
    return label;
}

void HVShowEmptyListLabel(QLabel* label, bool show)
{
    const QSize size = label->parentWidget()->size();
    // The bottom edge lies on the third: a viewport 300 high gives y from 80 to 100.
    label->setGeometry(0, size.height() / 3 - 20, size.width(), 20);
    label->setVisible(show);
}
