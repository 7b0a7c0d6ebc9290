#pragma once

#include <QItemSelectionModel>
#include <algorithm>

// The rows holding a selected cell, ascending, each once.
inline QList<int> selectedRows(const QItemSelectionModel* selection)
{
    QList<int> rows;
    if (!selection)
        return rows;
    for (const QModelIndex& index : selection->selectedIndexes())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}
