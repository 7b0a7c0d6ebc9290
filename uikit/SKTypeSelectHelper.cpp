/*
 * Turns key presses and input method commits into searches over the delegate's strings. Accepted
 * text goes through searchWithEvent into the shared line edit, whose whole content is read back as
 * the search string and matched against the cached strings. isProcessing_ marks a search under way
 * and decides which characters count as text, while one timer, restarted by each accepted key,
 * ends the search. Timeout, Escape, closing the window and a takeover by another helper all end in
 * typeSelectCleanTimeout. The word-start matching at the end of the file serves the prefix and
 * substring options.
 */
#include "SKTypeSelectHelper.h"

#include "foundation/EventExtensions.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMutexLocker>

namespace {

// Marks count as part of a word, so a combining accent does not split it: in "e", U+0301, "t" no
// word starts at the "t".
bool isAlphanumeric(QChar c) { return c.isLetterOrNumber() || c.isMark(); }

bool isControl(QChar c) { return c.category() == QChar::Other_Control; }

Qt::KeyboardModifiers commandModifiers(const QKeyEvent* event)
{
    return EventExtensions::standardModifierFlags(event);
}

} // namespace

// One timer serves both waits. The slot reads timeoutAction_ when the timer fires, so the action
// set last is the one that runs.
SKTypeSelectHelper::SKTypeSelectHelper(int matchOption) : matchOption_(matchOption)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (timeoutAction_ == TimeoutAction::Search)
            typeSelectSearchTimeout();
        else
            typeSelectCleanTimeout();
    });
}

// Detaches from the window and gives up the shared editor without calling the delegate, so no end
// of search is reported here.
SKTypeSelectHelper::~SKTypeSelectHelper()
{
    observeWindow(nullptr);
    stopTimer();
    if (editorDelegate() == this)
        editorDelegate() = nullptr;
}

SKTypeSelectDelegate* SKTypeSelectHelper::delegate() const
{
    QMutexLocker locker(&lock_);
    return delegate_;
}

void SKTypeSelectHelper::setDelegate(SKTypeSelectDelegate* delegate)
{
    QMutexLocker locker(&lock_);
    if (delegate_ != delegate) {
        delegate_ = delegate;
        searchCache_.reset();
    }
}

void SKTypeSelectHelper::rebuildTypeSelectSearchCache()
{
    QMutexLocker locker(&lock_);
    searchCache_.reset();
}

// An empty list returned by the delegate is cached like any other and not asked for again until a
// reset. Without a delegate nothing is cached, so one set later is still asked. The lock is held
// during the delegate's call; being recursive, it lets the delegate call back into the helper on
// the same thread.
QStringList SKTypeSelectHelper::searchCache()
{
    QMutexLocker locker(&lock_);
    if (!searchCache_ && delegate_)
        searchCache_ = delegate_->typeSelectHelperSelectionStrings(this);
    return searchCache_.value_or(QStringList());
}

// A stored delay of 0 counts as 35, which gives about 1.17 s; 15 gives 0.5 s, and 60 or more gives
// the 2 s limit.
double SKTypeSelectHelper::timeoutInterval() const
{
    qint64 delay = UserDefaults::standardUserDefaults().integerForKey("InitialKeyRepeat");
    if (delay == 0)
        delay = 35;
    return std::min(double(delay) / 30.0, 2.0);
}

bool SKTypeSelectHelper::handleEvent(QKeyEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // The order matters: during a search "/" is ordinary text and is added to the string, so it
    // can repeat only when no search is processing. Escape is a control character, never search
    // text, and so reaches the cancel test.
    if (isSearchEvent(event))
        searchWithEvent(event);
    else if (isRepeatEvent(event))
        repeatSearch();
    else if (isCancelEvent(event))
        cancelSearch();
    else
        return false;
    return true;
}

bool SKTypeSelectHelper::handleInputMethodEvent(QInputMethodEvent* event)
{
    if (event->commitString().isEmpty()) {
        // Composing: the editor holds the marked text while a search runs, so that the commit
        // replaces it; the first characters of a search wait for their commit.
        if (isProcessing_)
            QCoreApplication::sendEvent(editor(), event);
        // An event that neither composes nor commits is taken only during a search; otherwise it
        // is left to the caller.
        return !event->preeditString().isEmpty() || isProcessing_;
    }
    if (!isSearchText(event->commitString()))
        return false;
    searchWithEvent(event);
    return true;
}

bool SKTypeSelectHelper::isSearchEvent(const QKeyEvent* event) const
{
    // Shift and Alt may compose characters; Control and Meta make commands.
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    return isSearchText(event->text());
}

// The first text must be all letters, digits or marks, so a lone space or "/" stays available to
// the caller. Once a search runs, only control characters are refused: "a", space, "b" searches
// for "a b".
bool SKTypeSelectHelper::isSearchText(const QString& text) const
{
    // Keys that type nothing (arrows, bare modifiers, dead keys) are no characters to search for.
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (isProcessing_ ? isControl(c) : !isAlphanumeric(c))
            return false;
    }
    return true;
}

