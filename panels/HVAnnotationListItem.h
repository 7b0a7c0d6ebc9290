#pragma once
// A row of the sidebar's annotation list: the annotation with its row text, styled text,
// kind picture and the page, author and date line; the list model over the rows; and the
// row painter (the list's "AnnotationCell"). Rows are measured when first painted.

#include "platform/pdf/PDFTypes.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QTableView;

class HVAnnotationListItem {
public:
    explicit HVAnnotationListItem(PDFAnnotationRef annotation) : annotation_(std::move(annotation)) {}

    const PDFAnnotationRef& annotation() const { return annotation_; }
    // The row text: a stamp's name, "Signature" for a placed signature, else the contents;
    // the annotation's type when that gives nothing (or "(NULL)").
    QString contents() const;
    // The covered text of markup (with the markup's line or background in its colour) and
    // a free text's text in its colour; null for other kinds or without text.
    std::shared_ptr<QTextDocument> attributedContents() const;
    // The kind's picture, 40 points square; null for kinds without one.
    QImage image(double devicePixelRatio) const;
    QString modificationDateString() const;
    // "P<page label>", then the author in lower case and the date when there are any.
    QString authorDateLine() const;
    // The text's size wrapped in `width`, its height at most 120; zero without text.
    QSizeF calculateSizeOfContent(double width) const;

private:
    PDFAnnotationRef annotation_;
};
using HVAnnotationListItemRef = std::shared_ptr<HVAnnotationListItem>;

// The rows of the annotation list, one column; it shows nothing itself (the painter draws).
class HVAnnotationListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit HVAnnotationListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    const std::vector<HVAnnotationListItemRef>& items() const { return items_; }
    void handleTableViewData(std::vector<HVAnnotationListItemRef> items);
    // The first row of the annotation (by identity); -1 when it has none.
    int rowOfAnnotation(const PDFAnnotationRef& annotation) const;
    void removeRow(int row);
    void rowChanged(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<HVAnnotationListItemRef> items_;
    std::unordered_map<const PDFAnnotation*, int> rows_; // first row of each annotation
    void indexRows();
};

// Paints a row: picture on the left, text above the page/author/date line; the text grey
// and the line lighter, both white when selected. A row whose measured height differs from
// its section's is resized after the paint.
class HVAnnotationCell : public QStyledItemDelegate {
public:
    HVAnnotationCell(QTableView* table, HVAnnotationListModel* model);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The row's height for the table's width: the text's height plus 30.
    static int rowHeight(const HVAnnotationListItem& item, double width);

private:
    QTableView* table_;
    HVAnnotationListModel* model_;
};
