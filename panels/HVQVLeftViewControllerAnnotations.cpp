// The annotation list: the document's annotations (not links, pop-ups or form fields) in
// the stored sort order. Choosing rows is reported to the delegate, which selects them in
// the view; the view's selection comes back through notifySelectedAnnotations. The list
// never changes annotations itself: Delete asks the delegate.

#include "HVAnnotationListItem.h"
#include "HVEmptyListLabel.h"
#include "HVQVLeftViewController.h"

#include "foundation/HVUtilities.h"
#include "model/ArrayExtensionsSorting.h"
#include "model/HVAnnotation.h"
#include "model/HVAnnotationPasteboard.h"
#include "pdfview/HVPDFView.h"
#include "platform/Beep.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFDocument.h"
#include "uikit/SelectedRows.h"

#include <QLayout>
#include <QStackedWidget>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>

// Fills the annotation table from the document and keeps its rows and selection in step with the
// view. A reload rebuilds the rows as a whole, while the notify methods look single annotations up
// and refresh, select or remove their rows. Annotations, not row numbers, are what passes between
// the list, the delegate and the view, because a row number holds only until the next reload or
// removal. The commands of the menu and of the table both end in the same two actions, which read
// the current selection themselves.
void HVQVLeftViewController::buildAnnotationsPane()
{
    QWidget* item = tabView_->widget(HVQVLeftViewTabAnnotations);
    table_annotations_ = new SKTableView(item);
    table_annotations_->setObjectName(QStringLiteral("table_annotations"));
    table_annotations_->horizontalHeader()->hide();
    table_annotations_->verticalHeader()->hide();
    table_annotations_->horizontalHeader()->setStretchLastSection(true);
    table_annotations_->verticalHeader()->setDefaultSectionSize(54);
    table_annotations_->setShowGrid(false);
    table_annotations_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_annotations_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_annotations_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    annotationHandle_ = new HVAnnotationListModel(this);
    // The selection model belongs to the table's current model, so the model must be set before
    // the selectionChanged connection below is made.
    table_annotations_->setModel(annotationHandle_);
    table_annotations_->setItemDelegate(new HVAnnotationCell(table_annotations_, annotationHandle_));
    item->layout()->addWidget(table_annotations_);
    annotationTableDelegate_.tableViewCopyRowsWithIndexes = [this](SKTableView*, const QList<int>&) {
        copySelectedAnnotationsAction();
    };
    // This only asks whether there are rows; whether an annotation can be copied is decided one by
    // one in copySelectedAnnotationsAction.
    annotationTableDelegate_.tableViewCanCopyRowsWithIndexes = [](SKTableView*, const QList<int>& rows) {
        return !rows.isEmpty();
    };
    annotationTableDelegate_.tableViewDeleteRowsWithIndexes = [this](SKTableView*, const QList<int>&) {
        deleteSelectedAnnotationsAction();
    };
    table_annotations_->setDelegate(&annotationTableDelegate_);
    // Every change of the selection is reported, also the sidebar's own.
    connect(table_annotations_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (delegate_)
            delegate_->HVQVLeftViewControllerDidSelectedAnnotations(this, selectedListAnnotations());
    });

    menu_annotations_ = new QMenu(this);
    menu_annotations_->addAction(tr("Copy"), this, &HVQVLeftViewController::copySelectedAnnotationsAction);
    menu_annotations_->addAction(tr("Delete"), this, &HVQVLeftViewController::deleteSelectedAnnotationsAction);
    table_annotations_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table_annotations_, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        if (selectedListAnnotations().empty())
            return;
        QFont font = menu_annotations_->font();
        font.setPointSize(13);
        menu_annotations_->setFont(font);
        menu_annotations_->popup(table_annotations_->viewport()->mapToGlobal(point));
    });

    bankTextField_ = HVMakeEmptyListLabel(tr("No Annotation yet"), table_annotations_->viewport());
}

// Collects page by page, so without a sort function the result keeps the order of the pages and of
// the annotations on them. A null document gives an empty list.
HVAnnotationList HVQVLeftViewController::allAnnotations(const PDFDocumentRef& document)
{
    HVAnnotationList listed;
    for (int i = 0; document && i < document->pageCount(); ++i) {
        const PDFPageRef page = document->page(i);
        if (!page)
            continue;
        for (const PDFAnnotationRef& annotation : page->annotations()) {
            const QString type = annotation->type();
            if (type != QLatin1String("Link") && type != QLatin1String("Popup") && type != QLatin1String("Widget"))
                listed.push_back(annotation);
        }
    }
    const auto order = ArrayExtensions::annotationListOrderForSetting(
        int(HVUtilities::IntegerValueForKeyWithDefault(HVAnnotation_SortedByKey, HVAnnotationSortOrderPageAndPosition)));
    // The order function may be empty for the stored setting; calling an empty one would fail, so
    // the list is then returned as collected.
    return order ? order(listed) : listed;
}