bool SKTypeSelectHelper::isRepeatEvent(const QKeyEvent* event) const
{
    return commandModifiers(event) == Qt::NoModifier && EventExtensions::firstCharacter(event) == u'/';
}

bool SKTypeSelectHelper::isCancelEvent(const QKeyEvent* event) const
{
    return isProcessing_ && commandModifiers(event) == Qt::NoModifier &&
           EventExtensions::firstCharacter(event) == EventExtensions::EscapeCharacter;
}

void SKTypeSelectHelper::searchWithEvent(QEvent* event)
{
    QLineEdit* fieldEditor = editor();
    // Remembered because the first key looks beyond the current item, while later keys may keep
    // it.
    const bool wasProcessing = isProcessing_;
    if (!isProcessing_) {
        // A search of another list, or this one's after a repeat, ends before this one starts.
        observeWindow(QApplication::activeWindow());
        if (QPointer<SKTypeSelectHelper> previous = editorDelegate())
            previous->typeSelectCleanTimeout();
        editorDelegate() = this;
        // Marked text left from a composition goes, then the text.
        QInputMethodEvent flush;
        QCoreApplication::sendEvent(fieldEditor, &flush);
        fieldEditor->clear();
    }
    if (event->type() == QEvent::InputMethod) {
        QCoreApplication::sendEvent(fieldEditor, event);
    } else {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The editor gets a copy, so accepting or ignoring it does not change the caller's key
        // event.
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), ushort(key->count()));
        QCoreApplication::sendEvent(fieldEditor, &copy);
    }
    searchString_ = fieldEditor->text();
    updateSearchString(searchString_);
    startTimerForSelector(TimeoutAction::Search);
    // Whole-string matching waits for the timeout, as a half-typed string would nearly always
    // fail.
    if (matchOption_ != SKFullStringMatch)
        searchWithStickyMatch(wasProcessing);
    // Must follow the takeover above, which resets this flag when the previous holder is this same
    // helper.
    isProcessing_ = true;
}

// Moves to the next match after the current item. Clearing isProcessing_ makes the next letter
// start a new string and lets another "/" repeat again; the timer then has only the cleaning left
// to do.
void SKTypeSelectHelper::repeatSearch()
{
    searchWithStickyMatch(false);
    if (!searchString_.isEmpty())
        updateSearchString(searchString_);
    startTimerForSelector(TimeoutAction::Clean);
    isProcessing_ = false;
}

void SKTypeSelectHelper::cancelSearch()
{
    if (timer_.isActive())
        typeSelectCleanTimeout();
}

// Replaces a pending wait, so typing on postpones the end of the search. The default delay gives
// 1166 ms.
void SKTypeSelectHelper::startTimerForSelector(TimeoutAction action)
{
    stopTimer();
    timeoutAction_ = action;
    timer_.start(int(timeoutInterval() * 1000));
}

void SKTypeSelectHelper::stopTimer() { timer_.stop(); }

void SKTypeSelectHelper::typeSelectSearchTimeout()
{
    if (matchOption_ == SKFullStringMatch)
        searchWithStickyMatch(false);
    typeSelectCleanTimeout();
}

void SKTypeSelectHelper::typeSelectCleanTimeout()
{
    // The search string stays, so that a later "/" repeats it.
    updateSearchString(QString());
    observeWindow(nullptr);
    stopTimer();
    isProcessing_ = false;
    // The editor is released only by the helper that holds it, so cleaning another one does not
    // disturb a running search.
    if (editorDelegate() == this)
        editorDelegate() = nullptr;
}

// Picks where the cyclic search starts. With item 3 of 5 current, a sticky search starts at 2 and
// tests 3 first; with item 0 current it wraps to 4 and tests 0 first. A search that is not sticky
// tests the current item last. Whole-string matching ignores the current item and starts from the
// first one.
void SKTypeSelectHelper::searchWithStickyMatch(bool sticky)
{
    if (searchString_.isEmpty())
        return;
    qsizetype start = SKTypeSelectDelegate::NotFound;
    qsizetype current = SKTypeSelectDelegate::NotFound;
    if (matchOption_ != SKFullStringMatch) {
        SKTypeSelectDelegate* target = delegate();
        current = target ? target->typeSelectHelperCurrentlySelectedIndex(this) : SKTypeSelectDelegate::NotFound;
        const qsizetype count = searchCache().size();
        if (current >= 0 && current < count) {
            start = current;
            // Searching from the current item itself keeps it selected while it still matches.
            if (sticky)
                start = start > 0 ? start - 1 : count - 1;
        }
    }
    const qsizetype match = indexOfMatchedItemAfterIndex(start);
    // Fetched again because the calls made to the delegate above may have replaced it.
    SKTypeSelectDelegate* target = delegate();
    if (!target)
        return;
    if (match == SKTypeSelectDelegate::NotFound)
        target->typeSelectHelperDidFailToFindMatchForSearchString(this, searchString_);
    else if (match != current)
        target->typeSelectHelperSelectItemAtIndex(this, match);
}

