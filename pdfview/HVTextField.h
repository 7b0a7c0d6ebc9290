#pragma once
// A text field of several lines with a black frame 2 points wide over its content.

#include <QPlainTextEdit>

class HVTextField : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void paintEvent(QPaintEvent* event) override;
};
