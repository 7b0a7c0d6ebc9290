#pragma once
// A sidebar beside a document view of a test PDF, with an undo manager, shown in one
// window; the document can be saved and read back with qpdf and mutool.

#include "model/SKPDFDocument.h"
#include "panels/HVQVLeftViewController.h"
#include "pdfview/HVPDFView.h"
#include "platform/Beep.h"
#include "platform/UndoManager.h"
#include "tests/support/PdfFixtures.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace fixtures {

// The output of a command, empty when it cannot run.
inline QString commandOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A page of a written file as qpdf reads it: its text (the "Page N" lines) and rotation.
struct WrittenPage {
    QString text;
    int rotation = 0;
    bool operator==(const WrittenPage&) const = default;
};
inline void PrintTo(const WrittenPage& page, std::ostream* os) { *os << page.text.toStdString() << " @" << page.rotation; }

class SidebarFixture : public ::testing::Test {
public:
    void open(const QByteArray& pdf, QSize size = {900, 700})
    {
        document = PDFDocument::openData(pdf);
        ASSERT_TRUE(document);
        undo.setGroupsByEvent(false);
        window.resize(size);
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        sidebar = new HVQVLeftViewController(&window);
        sidebar->setFixedWidth(240);
        view = new HVPDFView(&window);
        layout->addWidget(sidebar);
        layout->addWidget(view, 1);
        view->setDocument(document);
        view->setUndoManager(&undo);
        sidebar->setPdfView(view);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        sidebar->loadData();
    }
    // Shows another document in a new sidebar and view.
    void reopen(const QByteArray& pdf)
    {
        window.close();
        delete sidebar;
        delete view;
        delete window.layout();
        undo.removeAllActions();
        open(pdf);
    }
    void SetUp() override { previousBeep = Beep::setHandler([this] { ++beeps; }); }
    void TearDown() override { Beep::setHandler(previousBeep); }

    // One undo step.
    template <class F>
    void step(F&& change)
    {
        undo.beginUndoGrouping();
        change();
        undo.endUndoGrouping();
    }

    // Saves the document and answers each page's text and rotation as qpdf and mutool read
    // them; empty when the tools are missing.
    std::vector<WrittenPage> writtenPages()
    {
        const QString path = dir.filePath(QStringLiteral("saved-%1.pdf").arg(++saves));
        EXPECT_TRUE(document->writeToFile(path));
        const QJsonObject json =
            QJsonDocument::fromJson(commandOutput(QStringLiteral("qpdf"), {QStringLiteral("--json=1"),
                                                                            QStringLiteral("--json-key=pages"),
                                                                            QStringLiteral("--json-key=objects"), path})
                                        .toUtf8())
                .object();
        const QJsonObject objects = json.value(QStringLiteral("objects")).toObject();
        std::vector<WrittenPage> pages;
        const QJsonArray list = json.value(QStringLiteral("pages")).toArray();
        for (int i = 0; i < list.size(); ++i) {
            const QString text = commandOutput(QStringLiteral("mutool"),
                                               {QStringLiteral("draw"), QStringLiteral("-F"), QStringLiteral("txt"), path,
                                                QString::number(i + 1)})
                                     .simplified();
            const QString object = list[i].toObject().value(QStringLiteral("object")).toString();
            pages.push_back({text, objects.value(object).toObject().value(QStringLiteral("/Rotate")).toInt()});
        }
        return pages;
    }
    static std::vector<WrittenPage> pagesOf(std::initializer_list<std::pair<int, int>> numbersAndRotations)
    {
        std::vector<WrittenPage> pages;
        for (auto [number, rotation] : numbersAndRotations)
            pages.push_back({QStringLiteral("Page %1").arg(number), rotation});
        return pages;
    }
    // The labels of the thumbnail rows in order, as the pages' own first lines read them.
    QStringList pageTexts() const
    {
        QStringList texts;
        for (int i = 0; i < document->pageCount(); ++i)
            texts << document->page(i)->string().simplified();
        return texts;
    }

    QTemporaryDir dir;
    PDFDocumentRef document;
    UndoManager undo;
    QWidget window;
    HVQVLeftViewController* sidebar = nullptr;
    HVPDFView* view = nullptr;
    int beeps = 0;
    int saves = 0;
    std::function<void()> previousBeep;
};

} // namespace fixtures
