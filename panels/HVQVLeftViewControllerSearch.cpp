// The search pane: the document's asynchronous find, one page per turn of the event loop,
// with its hits listed as they are found. A search field with a menu of options (ignoring
// case, whole words) and recent searches, which also feed its completion; a status line;
// a control to step through the results. The last text searched is kept for the whole
// application (the system has no find pasteboard).

#include "HVQVLeftViewController.h"

#include "foundation/HVUtilities.h"
#include "model/PDFSelectionExtensions.h"
#include "pdfview/HVPDFView.h"
#include "platform/UserDefaults.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFSelection.h"
#include "uikit/HVBackgroundViews.h"
#include "uikit/HVSegmentedControl.h"
#include "uikit/SelectedRows.h"

#include <QAbstractListModel>
#include <QAction>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// addRecentSearch trims its list to this length from the end, so saving a 21st different text
// drops the oldest one.
constexpr int kMaximumRecents = 20;

// The string is built on first use and returned by reference: findStringForward assigns through
// it, and findPasteboardString hands out a copy. Every controller in the process shares the one
// value.
QString& findPasteboard()
{
    static QString string;
    return string;
}

} // namespace

// The results as a list model; rows are appended as the find goes.
class HVSearchResultModel : public QAbstractListModel {
public:
    explicit HVSearchResultModel(QObject* parent) : QAbstractListModel(parent) {}
    // searchDidEndPage takes the size of this list as the number of hits already shown, so rows
    // must stay in the order in which the controller collected them.
    const std::vector<HVSearchItemRef>& items() const { return items_; }
    // Replaces every row inside a model reset. Qt clears a view's selection on a reset without
    // emitting selectionChanged, so searchSelectionDidChange does not run and callers must drop
    // the selected hits in the page view themselves.
    void handleTableViewData(const std::vector<HVSearchItemRef>& items)
    {
        beginResetModel();
        items_ = items;
        endResetModel();
    }
    void append(const std::vector<HVSearchItemRef>& items)
    {
        // With nothing to add, the range below would end before it starts (5 rows plus 0 gives 5
        // to 4), which beginInsertRows does not accept.
        if (items.empty())
            return;
        // The range is inclusive and must be announced before the vector grows: 5 rows plus 3 new
        // ones gives 5 to 7.
        beginInsertRows({}, int(items_.size()), int(items_.size() + items.size()) - 1);
        items_.insert(items_.end(), items.begin(), items.end());
        endInsertRows();
    }
    // A list has no children, so a valid parent has zero rows.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(items_.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Tooltips are the one role answered here. HVSearchCell paints from items() directly, so
        // other roles can stay empty.
        if (role == Qt::ToolTipRole && index.isValid() && index.row() < int(items_.size()))
            if (const auto text = items_[size_t(index.row())]->contents())
                return text->toPlainText();
        return {};
    }

private:
    std::vector<HVSearchItemRef> items_;
};

