/*
 * Checks how drawn signatures are stored and how the sheet lists, draws, picks and deletes them.
 * Store points the shared storage directory at a temporary folder, so it has to exist before a
 * sheet is built or the store is used, and a second one alive at the same time would redirect the
 * first. Strokes go through appendSignature into a property list, and loadSignatures and newly
 * built sheets read them back from there. A sheet that is shown and then closed deletes itself;
 * one that is never shown is deleted by its test.
 */
#include "StylePanelsSupport.h"
#include "foundation/PropertyList.h"
#include "panels/HVSignatureController.h"
#include "panels/ZKColorWell.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QtEndian>

using namespace panels_test;

namespace {

// The midpoint makes each stroke three elements, a move and two lines, with the end point at index
// 2. From (0, 0) to (40, 20) the middle one is (10, 20) read as y and x, that is x 20, y 10.
QPainterPath stroke(QPointF from, QPointF to)
{
    QPainterPath path(from);
    path.lineTo((from + to) / 2);
    path.lineTo(to);
    return path;
}

// A store of its own for each test.
struct Store {
    Store() { HVSignatureStore::setStorageDirectory(dir.path()); }
    ~Store()
    {
        // The directory is reset before the member dir is destroyed, which removes the folder
        // after this body has run.
        HVSignatureStore::setStorageDirectory(QString());
        closeTopLevels();
    }
    QString path() const { return HVSignatureStore::savedSignaturePath(); }
    void add(int count)
    {
        // Each signature ends at a different x, 40 for the first and 41 for the second, so a test
        // can tell which one it was given. A failed assertion leaves only this method, not the
        // calling test.
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(HVSignatureStore::appendSignature(path(), {stroke({0, 0}, {40.0 + i, 20})}, 2, Qt::black));
    }
    QTemporaryDir dir;
};

struct Reports : HVSignatureControllerDelegate {
    void HVSignatureControllerDidSelectedSignature(HVSignatureController* c, const HVSignatureRef& s) override
    {
        events.append("picked");
        picked = s;
        // Dismissing from inside the callback means "closed" can only be recorded after "picked".
        if (dismissOnPick)
            c->dismissSheet();
    }
    void HVSignatureControllerWillCancelSignature(HVSignatureController*) override { events.append("cancel"); }
    void HVSignatureControllerDidClose(HVSignatureController*) override { events.append("closed"); }
    QStringList events;
    HVSignatureRef picked;
    bool dismissOnPick = true;
};

} // namespace

TEST(SignatureSheetTest, TheStoreRoundTripsStrokesWidthAndColour)
{
    Store store;
    const QVector<QPainterPath> strokes = {stroke({10, 10}, {80, 30}), stroke({20, 40}, {25, 5})};
    ASSERT_TRUE(HVSignatureStore::appendSignature(store.path(), strokes, 3, QColor::fromRgbF(1, 0.5f, 0)));
    const QVariantList root = PropertyListWithContentsOfFile(store.path()).toList();
    ASSERT_EQ(root.size(), 1);
    const QVariantMap entry = root[0].toMap();
    EXPECT_EQ(entry["LineWidth"].toLongLong(), 3);
    EXPECT_EQ(entry["Red"].toLongLong(), 255);
    // 0.5 * 255 is 127.5, stored as 128. The colour therefore reads back as 128 / 255, about
    // 0.502, and the check after loading compares with that and not with 0.5.
    EXPECT_EQ(entry["Green"].toLongLong(), 128);
    EXPECT_EQ(entry["Blue"].toLongLong(), 0);
    const QVariantList first = entry["Points"].toList()[0].toList();
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[0].toMap()["type"].toLongLong(), 0);
    EXPECT_EQ(first[1].toMap()["type"].toLongLong(), 1);
    // A point is two 8-byte doubles, x and then y, hence 16 bytes.
    EXPECT_EQ(first[1].toMap()["points"].toByteArray().size(), 16);

    const QList<HVSignatureRef> loaded = HVSignatureStore::loadSignatures(store.path());
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0]->lineWidth(), 3);
    EXPECT_NEAR(loaded[0]->strokeColor().greenF(), 128 / 255.0, 1e-4);
    ASSERT_EQ(loaded[0]->paths().size(), 2);
    EXPECT_EQ(loaded[0]->paths()[0], strokes[0]);
    // The image has this size whatever the drawing's extent. The device-independent size is
    // compared so that a high-density screen does not change the result.
    EXPECT_EQ(loaded[0]->image().deviceIndependentSize(), QSizeF(281, 119));
}

