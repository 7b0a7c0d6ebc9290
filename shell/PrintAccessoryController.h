#pragma once
// The "PDF Options" tab of the print dialog: whether pages turn to fit the paper and how
// they are scaled. It keeps nothing itself: both settings live in the print information
// it is given, under "PDFPrintAutoRotate" (a bool) and "PDFPrintScalingMode" (0 none, 1 each
// page scaled to the paper, 2 only pages larger than the paper scaled down).

#include <QObject>
#include <QVariantMap>

class QButtonGroup;
class QCheckBox;
class QWidget;

inline const QString PDFPrintAutoRotateKey = QStringLiteral("PDFPrintAutoRotate");
inline const QString PDFPrintScalingModeKey = QStringLiteral("PDFPrintScalingMode");
inline const QString PrintProtectedKey = QStringLiteral("NSPrintProtected");

// The settings of one print operation.
struct PrintInfo {
    QVariantMap dictionary;
};

class PrintAccessoryController : public QObject {
    Q_OBJECT
public:
    explicit PrintAccessoryController(QObject* parent = nullptr);
    ~PrintAccessoryController() override;

    QString title() const { return tr("PDF Options"); }
    // The pane, made on first use; the print dialog takes it as an option tab.
    QWidget* view();

    PrintInfo* representedObject() const { return printInfo_; }
    void setRepresentedObject(PrintInfo* info);

    bool autoRotate() const;
    void setAutoRotate(bool autoRotate);
    qint64 printScalingMode() const;
    void setPrintScalingMode(qint64 mode);

    // What the dialog lists as the summary: name and description pairs; a mode without a
    // name gives an empty description.
    struct SummaryItem {
        QString name;
        QString description;
    };
    QList<SummaryItem> localizedSummaryItems() const;

    QCheckBox* autoRotateButton() const { return autoRotateButton_; }
    QButtonGroup* printScalingModeMatrix() const { return printScalingModeMatrix_; }

signals:
    // Either setting changed: the preview and the summary follow.
    void previewChanged();

private:
    void loadView();
    void showSettings();

    PrintInfo* printInfo_ = nullptr;
    QWidget* view_ = nullptr;
    QCheckBox* autoRotateButton_ = nullptr;
    QButtonGroup* printScalingModeMatrix_ = nullptr;
};
