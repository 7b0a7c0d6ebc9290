#pragma once

#include <QList>

#include <algorithm>

namespace ArrayExtensions {

// The sorted indexes in array of those objects that it contains (each at the first index
// where an equal object is found).
template <typename T>
QList<qsizetype> indexSetOfObjects(const QList<T>& array, const QList<T>& objects)
{
    QList<qsizetype> indexes;
    for (const T& object : objects) {
        const qsizetype index = array.indexOf(object);
        if (index >= 0 && !indexes.contains(index))
            indexes.append(index);
    }
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

} // namespace ArrayExtensions
