// Lists of object ids in DWG records: a count, then one reference per entry. File records
// carry only the entries that are still there and drop null references; every other filer
// carries the list exactly, position by position.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/ids/object_id.h"

// A file's list grows by at most this many entries at a time while it is read.
inline constexpr std::size_t kQvIdListReadStep = 65535;

// Reads the count (qvDwgReadIdCount) and that many references with read (a member of the
// filer). From a file the list grows in steps as references arrive, so a count larger than the
// record holds ends with 83 when the references run out, never with a list sized by the count.
template <class Read>
std::vector<QvDbObjectId> qvReadDwgIdList(QvDbDwgFiler* filer, Read read) {
  const std::int32_t count = qvDwgReadIdCount(filer);
  std::vector<QvDbObjectId> ids;
  if (filer->filerKind() != kQvFileFiler) {
    ids.resize(std::size_t(count));
    for (QvDbObjectId& id : ids) id = (filer->*read)();
    return ids;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    if (ids.size() == ids.capacity())
      ids.reserve(ids.size() + std::min<std::size_t>(kQvIdListReadStep, std::size_t(count - i)));
    const QvDbObjectId id = (filer->*read)();
    if (!id.isNull()) ids.push_back(id);
  }
  return ids;
}

// Writes ids with write: to a file the entries that are neither null nor erased, then their
// count (a file keeps references apart, so the reader meets the count first); to any other
// filer the count of all entries, then every entry.
template <class Write>
void qvWriteDwgIdList(QvDbDwgFiler* filer, const std::vector<QvDbObjectId>& ids, Write write) {
  if (filer->filerKind() != kQvFileFiler) {
    filer->writeInt32(std::int32_t(ids.size()));
    for (QvDbObjectId id : ids) (filer->*write)(id);
    return;
  }
  std::int32_t written = 0;
  for (QvDbObjectId id : ids) {
    if (id.isErased()) continue;
    (filer->*write)(id);
    ++written;
  }
  filer->writeInt32(written);
}