// A result row ("HVSearchCell"): the context text in black over the page line in grey,
// both white when selected. Rows have one height, room for three lines of context.
class HVSearchCell : public QStyledItemDelegate {
public:
    HVSearchCell(HVSearchResultModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The delegate indexes the vector itself, so a row the model no longer holds must be
        // turned away before the access.
        if (index.row() >= int(model_->items().size()))
            return;
        const HVSearchItem& item = *model_->items()[size_t(index.row())];
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        if (selected)
            painter->fillRect(option.rect, option.palette.color(QPalette::Highlight));
        const QRect rect = option.rect.adjusted(8, 4, -8, -4);
        const QFontMetrics metrics(option.font);
        // The context gives up one text line at the bottom plus a gap of 2 pixels, which the page
        // line then fills.
        const QRect textRect = rect.adjusted(0, 0, 0, -metrics.height() - 2);
        if (const auto text = item.contents()) {
            // Font and width go in before drawing because the text document's layout depends on
            // both; the width makes the context wrap at the edge of the row.
            text->setDefaultFont(option.font);
            text->setTextWidth(textRect.width());
            // The inner save and restore confines the translation and the clip to the context
            // text. Without it the page line below would be shifted and cut off.
            painter->save();
            painter->translate(textRect.topLeft());
            // The clip comes after the translation, so it starts at the local origin. Context
            // longer than the area is cut there instead of running into the page line.
            painter->setClipRect(QRect(QPoint(), textRect.size()));
            text->drawContents(painter, QRectF(0, 0, textRect.width(), textRect.height()));
            painter->restore();
        }
        painter->setPen(selected ? QColor(Qt::white) : QColor(Qt::gray));
        painter->drawText(QRect(rect.left(), rect.bottom() - metrics.height(), rect.width(), metrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, HVQVLeftViewController::tr("Page %1").arg(item.pageIndex()));
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // Four line spacings cover three lines of context and the page line, and 14 pixels cover
        // margins and gap: a spacing of 16 gives 4 * 16 + 14 = 78. The result must not depend on
        // the index, since the list is set to uniform item sizes.
        return {option.rect.width(), QFontMetrics(option.font).lineSpacing() * 4 + 14};
    }

private:
    HVSearchResultModel* model_;
};

// Expects the search tab to exist already and to have a layout. The menu is filled last because
// rebuildSearchMenu needs both option actions and the completion model.
void HVQVLeftViewController::buildSearchPane()
{
    QWidget* item = tabView_->widget(HVQVLeftViewTabSearch);
    cv_search_ = new HVView(item);
    cv_search_->setBackgroundColor(QColor::fromRgbF(0.86f, 0.89f, 0.93f));
    auto* area = new QVBoxLayout(cv_search_);
    area->setContentsMargins(6, 6, 6, 6);
    sf_searcher_ = new QLineEdit(cv_search_);
    sf_searcher_->setObjectName(QStringLiteral("sf_searcher"));
    sf_searcher_->setPlaceholderText(tr("Search"));
    sf_searcher_->setClearButtonEnabled(true);
    area->addWidget(sf_searcher_);
    auto* statusRow = new QHBoxLayout;
    pi_searching_ = new QProgressBar(cv_search_);
    // A range of 0 to 0 makes Qt show a busy indicator rather than a percentage. searchDidEnd and
    // clearFindResults set 0 to 1 to stop it.
    pi_searching_->setRange(0, 0);
    pi_searching_->setMaximumSize(40, 10);
    pi_searching_->setTextVisible(false);
    pi_searching_->hide();
    statusRow->addWidget(pi_searching_);
    tf_searching_ = new QLabel(tr("Input Keywords"), cv_search_);
    statusRow->addWidget(tf_searching_, 1);
    seg_navgation_ = new HVSegmentedControl(QRect(0, 0, 56, 18), cv_search_);
    seg_navgation_->setSegmentCount(2);
    seg_navgation_->setLabelForSegment(QStringLiteral("<"), 0);
    seg_navgation_->setLabelForSegment(QStringLiteral(">"), 1);
    seg_navgation_->setFixedSize(56, 22);
    statusRow->addWidget(seg_navgation_);
    area->addLayout(statusRow);
    item->layout()->addWidget(cv_search_);

    table_search_ = new QListView(item);
    table_search_->setObjectName(QStringLiteral("table_search"));
    // The view may measure one row and reuse the size for the others, which holds as long as
    // HVSearchCell::sizeHint ignores the row.
    table_search_->setUniformItemSizes(true);
    table_search_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_search_->setFrameShape(QFrame::NoFrame);
    searchHandle_ = new HVSearchResultModel(this);
    table_search_->setModel(searchHandle_);
    table_search_->setItemDelegate(new HVSearchCell(searchHandle_, table_search_));
    item->layout()->addWidget(table_search_);
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(table_search_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HVQVLeftViewController::searchSelectionDidChange);
    connect(seg_navgation_, &HVSegmentedControl::segmentSelected, this, &HVQVLeftViewController::navgateFindResults);

    // The field searches while the user types; Return also keeps the text as a recent search.
    connect(sf_searcher_, &QLineEdit::textEdited, this, [this] { findNow(); });
    connect(sf_searcher_, &QLineEdit::returnPressed, this, [this] {
        addRecentSearch(sf_searcher_->text());
        findNow();
    });
    // Return or loss of focus with an empty field puts the pane back into its idle state.
    connect(sf_searcher_, &QLineEdit::editingFinished, this, [this] {
        if (sf_searcher_->text().isEmpty())
            clearFindResults();
    });
    completionModel_ = new QStringListModel(this);
    auto* completer = new QCompleter(completionModel_, sf_searcher_);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    // The keywords are sorted by locale, which is not the order QCompleter would assume for a
    // sorted model. Declared unsorted, the list is scanned in full and no match is missed.
    completer->setModelSorting(QCompleter::UnsortedModel);
    sf_searcher_->setCompleter(completer);

    menu_search_ = new QMenu(tr("Search Menu"), this);
    menu_IgnoringCase_ = new QAction(tr("Ignoring Case"), this);
    menu_IgnoringCase_->setCheckable(true);
    // triggered fires when the user picks the action but not on setChecked, so the handler can set
    // the check mark without calling itself again.
    connect(menu_IgnoringCase_, &QAction::triggered, this, &HVQVLeftViewController::changeSearchOptions_CaseInsensitive);
    menu_WholeWords_ = new QAction(tr("Match Words"), this);
    menu_WholeWords_->setCheckable(true);
    connect(menu_WholeWords_, &QAction::triggered, this, &HVQVLeftViewController::changeSearchOptions_WholeWords);
    QAction* options = sf_searcher_->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                               QLineEdit::LeadingPosition);
    options->setToolTip(tr("Search Menu"));
    connect(options, &QAction::triggered, this,
            [this] { menu_search_->popup(sf_searcher_->mapToGlobal(QPoint(0, sf_searcher_->height()))); });

