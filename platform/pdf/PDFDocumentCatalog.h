#pragma once
// What a document's catalog says about its initial view, its language and its page
// labels, read as the file stores it (PDFDocumentCatalog.cpp).

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

class PDFDocument;

struct PDFCatalogSettings {
    bool hasCatalog = false;
    QString pageLayout;            // the /PageLayout name, empty without one
    QString viewArea;              // /ViewerPreferences /ViewArea, empty without one
    std::optional<bool> fitWindow; // /ViewerPreferences /FitWindow
    QString language;              // /Lang
};
PDFCatalogSettings PDFCatalogSettingsOfDocument(const PDFDocument& document);

// One (start index, label dictionary) pair of the /PageLabels number tree. `valid` is
// false for a pair whose key is no integer or whose value is no dictionary.
struct PDFPageLabelEntry {
    bool valid = false;
    qint64 startIndex = 0;
    QByteArray style;                  // /S, empty without one
    QString prefix;                    // /P
    std::optional<qint64> firstNumber; // /St
};
// The pairs of the whole number tree (its /Nums and those of its /Kids, depth first),
// in the tree's order; nothing when the catalog has no /PageLabels dictionary.
std::optional<std::vector<PDFPageLabelEntry>> PDFPageLabelEntriesOfDocument(const PDFDocument& document);
