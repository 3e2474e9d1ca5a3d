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

// What a file's list does when its count is larger than the references its record holds:
// the read ends with 83 when they run out, or the list keeps those there. The second is for
// lists that end their record's references.
enum class QvIdListShortfall { kRefuse, kKeepPresent };

// The ids of the references left in a file record, the first count of them, null ones dropped.
inline std::vector<QvDbObjectId> qvReadPresentIds(QvDbDwgFiler* filer, std::int32_t count) {
  std::vector<QvDbFiledReference> left;
  filer->readReferencesLeft(left);
  std::vector<QvDbObjectId> ids;
  for (std::size_t i = 0; i < left.size() && i < std::size_t(count); ++i)
    if (!left[i].id.isNull()) ids.push_back(left[i].id);
  return ids;
}

// Reads the count (qvDwgReadIdCount) and that many references with read (a member of the
// filer). From a file the list grows in steps as references arrive, so a count larger than the
// record holds never sizes the list: it ends with 83 when the references run out, or, by
// shortfall, keeps the references there (any kind, as the record's handle stream holds them).
template <class Read>
std::vector<QvDbObjectId> qvReadDwgIdList(QvDbDwgFiler* filer, Read read,
                                          QvIdListShortfall shortfall = QvIdListShortfall::kRefuse) {
  const std::int32_t count = qvDwgReadIdCount(filer);
  std::vector<QvDbObjectId> ids;
  if (filer->filerKind() != kQvFileFiler) {
    ids.resize(std::size_t(count));
    for (QvDbObjectId& id : ids) id = (filer->*read)();
    return ids;
  }
  if (shortfall == QvIdListShortfall::kKeepPresent) return qvReadPresentIds(filer, count);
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