    // The stored options are read before the check marks are set. Later each handler flips its own
    // flag, so flag and mark must start out equal.
    caseInsensitiveSearch_ = HVUtilities::BoolValueForKeyWithDefault(SearchOptions_CaseInsensitive, false);
    wholeWordSearch_ = HVUtilities::BoolValueForKeyWithDefault(SearchOptions_WholeWords, false);
    menu_IgnoringCase_->setChecked(caseInsensitiveSearch_);
    menu_WholeWords_->setChecked(wholeWordSearch_);
    rebuildSearchMenu();
}

// An invalid QVariant converts to an empty list, so an absent value reads as no recent searches.
QStringList HVQVLeftViewController::recentSearches() const
{
    return UserDefaults::standardUserDefaults().objectForKey(HVQVLeftViewController_Find_RecentKeywords).toStringList();
}

// Puts the text at the front of the stored list. Text of blanks alone is ignored; other text is
// stored as typed, without trimming.
void HVQVLeftViewController::addRecentSearch(const QString& string)
{
    if (string.trimmed().isEmpty())
        return;
    QStringList recents = recentSearches();
    // Removing before prepending moves a repeated text instead of doubling it: adding b to a, b, c
    // gives b, a, c. The comparison is case-sensitive, so PDF and pdf are two entries.
    recents.removeAll(string);
    recents.prepend(string);
    while (recents.size() > kMaximumRecents)
        recents.removeLast();
    UserDefaults::standardUserDefaults().setObjectForKey(recents, HVQVLeftViewController_Find_RecentKeywords);
    UserDefaults::standardUserDefaults().synchronize();
    // The menu reads the list back from the defaults, so it is rebuilt after the new list is
    // stored.
    rebuildSearchMenu();
}

