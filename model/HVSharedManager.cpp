/*
 * Keeps the recent documents in memory, newest first, between one read of the store and one write
 * at quit. Lookups and additions both find a file through recentDocumentInfoAtURL(), which turns
 * stored alias data into an alias only when it gets to that entry. The application's name must be
 * set before the first use, because it is part of the domain that is read and later written.
 */
#include "model/HVSharedManager.h"

#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// These strings are the stored format: under other keys, entries already saved would not be found.
const QString kRecentDocuments = QStringLiteral("recentDocuments");
const QString kPageIndex = QStringLiteral("pageIndex");
const QString kAlias = QStringLiteral("_BDAlias");

} // namespace

HVSharedManager& HVSharedManager::sharedManager()
{
    static HVSharedManager* manager = [] {
        auto* made = new HVSharedManager; // lives to the end of the process
        // The write at quit is connected only if the application object exists at this first call.
        if (auto* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app,
                             [made] { made->handleApplicationWillTerminateNotification(); });
        return made;
    }();
    return *manager;
}

QString HVSharedManager::storeDomain()
{
    return QCoreApplication::applicationName() + QStringLiteral(".sharedManager");
}

HVSharedManager::HVSharedManager()
{
    // The store can be damaged or edited by hand: entries of the wrong shape are left out.
    const UserDefaults store(storeDomain());
    for (const QVariant& value : store.arrayForKey(kRecentDocuments)) {
        const QVariantMap entry = value.toMap();
        const QVariant page = entry.value(kPageIndex);
        const QVariant alias = entry.value(kAlias);
        if (alias.typeId() != QMetaType::QByteArray || alias.toByteArray().isEmpty())
            continue;
        const int type = page.typeId();
        // A page stored as text or as a real number drops its entry, although QVariant could
        // convert it.
        const bool integer = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt
            || type == QMetaType::ULongLong;
        if (!integer || page.toLongLong() < 0)
            continue;
        recentDocuments_.push_back({page.toLongLong(), alias.toByteArray(), nullptr});
        // Only accepted entries count towards the limit.
        if (recentDocuments_.size() == kMaximumRecentDocuments)
            break;
    }
}

// The pointer leads into recentDocuments_, so it is good only until the next
// addRecentDocumentForURL().
const HVSharedManager::RecentDocument* HVSharedManager::recentDocumentInfoAtURL(const QUrl& url) const
{
    if (!url.isLocalFile())
        return nullptr;
    const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
    for (const RecentDocument& entry : recentDocuments_) {
        if (!entry.alias)
            entry.alias = SKAlias::aliasWithData(entry.aliasData);
        // Linux file names are case-sensitive: the paths must be equal.
        if (entry.alias && entry.alias->fileURLNoUI().toLocalFile() == path)
            return &entry;
    }
    return nullptr;
}

void HVSharedManager::addRecentDocumentForURL(const QUrl& url, qint64 pageIndex)
{
    if (url.isEmpty())
        return;
    // The old entry goes before the new alias is made; the pointer difference is its index.
    if (const RecentDocument* old = recentDocumentInfoAtURL(url))
        recentDocuments_.erase(recentDocuments_.begin() + (old - recentDocuments_.data()));
    const SKAliasRef alias = SKAlias::aliasWithURL(url);
    if (!alias)
        return;
    recentDocuments_.insert(recentDocuments_.begin(), {pageIndex, alias->data(), alias});
    // The list is within the limit before the insertion, so dropping one entry is enough.
    if (recentDocuments_.size() > kMaximumRecentDocuments)
        recentDocuments_.pop_back();
}

qint64 HVSharedManager::pageIndexForRecentDocumentAtURL(const QUrl& url) const
{
    const RecentDocument* entry = recentDocumentInfoAtURL(url);
    return entry ? entry->pageIndex : -1;
}

bool HVSharedManager::handleApplicationWillTerminateNotification()
{
    // The order is kept, as the constructor takes the first entry as the newest. The alias data is
    // written even if it was never resolved.
    QVariantList entries;
    for (const RecentDocument& entry : recentDocuments_)
        entries.append(QVariantMap{{kPageIndex, entry.pageIndex}, {kAlias, entry.aliasData}});
    UserDefaults store(storeDomain());
    store.setArrayForKey(entries, kRecentDocuments);
    return store.synchronize();
}