qsizetype SKTypeSelectHelper::indexOfMatchedItemAfterIndex(qsizetype index)
{
    const QStringList strings = searchCache();
    const qsizetype count = strings.size();
    if (count == 0)
        return SKTypeSelectDelegate::NotFound;
    // No index, or one out of range, becomes the last item, so the first step lands on item 0.
    // With 4 items and index 2 the order is 3, 0, 1, 2.
    const qsizetype start = (index < 0 || index >= count) ? count - 1 : index;
    for (qsizetype step = 1; step <= count; ++step) {
        const qsizetype i = (start + step) % count;
        const QString& string = strings.at(i);
        bool matches = false;
        if (matchOption_ == SKFullStringMatch)
            matches = string.compare(searchString_, Qt::CaseInsensitive) == 0;
        else
            matches = StringExtensions::containsStringStartingAtWordOptionsRange(
                string, searchString_,
                StringExtensions::CaseInsensitiveSearch |
                    (matchOption_ == SKPrefixMatch ? StringExtensions::AnchoredSearch : 0),
                0, string.size());
        if (matches)
            return i;
    }
    return SKTypeSelectDelegate::NotFound;
}

void SKTypeSelectHelper::updateSearchString(const QString& string)
{
    if (SKTypeSelectDelegate* target = delegate())
        target->typeSelectHelperUpdateSearchString(this, string);
}

// Keeps the filter on one window at most; null only detaches. The QPointer turns null if the
// window is deleted first.
void SKTypeSelectHelper::observeWindow(QWidget* window)
{
    if (observedWindow_)
        observedWindow_->removeEventFilter(this);
    observedWindow_ = window;
    if (window)
        window->installEventFilter(this);
}

bool SKTypeSelectHelper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == observedWindow_ && event->type() == QEvent::Close)
        typeSelectCleanTimeout();
    // The base class lets the event through, so the window still closes.
    return QObject::eventFilter(watched, event);
}

QLineEdit* SKTypeSelectHelper::editor()
{
    // Created at first use, since a widget needs an existing QApplication.
    static QLineEdit* fieldEditor = [] {
        auto* edit = new QLineEdit;
        edit->setAttribute(Qt::WA_DontShowOnScreen);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, edit, &QObject::deleteLater);
        return edit;
    }();
    return fieldEditor;
}

QPointer<SKTypeSelectHelper>& SKTypeSelectHelper::editorDelegate()
{
    static QPointer<SKTypeSelectHelper> current;
    return current;
}

namespace StringExtensions {

namespace {

// Where `string` is found in text[from, to) under the options, -1 when it is not.
qsizetype find(const QString& text, const QString& string, int options, qsizetype from, qsizetype to)
{
    const Qt::CaseSensitivity cs = (options & CaseInsensitiveSearch) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const qsizetype n = string.size();
    const bool backwards = options & BackwardsSearch;
    if (options & AnchoredSearch) {
        // Only one position is tried: in "foo bar" a three-character string is compared at 0, or
        // at 4 when searching backwards.
        const qsizetype at = backwards ? to - n : from;
        return QStringView(text).mid(at, n).compare(string, cs) == 0 ? at : -1;
    }
    // to - n is the last start that still fits the range. The caller's loop keeps it from going
    // negative, which QString would count from the end of the text.
    const qsizetype found = backwards ? text.lastIndexOf(string, to - n, cs) : text.indexOf(string, from, cs);
    // Both searches can run beyond the range, so a hit outside it counts as none.
    return (found >= from && found + n <= to) ? found : -1;
}

} // namespace

// Goes from hit to hit until one starts a word. For "art" in "cart art" the hit at 1 follows "c"
// and is passed over, and the one at 5 follows a space and succeeds. The character before a hit is
// read from the whole text, even if it lies before location. An empty string matches nothing.
bool containsStringStartingAtWordOptionsRange(const QString& text, const QString& string, int options,
                                              qsizetype location, qsizetype length)
{
    const qsizetype n = string.size();
    if (n < 1 || n > length)
        return false;
    qsizetype from = location;
    qsizetype to = location + length;
    while (to - from >= n) {
        const qsizetype found = find(text, string, options, from, to);
        if (found < 0)
            return false;
        if (found == 0 || !isAlphanumeric(text.at(found - 1)))
            return true;
        if (options & AnchoredSearch)
            return false;
        // The range shrinks by just enough to exclude this hit, so overlapping hits are still
        // found and the loop ends.
        if (options & BackwardsSearch)
            to = found + n - 1;
        else
            from = found + 1;
    }
    return false;
}

} // namespace StringExtensions
