/*
 * Searches the pairs linearly and maps one step: with 1 to 2 and 2 to 3, 1 gives 2.
 */
#include "kit/db/core/filers/undo_xlate_filer.h"

void QvDbUndoXlateFiler::addPair(QvDbObjectId from, QvDbObjectId to) {
  for (const auto& pair : pairs_)
    if (pair.first == from) return;
  pairs_.emplace_back(from, to);
}

QvDbObjectId QvDbUndoXlateFiler::mapped(QvDbObjectId id) const {
  for (const auto& pair : pairs_)
    if (pair.first == id) return pair.second;
  return id;
}
