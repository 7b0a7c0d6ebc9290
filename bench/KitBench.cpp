// The kit's view-based list filled with many rows, as the search pane fills it with hits:
// the time from handing over the items to the laid-out list, and the cell views it made.
#include "uikit/ZBTableDataDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

void FillRows_DataSource(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QTableView table;
    table.resize(300, 800);
    table.show();
    int made = 0;
    auto source = ZBTableDataDelegate::initWithViewBasedTableViewCellIdentifierConfigureViewBlockCellHeightBlockDidSelectBlock(
        &table, "",
        [&made](int, const QVariant& item, int) {
            ++made;
            return new QLabel(item.toString());
        },
        [](int row, const QVariant&) { return row % 3 ? 20.0 : 34.0; }, [](const QVariantList&) {});
    QVariantList items;
    for (int i = 0; i < rows; ++i)
        items << QStringLiteral("Hit %1 on page %2").arg(i).arg(i / 7 + 1);
    for (auto _ : state) {
        made = 0;
        source->handleTableViewData(items);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["cellViews"] = made;
    state.counters["height"] = table.verticalHeader()->length();
}

} // namespace

BENCHMARK(FillRows_DataSource)->Arg(2000)->Arg(16000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