// The menu: the two options, then the recent searches (or that there are none) and Clear.
// The completion keywords follow the recent searches.
void HVQVLeftViewController::rebuildSearchMenu()
{
    const QStringList recents = recentSearches();
    // clear() deletes the actions the menu owns. The two option actions belong to the controller,
    // so they survive and can be added again.
    menu_search_->clear();
    menu_search_->addAction(menu_IgnoringCase_);
    menu_search_->addAction(menu_WholeWords_);
    menu_search_->addSeparator();
    menu_search_->addAction(tr("Recent Searches"))->setEnabled(false);
    if (recents.isEmpty())
        menu_search_->addAction(tr("No recent searches"))->setEnabled(false);
    // Each action captures its own copy of the text, because the local list is gone by the time
    // the user picks an entry.
    for (const QString& recent : recents)
        menu_search_->addAction(recent, this, [this, recent] {
            sf_searcher_->setText(recent);
            findNow();
        });
    if (!recents.isEmpty()) {
        menu_search_->addSeparator();
        menu_search_->addAction(tr("Clear"), this, [this] {
            UserDefaults::standardUserDefaults().setObjectForKey(QVariant(), HVQVLeftViewController_Find_RecentKeywords);
            UserDefaults::standardUserDefaults().synchronize();
            rebuildSearchMenu();
        });
    }
    // A copy is sorted, so the menu keeps the newest search first while the completion list is
    // alphabetical.
    QStringList keywords = recents;
    std::sort(keywords.begin(), keywords.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    completionModel_->setStringList(keywords);
}

// Matches by prefix, ignoring case, and returns the keywords in their sorted order. An empty
// partial word matches every keyword.
QStringList HVQVLeftViewController::completionsForPartialWord(const QString& partial) const
{
    QStringList matches;
    for (const QString& keyword : completionModel_->stringList())
        if (keyword.startsWith(partial, Qt::CaseInsensitive))
            matches << keyword;
    return matches;
}

QString HVQVLeftViewController::findPasteboardString() { return findPasteboard(); }

// Splits at spaces and tabs but keeps a quoted phrase together: foo "bar baz" qux gives foo, bar
// baz and qux. A quote counts just at the start of a term, so ab"cd stays one word, while "ab"cd
// gives ab and cd.
QStringList HVQVLeftViewController::searchTerms(const QString& text)
{
    QStringList terms;
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype at = 0;
    while (at < text.size()) {
        if (text[at] == QLatin1Char('"')) {
            const qsizetype close = text.indexOf(QLatin1Char('"'), at + 1);
            // Without a closing quote the phrase runs to the end of the text, so a half-typed "ab
            // already searches for ab.
            const qsizetype end = close < 0 ? text.size() : close;
            // An empty pair of quotes adds no term, but the position still moves past it.
            if (end > at + 1)
                terms << text.mid(at + 1, end - at - 1);
            at = close < 0 ? text.size() : close + 1;
        } else {
            qsizetype end = at;
            while (end < text.size() && !isBlank(text[end]))
                ++end;
            // A leading blank leaves end equal to at. No term is added then, and the loop below
            // steps over the blank, so the outer loop still advances.
            if (end > at)
                terms << text.mid(at, end - at);
            at = end;
        }
        while (at < text.size() && isBlank(text[at]))
            ++at;
    }
    return terms;
}

void HVQVLeftViewController::findNow()
{
    const QString text = sf_searcher_->text();
    text.isEmpty() ? clearFindResults() : findStringForward(text, true);
}

// Ties the pane to the view's present document. findStringForward calls it before each find, and
// it returns early while the document is unchanged, so handlers are not connected twice.
void HVQVLeftViewController::connectSearchDocument()
{
    const PDFDocumentRef document = pdfView_ ? pdfView_->document() : nullptr;
    if (document == searchDocument_)
        return;
    // The old connections are cut before the old find is cancelled, so nothing that document still
    // emits can reach the lists of the new search.
    for (const auto& connection : searchConnections_)
        disconnect(connection);
    searchConnections_.clear();
    if (searchDocument_)
        searchDocument_->cancelFindString();
    searchDocument_ = document;
    if (!document)
        return;
    PDFDocument* d = document.get();
    searchConnections_ = {
        connect(d, &PDFDocument::didBeginFind, this, &HVQVLeftViewController::searchDidBegin),
        connect(d, &PDFDocument::didEndPageFind, this, &HVQVLeftViewController::searchDidEndPage),
        connect(d, &PDFDocument::didMatchString, this, &HVQVLeftViewController::searchDidMatch),
        connect(d, &PDFDocument::didEndFind, this, &HVQVLeftViewController::searchDidEnd),
    };
}

// Starts a find from scratch: empty the results, attach to the document, cancel the running find,
// then begin. Without a document it stops with an empty list.
void HVQVLeftViewController::findStringForward(const QString& string, bool forward)
{
    // The hits and the model's rows are emptied together, since searchDidEndPage relies on the
    // rows being the first part of searchItems_.
    searchItems_.clear();
    searchHandle_->handleTableViewData({});
    connectSearchDocument();
    if (!searchDocument_)
        return;
    searchDocument_->cancelFindString();
    pdfView_->setSearchItems({});
    pdfView_->setSearchItems_selected({});
    unsigned options = caseInsensitiveSearch_ ? unsigned(PDFFindCaseInsensitive) : 0u;
    if (!forward)
        options |= PDFFindBackwards;
    // With whole words on, the text is one term and searchDidMatch filters its hits: red car is
    // looked up as a phrase. Otherwise it becomes the two terms red and car.
    const QStringList terms = wholeWordSearch_ ? QStringList{string} : searchTerms(string);
    findPasteboard() = string;
    // Text such as a few blanks or "" can yield no terms. The pane then goes idle, though the text
    // has already been kept for the application.
    if (terms.isEmpty()) {
        clearFindResults();
        return;
    }
    searchDocument_->beginFindStrings(terms, options);
}

void HVQVLeftViewController::searchDidBegin()
{
    pi_searching_->setRange(0, 0);
    pi_searching_->show();
    tf_searching_->show();
    tf_searching_->setText(tr("Finding..."));
    // The hits were emptied in findStringForward; the set of pages is emptied here, before the
    // first match can arrive.
    search_pageIndexes_.clear();
}

void HVQVLeftViewController::searchDidMatch(const std::shared_ptr<PDFSelection>& selection)
{
    const PDFPageRef page = selection ? PDFSelectionExtensions::safeFirstPage(*selection) : nullptr;
    // A null selection leaves page null, and the test order then keeps the selection from being
    // dereferenced in the whole word check.
    if (!page || (wholeWordSearch_ && !PDFSelectionExtensions::isMatchWholeWord(*selection)))
        return;
    // Several hits on one page count once here, which gives searchDidEnd its number of pages. The
    // hit itself waits in searchItems_ until the page is done.
    search_pageIndexes_.insert(page->pageIndex());
    searchItems_.push_back(std::make_shared<HVSearchItem>(selection));
}

// The hits of each page are listed once the page is searched.
void HVQVLeftViewController::searchDidEndPage(int index)
{
    // The count is kept at 1 or more below to avoid dividing by zero. Index 3 of 12 pages shows
    // 25%.
    const int count = searchDocument_ ? searchDocument_->pageCount() : 1;
    tf_searching_->setText(tr("Finding %1%...").arg(double(float(index) * 100.0f / float(std::max(count, 1))), 0, 'f', 0));
    // Adds just the hits that are not listed yet: with 7 collected and 5 listed, the last two are
    // appended. Rows already there, and their selection, stay as they are.
    if (searchItems_.size() > searchHandle_->items().size())
        searchHandle_->append(
            std::vector<HVSearchItemRef>(searchItems_.begin() + qsizetype(searchHandle_->items().size()), searchItems_.end()));
}

void HVQVLeftViewController::searchDidEnd()
{
    pi_searching_->setRange(0, 1);
    pi_searching_->setValue(0);
    // This call lists whatever hits remain, but it also writes a progress text, so the final
    // status has to be set after it.
    searchDidEndPage(searchDocument_ ? searchDocument_->pageCount() : 0);
    tf_searching_->setText(searchItems_.empty() ? tr("No Results")
                                                : tr("%1 in %2 pages").arg(searchItems_.size()).arg(search_pageIndexes_.size()));
    // The page view receives the hits once, at the end of the find, while the list fills page by
    // page.
    if (pdfView_) {
        pdfView_->setSearchItems(searchItems_);
        pdfView_->requiresDisplay();
    }
}

// Puts the pane back to idle. The find is cancelled before the lists are emptied so that it does
// not go on filling them; the document stays attached for the next search.
void HVQVLeftViewController::clearFindResults()
{
    if (searchDocument_)
        searchDocument_->cancelFindString();
    searchItems_.clear();
    searchHandle_->handleTableViewData({});
    search_pageIndexes_.clear();
    pi_searching_->setRange(0, 1);
    tf_searching_->setText(tr("Input Keywords"));
    if (pdfView_) {
        pdfView_->clearSelection();
        pdfView_->setSearchItems({});
        pdfView_->setSearchItems_selected({});
        pdfView_->requiresDisplay();
    }
}

void HVQVLeftViewController::navgateFindResults(int segment)
{
    const int count = int(searchHandle_->items().size());
    // An empty list must stop here, because count - 1 would make the forward step land on row -1.
    if (count == 0 || (segment != 0 && segment != 1))
        return;
    const QList<int> rows = selectedRows(table_search_->selectionModel());
    const int current = rows.isEmpty() ? -1 : rows.last();
    // Steps are held at both ends. With 10 rows and none selected, current is -1 and either
    // direction gives row 0; from row 9, forward stays on 9.
    const int next = segment == 1 ? std::min(current + 1, count - 1) : std::max(current - 1, 0);
    // Changing the selection leads to searchSelectionDidChange, which tells the delegate, so
    // nothing more is sent from here.
    table_search_->selectionModel()->setCurrentIndex(searchHandle_->index(next),
                                                     QItemSelectionModel::ClearAndSelect);
    table_search_->scrollTo(searchHandle_->index(next));
}

void HVQVLeftViewController::searchSelectionDidChange()
{
    std::vector<HVSearchItemRef> chosen;
    for (int row : selectedRows(table_search_->selectionModel()))
        if (row < int(searchHandle_->items().size()))
            chosen.push_back(searchHandle_->items()[size_t(row)]);
    // Clearing the selection is reported too, as an empty list.
    if (delegate_)
        delegate_->HVQVLeftViewControllerDidSelectedSearchResults(this, chosen);
}

// Flips the flag, stores it and repeats the search, since the hits already listed were found under
// the old setting.
void HVQVLeftViewController::changeSearchOptions_CaseInsensitive()
{
    caseInsensitiveSearch_ = !caseInsensitiveSearch_;
    menu_IgnoringCase_->setChecked(caseInsensitiveSearch_);
    HVUtilities::SaveBoolValueForKey(caseInsensitiveSearch_, SearchOptions_CaseInsensitive);
    if (!sf_searcher_->text().isEmpty())
        findStringForward(sf_searcher_->text(), true);
}

void HVQVLeftViewController::changeSearchOptions_WholeWords()
{
    wholeWordSearch_ = !wholeWordSearch_;
    menu_WholeWords_->setChecked(wholeWordSearch_);
    HVUtilities::SaveBoolValueForKey(wholeWordSearch_, SearchOptions_WholeWords);
    // searchDidMatch reads the flag for each hit, and the flag also decides how the text is split,
    // so a change needs a new find from the start.
    if (!sf_searcher_->text().isEmpty())
        findStringForward(sf_searcher_->text(), true);
}