TEST(SignatureSheetTest, ATallSignatureIsScaledToTheImageHeightAndCentred)
{
    HVSignature tall;
    tall.setLineWidth(4);
    tall.paths() = {stroke({50, 0}, {50, 500})};
    const QImage image = HVSignatureStore::imageWithSignature(tall, QSizeF(281, 119), 1);
    // The bounds start inside out, so the first opaque pixel sets all four. If nothing is drawn,
    // top stays 119 and bottom -1, and both height checks fail.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    // The 500-unit stroke has to shrink to fill rows 0 to 118, with one row of tolerance at each
    // end. Columns run from 0 to 280, so the centre is 140.
    EXPECT_LE(top, 1);
    EXPECT_GE(bottom, 117);
    EXPECT_NEAR((left + right) / 2.0, 140, 2);
}

TEST(SignatureSheetTest, RowsHoldTwoSignaturesAndDeletingMovesTheOthersUp)
{
    Store store;
    store.add(3);
    {
        auto* sheet = new HVSignatureController;
        // Two signatures share a row, so three need two rows and leave the right-hand slot of row
        // 1 empty. That slot has index 1 * 2 + 1 = 3.
        EXPECT_EQ(sheet->numberOfRows(), 2);
        HVSignatureCell* last = sheet->cellAtRow(1);
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(last->subViews()[0]->isEnabled());
        EXPECT_FALSE(last->subViews()[1]->isEnabled());
        // Delete on the empty slot deletes nothing.
        EXPECT_FALSE(sheet->deleteSignatureWithIndex(3));
        delete sheet;
    }
    store.add(2);
    // A new sheet is built after the store has grown, and it has to list all 3 + 2 signatures
    // without a reload.
    auto* sheet = new HVSignatureController;
    ASSERT_EQ(sheet->tableDatas().size(), 5);
    const HVSignatureRef second = sheet->tableDatas()[1];
    EXPECT_TRUE(sheet->deleteSignatureWithIndex(0));
    sheet->reloadTableData();
    ASSERT_EQ(sheet->tableDatas().size(), 4);
    // What stood at index 1 is now at index 0. Paths are compared, not references, because the
    // list was reloaded in between.
    EXPECT_EQ(sheet->tableDatas()[0]->paths(), second->paths());
    // The file is read again to show that the deletion reached the disk and not just the sheet's
    // list.
    EXPECT_EQ(HVSignatureStore::loadSignatures(store.path()).size(), 4);
    delete sheet;
}