HVAnnotationList HVQVLeftViewController::selectedListAnnotations() const
{
    HVAnnotationList annotations;
    // A selected row past the end of the items is skipped, so the lookup below stays in bounds
    // when selection and items disagree.
    for (int row : selectedRows(table_annotations_->selectionModel()))
        if (row < int(annotationHandle_->items().size()))
            annotations.push_back(annotationHandle_->items()[size_t(row)]->annotation());
    return annotations;
}

void HVQVLeftViewController::reloadAllAnnotations()
{
    // Taken before the rows are replaced: the selection is known by row, and after a reload or a
    // new sort order the same row may show another annotation. The saved annotations are looked up
    // again afterwards.
    const HVAnnotationList selected = selectedListAnnotations();
    std::vector<HVAnnotationListItemRef> rows;
    for (const PDFAnnotationRef& annotation : allAnnotations(pdfView_ ? pdfView_->document() : nullptr))
        rows.push_back(std::make_shared<HVAnnotationListItem>(annotation));
    annotationHandle_->handleTableViewData(std::move(rows));
    selectAnnotionTableRowsWith(selected);
    showAnnotationBankViewIfNeed();
}

void HVQVLeftViewController::reloadAnnotationsIfNeed()
{
    // With another tab in front nothing is rebuilt, so a caller that needs fresh rows regardless
    // must use reloadAllAnnotations.
    if (selectedTabIdentifier() == QLatin1String("Annotations"))
        reloadAllAnnotations();
}

void HVQVLeftViewController::notifySelectedAnnotations(const HVAnnotationList& annotations)
{
    selectAnnotionTableRowsWith(annotations);
}

// Replaces the selection with the rows of the given annotations. Those without a row, such as
// links, are passed over; if none has a row, the empty selection applied at the end still clears
// the old one.
void HVQVLeftViewController::selectAnnotionTableRowsWith(const HVAnnotationList& annotations)
{
    QItemSelectionModel* selection = table_annotations_->selectionModel();
    if (annotations.empty()) {
        selection->clearSelection();
        return;
    }
    QItemSelection rows;
    int first = -1;
    for (const PDFAnnotationRef& annotation : annotations) {
        const int row = annotationHandle_->rowOfAnnotation(annotation);
        if (row < 0)
            continue;
        annotationHandle_->rowChanged(row);
        rows.select(annotationHandle_->index(row, 0), annotationHandle_->index(row, 0));
        // The first annotation found in the order given, not the topmost row: for annotations in
        // rows 7 and 2, in that order, the table scrolls to row 7.
        if (first < 0)
            first = row;
    }
    // Applied in one step, so that the delegate isn't told of a half-built selection after each
    // row.
    selection->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (first >= 0)
        table_annotations_->scrollTo(annotationHandle_->index(first, 0));
}

void HVQVLeftViewController::notifyChangedAnnotations(const HVAnnotationList& annotations)
{
    for (const PDFAnnotationRef& annotation : annotations)
        if (const int row = annotationHandle_->rowOfAnnotation(annotation); row >= 0)
            annotationHandle_->rowChanged(row);
}

void HVQVLeftViewController::notifyDeletedAnnotations(const HVAnnotationList& annotations)
{
    for (const PDFAnnotationRef& annotation : annotations)
        if (const int row = annotationHandle_->rowOfAnnotation(annotation); row >= 0)
            annotationHandle_->removeRow(row);
}

void HVQVLeftViewController::showAnnotationBankViewIfNeed()
{
    HVShowEmptyListLabel(bankTextField_, annotationHandle_->items().empty());
}

void HVQVLeftViewController::copySelectedAnnotationsAction()
{
    HVAnnotationList copyable;
    // A mixed selection is copied in part: annotations that can't be copied are left out, and the
    // beep comes only when nothing remains.
    for (const PDFAnnotationRef& annotation : selectedListAnnotations())
        if (const HVAnnotation* behaviour = HVAnnotationOf(annotation); behaviour && behaviour->canCopy())
            copyable.push_back(annotation);
    if (copyable.empty()) {
        Beep::beep();
        return;
    }
    auto* mime = new QMimeData;
    if (!HVAnnotationPasteboard::writeAnnotationsToMimeData(copyable, *mime)) {
        // The clipboard takes ownership only in setMimeData, so on this path the object is still
        // ours to delete.
        delete mime;
        Beep::beep();
        return;
    }
    QApplication::clipboard()->setMimeData(mime);
}

void HVQVLeftViewController::deleteSelectedAnnotationsAction()
{
    // The list is a copy made before the rows go, since removing them also changes the selection;
    // the delegate is still given what was selected at the start.
    const HVAnnotationList annotations = selectedListAnnotations();
    notifyDeletedAnnotations(annotations);
    if (delegate_)
        delegate_->HVQVLeftViewControllerDeleteAnnotations(this, annotations);
}
