#pragma once
// A document view of a test PDF, shown at a size and scale, for tests that drive it with
// synthesized input.

#include "platform/pdf/PDFDocument.h"

#include <QTest>
#include <gtest/gtest.h>

namespace fixtures {

template <class View>
struct ShownView {
    explicit ShownView(const QByteArray& data, QSize size = {700, 900}, double scale = 1)
    {
        doc = PDFDocument::openData(data);
        view.resize(size);
        view.setDocument(doc);
        view.setScaleFactor(scale);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    PDFDocumentRef doc;
    View view;
};

} // namespace fixtures