TEST(SignatureSheetTest, AnUnreadableStoreIsKeptAsideAndAbsurdEntriesAreSkipped)
{
    // Packs x and y as the store does, little-endian, so that a case can spoil one part of an
    // entry and leave the rest well formed.
    const auto point = [](double x, double y) {
        QByteArray data(16, 0);
        qToLittleEndian(x, data.data());
        qToLittleEndian(y, data.data() + 8);
        return data;
    };
    const auto element = [](qint64 type, const QByteArray& points) {
        return QVariantMap{{"type", type}, {"points", points}};
    };
    const auto entry = [](const QVariant& width, const QVariantList& elements) {
        return QVariantMap{{"LineWidth", width}, {"Red", 0}, {"Green", 0}, {"Blue", 0},
                           {"Points", QVariantList{QVariant(elements)}}};
    };
    const QVariantMap good = entry(2, {element(0, point(0, 0)), element(1, point(30, 30))});
    // The bytes are read back before the temporary folder goes away on return, so the caller gets
    // a self-contained copy.
    const auto asPlist = [](const QVariant& root) {
        QTemporaryDir dir;
        WritePropertyListToFile(root, dir.filePath("p"));
        QFile file(dir.filePath("p"));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    };
    QVariantList huge;
    // The remainder keeps the coordinates between 0 and 99, so they stay ordinary while the number
    // of elements grows.
    for (int i = 0; i < 20001; ++i)
        huge.append(element(1, point(i % 100, 1)));
    // readable counts the entries that survive. The good entry stands before the bad one in some
    // cases and after it in others, so loading has to carry on past a bad entry as well as keep
    // what came earlier.
    const struct {
        const char* name;
        QByteArray bytes;
        int readable; // signatures still read from it
    } cases[] = {
        {"not a property list", "garbage \x01\x02", 0},
        {"a dictionary at the root", asPlist(QVariantMap{{"a", 1}}), 0},
        {"a string as width", asPlist(QVariantList{good, entry(QString("2"), {element(0, point(0, 0))})}), 1},
        {"a negative width", asPlist(QVariantList{entry(-2, {element(0, point(0, 0))}), good}), 1},
        {"points of the wrong length", asPlist(QVariantList{entry(2, {element(1, QByteArray(12, 0))})}), 0},
        {"not a number as a coordinate", asPlist(QVariantList{entry(2, {element(0, point(qQNaN(), 0))}), good}), 1},
        {"a huge point list", asPlist(QVariantList{entry(2, huge)}), 0},
    };
    for (const auto& c : cases) {
        // Each case gets its own folder, so no kept-aside file or signature carries over to the
        // next.
        Store store;
        QFile file(store.path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        bool damaged = false;
        EXPECT_EQ(HVSignatureStore::loadSignatures(store.path(), &damaged).size(), c.readable) << c.name;
        EXPECT_TRUE(damaged) << c.name;
        // Appending to a damaged store has to succeed. It keeps the readable entries and adds the
        // new one, so a case with 1 readable entry ends with 2.
        ASSERT_TRUE(HVSignatureStore::appendSignature(store.path(), {stroke({0, 0}, {9, 9})}, 1, Qt::red)) << c.name;
        // The old bytes are kept under another name beside it; the new store reads whole.
        QFile aside(HVSignatureStore::lastKeptAsidePath());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(aside.readAll(), c.bytes) << c.name;
        EXPECT_EQ(QFileInfo(aside).dir(), QDir(store.dir.path()));
        // Set to true first, so the check below passes only if loading clears the flag itself.
        damaged = true;
        EXPECT_EQ(HVSignatureStore::loadSignatures(store.path(), &damaged).size(), c.readable + 1) << c.name;
        EXPECT_FALSE(damaged) << c.name;
    }
}

TEST(SignatureSheetTest, AFailedWriteIsReported)
{
    Store store;
    // A store whose folder cannot be made: a file stands where it would go.
    const QString blocker = fixtures::writeFile(store.dir.path(), "blocker", "x");
    HVSignatureStore::setStorageDirectory(blocker + "/signatures");
    QString error;
    EXPECT_FALSE(HVSignatureStore::appendSignature(HVSignatureStore::savedSignaturePath(), {stroke({0, 0}, {5, 5})}, 1,
                                                   Qt::red, &error));
    EXPECT_FALSE(error.isEmpty());
    auto* sheet = new HVSignatureController;
    sheet->sigCreater()->setCachedPaths({stroke({0, 0}, {5, 5})});
    sheet->saveSignatureAction();
    // The message box has to be shown without blocking, or saveSignatureAction would not return to
    // this check.
    EXPECT_NE(shownTopLevel<QMessageBox>(), nullptr);
    EXPECT_EQ(sheet->sigCreater()->cachedPaths().size(), 1) << "the drawing stays for another try";
    delete sheet;
}

TEST(SignatureSheetTest, TheCanvasKeepsDragsNotClicks)
{
    HVSignatureCreater canvas;
    canvas.resize(300, 150);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    QTest::mouseClick(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(canvas.cachedPaths().isEmpty());
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(20, 100));
    // Built by hand to state what a drag sends: no button changes during the move, while the left
    // one is held.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 90), canvas.mapToGlobal(QPointF(60, 90)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &move);
    QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(60, 90));
    ASSERT_EQ(canvas.cachedPaths().size(), 1);
    const QPainterPath& path = canvas.cachedPaths()[0];
    // The press gives the move element and the drag the line. The release at the same position
    // must add no third element.
    ASSERT_EQ(path.elementCount(), 2);
    EXPECT_TRUE(path.elementAt(0).isMoveTo());
    EXPECT_TRUE(path.elementAt(1).isLineTo());
    // Widget y grows downwards and stored y upwards: on a canvas 150 high, a press at y 100 is
    // kept as 50.
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(20, canvas.height() - 100)) << "y up from the canvas's lower left";
}

