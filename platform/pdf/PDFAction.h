/*
 * Represents the effect of a link or outline item as small data holders behind one abstract base,
 * passed around as shared PDFActionRef pointers. Nothing here carries an action out: a receiver
 * asks type() which kind it holds, then reads the payload from the matching subclass.
 */
#pragma once
// What activating a link or an outline item does.

#include "PDFDestination.h"

#include <QString>
#include <QUrl>

class PDFAction {
public:
    // Being virtual, it lets a subclass be deleted through a PDFAction pointer with its members,
    // such as a QUrl, destroyed too.
    virtual ~PDFAction() = default;
    // The action's PDF type name: "GoTo", "URI", "GoToR" or "Named".
    virtual QString type() const = 0;
};
using PDFActionRef = std::shared_ptr<PDFAction>;

class PDFActionGoTo : public PDFAction {
public:
    explicit PDFActionGoTo(PDFDestination destination) : destination_(std::move(destination)) {}
    QString type() const override { return QStringLiteral("GoTo"); }
    PDFDestination destination() const { return destination_; }
    void setDestination(const PDFDestination& destination) { destination_ = destination; }

private:
    PDFDestination destination_;
};

class PDFActionURL : public PDFAction {
public:
    explicit PDFActionURL(QUrl url) : url_(std::move(url)) {}
    QString type() const override { return QStringLiteral("URI"); }
    // Returns a copy, so editing it leaves the action as it was until setURL() is called.
    QUrl URL() const { return url_; }
    void setURL(const QUrl& url) { url_ = url; }

private:
    QUrl url_;
};

// A go-to into another file: a page index there, a point on that page, and the file.
class PDFActionRemoteGoTo : public PDFAction {
public:
    PDFActionRemoteGoTo(int pageIndex, const QPointF& point, QUrl url)
        : pageIndex_(pageIndex), point_(point), url_(std::move(url)) {}
    QString type() const override { return QStringLiteral("GoToR"); }
    int pageIndex() const { return pageIndex_; }
    QPointF point() const { return point_; }
    QUrl URL() const { return url_; }

private:
    int pageIndex_;
    QPointF point_;
    QUrl url_;
};

// Values count up from 0, so kPDFActionNamedZoomOut is 11; inserting a name in the middle
// renumbers those after it.
enum PDFActionNamedName {
    kPDFActionNamedNone = 0,
    kPDFActionNamedNextPage,
    kPDFActionNamedPreviousPage,
    kPDFActionNamedFirstPage,
    kPDFActionNamedLastPage,
    kPDFActionNamedGoBack,
    kPDFActionNamedGoForward,
    kPDFActionNamedGoToPage,
    kPDFActionNamedFind,
    kPDFActionNamedPrint,
    kPDFActionNamedZoomIn,
    kPDFActionNamedZoomOut,
};

// type() is "Named" whatever the command, so callers need name() to tell commands apart.
class PDFActionNamed : public PDFAction {
public:
    explicit PDFActionNamed(PDFActionNamedName name) : name_(name) {}
    QString type() const override { return QStringLiteral("Named"); }
    PDFActionNamedName name() const { return name_; }

private:
    PDFActionNamedName name_;
};
