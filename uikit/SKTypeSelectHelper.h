#pragma once
// Type-ahead selection in a list: keys typed in quick succession make a search string that
// selects the first item, from the current one on and cycling, whose string matches it. A
// pause in typing (the user's key-repeat delay, at most 2 s) ends the search, "/" repeats it
// for the next match and Escape cancels it. The string is composed by one shared hidden line
// edit, so keys insert, compose and delete as in a text field; what an input method commits
// (a dead key's accented letter, a CJK word) is typed the same way. Main thread only.

#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <optional>

class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;
class QWidget;
class SKTypeSelectHelper;

class SKTypeSelectDelegate {
public:
    static constexpr qsizetype NotFound = -1;

    virtual ~SKTypeSelectDelegate() = default;
    // One string per item, in item order.
    virtual QStringList typeSelectHelperSelectionStrings(SKTypeSelectHelper* helper) = 0;
    // The current item, NotFound when there is none.
    virtual qsizetype typeSelectHelperCurrentlySelectedIndex(SKTypeSelectHelper* helper) = 0;
    virtual void typeSelectHelperSelectItemAtIndex(SKTypeSelectHelper* helper, qsizetype index) = 0;
    virtual void typeSelectHelperDidFailToFindMatchForSearchString(SKTypeSelectHelper*, const QString&) {}
    // A null string when the search ends.
    virtual void typeSelectHelperUpdateSearchString(SKTypeSelectHelper*, const QString&) {}
};

enum SKTypeSelectMatchOption {
    SKPrefixMatch = 0,     // a case-insensitive prefix of the item's string, searched at every key
    SKSubstringMatch = 1,  // the start of any word of the item's string, at every key
    SKFullStringMatch = 2, // the whole string ignoring case, once the typing pause ends
};

class SKTypeSelectHelper : public QObject {
    Q_OBJECT
public:
    explicit SKTypeSelectHelper(int matchOption = SKPrefixMatch);
    ~SKTypeSelectHelper() override;

    SKTypeSelectDelegate* delegate() const;
    // A different delegate also drops the cached strings.
    void setDelegate(SKTypeSelectDelegate* delegate);
    int matchOption() const { return matchOption_; }

    // Drops the cached strings; the next search asks the delegate again.
    void rebuildTypeSelectSearchCache();
    // The cached strings, fetched from the delegate when none are cached.
    QStringList searchCache();

    // Whether the helper took the key press.
    bool handleEvent(QKeyEvent* event);
    // Whether the helper took the input method's event: text it commits searches as typed keys
    // do; text still being composed is held back until it is committed.
    bool handleInputMethodEvent(QInputMethodEvent* event);

    bool isProcessing() const { return isProcessing_; }
    QString searchString() const { return searchString_; }
    // The typing pause in seconds.
    double timeoutInterval() const;
    // The first item after `index` (NotFound: from the first item), cycling, whose string
    // matches the search string; the item at `index` is tested last.
    qsizetype indexOfMatchedItemAfterIndex(qsizetype index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class TimeoutAction { Search, Clean };

    bool isSearchEvent(const QKeyEvent* event) const;
    bool isSearchText(const QString& text) const;
    bool isRepeatEvent(const QKeyEvent* event) const;
    bool isCancelEvent(const QKeyEvent* event) const;
    // The event is a key press or an input method's commit.
    void searchWithEvent(QEvent* event);
    void repeatSearch();
    void cancelSearch();
    void startTimerForSelector(TimeoutAction action);
    void stopTimer();
    void typeSelectSearchTimeout();
    void typeSelectCleanTimeout();
    void searchWithStickyMatch(bool sticky);
    void updateSearchString(const QString& string);
    void observeWindow(QWidget* window);

    static QLineEdit* editor();
    static QPointer<SKTypeSelectHelper>& editorDelegate();

    mutable QRecursiveMutex lock_;
    SKTypeSelectDelegate* delegate_ = nullptr;
    const int matchOption_;
    bool isProcessing_ = false;
    std::optional<QStringList> searchCache_;
    QString searchString_;
    QTimer timer_;
    TimeoutAction timeoutAction_ = TimeoutAction::Clean;
    QPointer<QWidget> observedWindow_;
};

namespace StringExtensions {

// Options of a text search, with the platform's values.
enum SearchOptions {
    CaseInsensitiveSearch = 1,
    BackwardsSearch = 4,
    AnchoredSearch = 8,
};

// Whether `string` occurs in `text` within [location, location + length) where a word starts:
// at the very start of `text`, or after a character that is not a letter or digit. With the
// anchored option only the first place searched counts.
bool containsStringStartingAtWordOptionsRange(const QString& text, const QString& string, int options,
                                              qsizetype location, qsizetype length);

} // namespace StringExtensions
