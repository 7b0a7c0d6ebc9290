#pragma once
// A delegate of the PDF view that logs every report as a line of text: "add 1",
// "remove 2", "change", "select 1", "set", "pages".

#include "pdfview/HVPDFView.h"

#include <QStringList>
#include <utility>

struct LoggingDelegate : HVPDFViewDelegate {
    QStringList log;
    void HVPDFViewDidSelectAnnotationsWhoSelect(HVPDFView*, const HVAnnotationList& list, HVWhoSelect) override
    {
        log << QString("select %1").arg(list.size());
    }
    void HVPDFViewDidAddAnnotations(HVPDFView*, const HVAnnotationList& list) override
    {
        log << QString("add %1").arg(list.size());
    }
    void HVPDFViewDidRemoveAnnotations(HVPDFView*, const HVAnnotationList& list) override
    {
        log << QString("remove %1").arg(list.size());
    }
    void HVPDFViewDidChangeAnnotations(HVPDFView*, const HVAnnotationList&) override { log << "change"; }
    void HVPDFViewDidSetAnnotations(HVPDFView*, const HVAnnotationList&) override { log << "set"; }
    void HVPDFViewDidChangePages(HVPDFView*) override { log << "pages"; }
    QStringList take() { return std::exchange(log, {}); }
};
