#pragma once
// A white page for printing: it holds graphics and the print job's title but draws only white.

#include <QVariantList>
#include <QWidget>

class SKTRenderingView : public QWidget {
    Q_OBJECT
public:
    SKTRenderingView(const QRect& frame, const QVariantList& graphics, const QString& printJobTitle,
                     QWidget* parent = nullptr);

    const QVariantList& graphics() const { return graphics_; }
    QString printJobTitle() const { return printJobTitle_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantList graphics_;
    QString printJobTitle_;
};
