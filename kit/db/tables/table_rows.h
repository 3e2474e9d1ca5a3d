// Helpers for the table data's row lists: the group a row names, and the blocks the table data
// files its formats in ("..._BEGIN" under one group, the block's groups, "..._END" under another).
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_codecs.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/tables/table_cell.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

// The DXF group of the row named member (5 when the list has none).
template <class Impl>
int qvTableRowGroup(const QvFieldRows<Impl>& rows, const char* member) {
  // Asked per group read, so rows of another first letter are passed over without a compare.
  for (const QvFieldRow<Impl>& row : rows.rows())
    if (row.member[0] == member[0] && std::strcmp(row.member, member) == 0) return row.dxf;
  qvRaise(eQvInvalidInput);
}

// Whether the next group is the block's begin marker: a group other than the "begin" row's is
// left for the caller; a begin group with another text is taken and answers false.
template <class Impl>
bool qvEnterTableBlock(const QvFieldRows<Impl>& rows, QvDbDxfFiler* filer, const char16_t* marker) {
  if (filer->atSubclassDataEnd()) return false;
  if (filer->nextGroupCode() != qvTableRowGroup(rows, "begin")) {
    filer->pushBackItem();
    return false;
  }
  return filer->readStringValue() == marker;
}

// The block's groups in any order up to its "end" row's group (read and dropped) or the end of
// the subclass data; groups no row takes are passed over. Given an end marker, only an end
// group with that text ends the block (others are passed over).
template <class Impl>
void qvReadTableBlock(const QvFieldRows<Impl>& rows, Impl& block, QvDbDxfFiler* filer,
                      const char16_t* endMarker = nullptr) {
  const int end = qvTableRowGroup(rows, "end");
  QvFieldContext<Impl> context{block, nullptr, false};
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == end) {
      const QvString text = filer->readStringValue();
      if (endMarker == nullptr || text == endMarker) return;
      continue;
    }
    if (!rows.readDxf(context, filer, code)) qvSkipDxfGroup(filer);
  }
}

template <class Impl>
void qvWriteTableBlock(const QvFieldRows<Impl>& rows, Impl& block, QvDbDxfFiler* filer) {
  const QvFieldContext<Impl> context{block, nullptr, false};
  rows.writeDxf(context, filer);
}

// A row writing a marker text under its group.
template <const char16_t* text, class Impl>
void qvWriteTableMarker(const QvFieldContext<Impl>&, QvDbDxfFiler* filer, int group) {
  filer->writeString(group, QvString(text));
}
// A row taking a group and dropping its text.
template <class Impl>
bool qvDropTableGroup(QvFieldContext<Impl>&, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  filer->readStringValue();
  return true;
}

// A count read from a DWG record; one beyond the units the record has left is damage (83)
// and sizes nothing.
inline std::int32_t qvReadTableDwgCount(QvDbDwgFiler* filer) { return std::int32_t(qvReadDwgTableCount(filer)); }

// Room in entries for count more read from a DWG record, so that the entries read are not
// copied as the vector grows; at most 1,024 ahead, as a count is checked only against the
// units the record has left.
template <class Entry>
void qvReserveTableEntries(std::vector<Entry>& entries, std::int32_t count) {
  constexpr std::int32_t kMostAhead = 1024;
  entries.reserve(entries.size() + std::size_t(std::clamp(count, std::int32_t(0), kMostAhead)));
}

// The entry at of an array a DXF count announced: entries are made as their groups come, and
// one at or past the count fails with 28 (a count sizes nothing before its entries come).
template <class Entry>
Entry& qvTableEntryWithin(std::vector<Entry>& entries, std::size_t at, std::size_t announced) {
  if (at >= announced) throw QvError_InvalidIndex();
  if (at >= entries.size()) entries.resize(at + 1);
  return entries[at];
}