TEST(SignatureSheetTest, CancelAndPickReachTheDelegateInOrder)
{
    Store store;
    store.add(2);
    for (const bool pick : {false, true}) {
        // Declared before the sheet is made, so it is still there when the sheet reports that it
        // has closed.
        Reports reports;
        auto* sheet = new HVSignatureController;
        sheet->setHvDelegate(&reports);
        QPointer<HVSignatureController> alive(sheet);
        sheet->showSignatureFromWindow(nullptr);
        ASSERT_TRUE(sheet->isVisible());
        if (pick)
            click(sheet->cellAtRow(0)->subViews()[1]);
        else
            click(sheet->cancelButton());
        // Runs the event loop so that the closed sheet's deferred deletion takes place before the
        // pointer is checked.
        QTest::qWait(20);
        EXPECT_EQ(reports.events, pick ? QStringList({"picked", "closed"}) : QStringList({"cancel", "closed"}));
        EXPECT_TRUE(alive.isNull()) << "the sheet deletes itself";
        if (pick) {
            // The button at index 1 is the second signature, whose stroke ends at x = 40 + 1.
            EXPECT_EQ(reports.picked->paths()[0].elementAt(2).x, 41);
        }
    }
}

TEST(SignatureSheetTest, SavingADrawingAddsItToTheList)
{
    Store store;
    auto* sheet = new HVSignatureController;
    EXPECT_EQ(sheet->tab_view()->currentIndex(), 1) << "an empty store opens on the canvas";
    sheet->saveSignatureAction();
    // The size is 0 for a missing file as well as for an empty one, so either passes.
    EXPECT_TRUE(QFileInfo(store.path()).size() == 0) << "an empty canvas saves nothing";
    sheet->slider()->setValue(5);
    sheet->cw()->setColor(Qt::blue);
    // The signal is emitted by hand after setColor, in place of a user's pick in the well.
    emit sheet->cw()->action();
    sheet->sigCreater()->setCachedPaths({stroke({0, 0}, {50, 20})});
    EXPECT_EQ(sheet->sigCreater()->lineWidth(), 5);
    sheet->saveSignatureAction();
    // A successful save empties the canvas and returns to the list, whereas a failed one keeps the
    // drawing.
    EXPECT_TRUE(sheet->sigCreater()->cachedPaths().isEmpty());
    EXPECT_EQ(sheet->tab_view()->currentIndex(), 0);
    ASSERT_EQ(sheet->tableDatas().size(), 1);
    EXPECT_EQ(sheet->tableDatas()[0]->lineWidth(), 5);
    EXPECT_EQ(sheet->tableDatas()[0]->strokeColor(), QColor(Qt::blue));
    delete sheet;
}
