// The data a table keeps in its round-trip xrecord when written in a version before 2010: a
// 2008 section (a copy of the content, the table geometry, the break settings) and a pre-2007
// section (the row counts it was written with, the data formats of the title, header and
// data rows, and a data table of each cell's text check value, override flags, extra value and
// value). A load reads every section into a scratch copy first and takes it over only when all
// of them read whole, so a damaged xrecord changes nothing. A save writes the sections a table
// lacks; sections its file gave it are written back as they came.
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/objects/styles/recompose_list.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/tables/data_table.h"
#include "kit/db/tables/table.h"
#include "kit/db/text/mtext_code_pages.h"
#include "kit/db/tables/table_geometry.h"
#include "kit/rx/error.h"
#include "kit/rx/stream_buf.h"

namespace {

const char16_t k2008Key[] = u"ACAD_ROUNDTRIP_2008_TABLE_ENTITY";
const char16_t kPre2007Key[] = u"ACAD_ROUNDTRIP_PRE2007_TABLE";
constinit const QvProgramText kCellDataKey = QV_PROGRAM_TEXT("ACAD_ROUNDTRIP_PRE2007_TABLECELL");
constexpr int kMarker = 102;
// The flags compared are the low 18 bits.
constexpr std::uint32_t kLowFlagBits = 0x3FFFF;

// What the sections give, taken over by the table once all of them read.
struct Restored {
  bool has2008 = false;
  QvDbObjectId contentId;
  QvDbObjectId geometryId;
  std::int32_t hasBreakData = 0;
  QvDbTableBreakData breakData;
  std::vector<QvDbObjectId> breakIds;
  QvDbTableImpl::RowFormat formats[3];
  // The pre-2007 section's row and column counts (-1 when it gives none) and its cell data.
  std::int64_t savedRows = -1;
  std::int64_t savedColumns = -1;
  QvDbObjectId cellDataId;
};

// One cell's saved values: its text's check value, override flags, extra value and value.
struct SavedCell {
  double checksum = 0.0;
  std::uint32_t flags = 0;
  std::int32_t extra = 0;
  QvKeptCellValue value;
  bool held = true;  // false: the cell is left as it is
};

// Items of one section, from a position up to the next marker.
class Section {
 public:
  Section(const QvRoundTripItems& items, std::size_t from, QvDbDatabase* database)
      : items_(items), at_(from), end_(items.nextMarker(from)), database_(database) {}

  bool atEnd() const { return at_ >= end_; }
  std::size_t left() const { return end_ - at_; }
  const QvResBuf& peek() const { return *items_.at(at_); }
  const QvResBuf& next() { return *items_.at(at_++); }
  // The next item, which must have code.
  const QvResBuf& take(int code) {
    if (atEnd() || peek().typeCode() != code) qvRaise(eQvInvalidResBuf);
    return next();
  }
  // A count of entries of `size` items each that the section still holds.
  std::size_t count(int code, std::size_t size) { return checked(take(code).getInt32(), size); }
  // n as a count of entries of `size` items each that the section still holds.
  std::size_t checked(std::int32_t n, std::size_t size) const {
    if (n < 0 || std::size_t(n) > left() / size) qvRaise(eQvInvalidResBuf);
    return std::size_t(n);
  }
  QvDbObjectId id(const QvResBuf& item) const { return item.getObjectId(database_); }
  std::size_t position() const { return at_; }

 private:
  const QvRoundTripItems& items_;
  std::size_t at_;
  std::size_t end_;
  QvDbDatabase* database_;
};

// n row ranges (a point, the first and the last row).
void readRowRanges(Section& in, std::size_t n, std::vector<QvTableRowRange>& ranges) {
  for (std::size_t i = 0; i < n; ++i) {
    QvTableRowRange range;
    range.position = in.take(10).getPoint3d();
    range.firstRow = in.take(90).getInt32();
    range.lastRow = in.take(90).getInt32();
    ranges.push_back(range);
  }
}

void read2008(Section& in, Restored& out) {
  out.has2008 = true;
  int breakIntegers = 0;
  while (!in.atEnd()) {
    const QvResBuf& item = in.next();
    switch (item.typeCode()) {
      case 360: out.contentId = in.id(item); break;
      case 361: out.geometryId = in.id(item); break;
      case 70: out.hasBreakData = item.getInt32() == 2 ? 0 : item.getInt32(); break;
      case 40: {
        out.breakData.spacing = item.getDouble();
        if (in.atEnd() || in.peek().typeCode() != 90) break;
        out.breakData.lastValues[0] = in.next().getInt32();
        out.breakData.lastValues[1] = in.take(90).getInt32();
        const std::size_t n = in.count(90, 3);
        for (std::size_t i = 0; i < n; ++i) {
          QvTableBreakHeight height;
          height.position = in.take(10).getPoint3d();
          height.height = in.take(40).getDouble();
          height.flags = in.take(90).getInt32();
          out.breakData.breakHeights.push_back(height);
        }
        break;
      }
      case 90:
        if (out.hasBreakData == 0) {
          // The item is the count of the row ranges that follow.
          readRowRanges(in, in.checked(item.getInt32(), 3), out.breakData.rowRanges);
        } else if (breakIntegers == 0) {
          out.breakData.flags = item.getInt32();
          ++breakIntegers;
        } else if (breakIntegers == 1) {
          // The row ranges' count follows at once, or after the spacing and the heights.
          out.breakData.secondValue = item.getInt32();
          ++breakIntegers;
          if (!in.atEnd() && in.peek().typeCode() == 90) {
            ++breakIntegers;
            readRowRanges(in, in.count(90, 3), out.breakData.rowRanges);
          }
        } else if (breakIntegers == 2) {
          ++breakIntegers;
          readRowRanges(in, in.checked(item.getInt32(), 3), out.breakData.rowRanges);
        }
        break;
      case 330: out.breakIds.push_back(in.id(item)); break;
      default: break;
    }
  }
}

// The cell data's id after its marker: the next item when it is a 360.
void readCellDataId(Section& in, Restored& out) {
  if (!in.atEnd() && in.peek().typeCode() == 360) out.cellDataId = in.id(in.next());
}

void readPre2007(Section& in, Restored& out) {
  std::int32_t pendingType = 0, pendingUnit = 0;
  int seen91 = 0, seen92 = 0;
  bool seen90 = false;
  auto give = [&](int slot, const QvString& format) {
    out.formats[slot] = {true, pendingType, pendingUnit, format};
  };
  while (!in.atEnd()) {
    const QvResBuf& item = in.next();
    switch (item.typeCode()) {
      case 90:
        if (!seen90) out.savedRows = item.getInt32();
        seen90 = true;
        break;
      case 91:
        if (seen91 == 0) out.savedColumns = item.getInt32();
        if (seen91++ == 1) give(1, QvString());
        break;
      case 92:
        if (seen92++ == 1) give(2, QvString());
        else pendingType = item.getInt32();
        break;
      case 94: case 96: pendingType = item.getInt32(); break;
      case 93: case 95: case 97: pendingUnit = item.getInt32(); break;
      case 1: give(0, item.getString()); break;
      case 2:
        if (item.getString() != QvString(kCellDataKey)) give(1, item.getString());
        else readCellDataId(in, out);
        break;
      case 3: give(2, item.getString()); break;
      default: break;
    }
  }
}

constexpr std::uint32_t kCellDataColumns = 4;

// Reads a kept value an item at a time, as QvValue::readResBufChain reads a chain of them: an
// item the value refuses ends the reading, its error kept for the cell.
class KeptValueReading {
 public:
  explicit KeptValueReading(QvDbDatabase* database) : database_(database) {}

  void take(const QvResBuf& item) {
    if (kept_.failure) return;
    if (!kept_.value) kept_.value = qvNewValue();
    try {
      kept_.value->readResBufItem(item, announced_, database_);
    } catch (...) {
      kept_.failure = std::current_exception();
    }
  }

  QvKeptCellValue finish() {
    if (kept_.value && !kept_.failure) kept_.value->finishResBufChain();
    return std::move(kept_);
  }

 private:
  QvDbDatabase* database_;
  std::int32_t announced_ = -1;
  QvKeptCellValue kept_;
};

// The value kept in xrecord's items, each read into item where it is stored: an item that
// does not read raises here, as the xrecord's chain of them would.
QvKeptCellValue keptValueOf(const QvDbXrecord& xrecord, QvResBuf& item, QvDbDatabase* database) {
  KeptValueReading reading(database);
  for (const QvDbXrecordIteratorPtr items = xrecord.newIterator(); !items->atEnd(); items->next()) {
    items->currentInto(item);
    reading.take(item);
  }
  return reading.finish();
}

// The saved values of count cells in the data table of id, object ids looked up in database;
// none when the table is of another shape. An object there of another class is damage (29); a
// cell whose value's xrecord does not open is left as it is.
std::vector<SavedCell> savedCells(QvDbObjectId id, std::size_t count, QvDbDatabase* database) {
  const QvDbObjectPtr opened = id.safeOpenObject(kQvDbForRead);
  const QvSmartPtr<QvDbDataTable> table = QvSmartPtr<QvDbDataTable>::cast(opened.get());
  if (!table) qvRaise(eQvNotThatKindOfClass);
  if (table->columnCount() != kCellDataColumns || table->rowCount() != count) return {};
  std::vector<SavedCell> cells(count);
  // One buffer holds each item of every cell's value in turn.
  const QvResBufPtr item = QvResBuf::create(kQvResBufNone);
  for (std::uint32_t row = 0; row < count; ++row) {
    QvDbDataCellPtr items[kCellDataColumns];
    for (std::uint32_t column = 0; column < kCellDataColumns; ++column) {
      items[column] = table->cell(row, column);
      // A column shorter than the others: a data table of another shape.
      if (!items[column]) return {};
    }
    SavedCell& cell = cells[row];
    cell.checksum = items[0]->realValue();
    cell.flags = std::uint32_t(items[1]->int32Value());
    cell.extra = items[2]->int32Value();
    QvDbObjectPtr record;
    const QvDbObjectId valueId = items[3]->objectIdValue();
    if (valueId.isNull() || valueId.openObjectWithResult(record, kQvDbForRead) != eQvOk || !record) {
      cell.held = false;
      continue;
    }
    const QvSmartPtr<QvDbXrecord> xrecord = QvSmartPtr<QvDbXrecord>::cast(record.get());
    if (!xrecord) qvRaise(eQvNotThatKindOfClass);
    cell.value = keptValueOf(*xrecord, *item, database);
  }
  return cells;
}

// Whether a value read back from items files as a cell's value: one holding a type but no
// payload (items cut short) does not, and the cell keeps the value it has.
bool filesWhole(const QvValue& value) {
  if ((value.flags() & kQvValueNotSet) != 0 || !value.hasDataType()) return false;
  // A payload of another kind than its type's is refused by the writing: known without it.
  if (!value.payloadFitsType()) return false;
  // A fitting integer, real or text goes out, as the rest of the value does, as plain items
  // that a copy filer takes without fail.
  if (qvValuePlainPayload(value.dataType())) return true;
  try {
    QvStaticRxObject<QvDbDwgCopyFiler> filer;
    value.writeDwgFields(&filer);
  } catch (const QvError&) {
    return false;
  }
  return true;
}

// The copy a copy filer makes of content is read from its record and told of nothing when no
// reactor watches content: the copy's reactors are those its record names.
bool copiesOnFirstUse(const QvDbTableContent& content) {
  return content.runtimeClass() == QvDbTableContent::staticClass() && content.persistentReactorIds().isEmpty();
}

void warnHost(QvDbDatabase* database, const QvError& error) {
  if (database != nullptr && database->appServices() != nullptr) database->appServices()->warnText(error.description());
}

}  // namespace

void QvDbTableCell::roundTripValues(double& checksum, std::uint32_t& flags, std::int32_t& extra,
                                    QvResBufPtr& target) const {
  checksum = qvTextChecksum(text());
  flags = overrideFlags;
  extra = extraValue;
  target = QvResBufPtr();
  if (value) value->writeResBufChain(target);
}

void QvDbTableCell::restoreRoundTripValues(double checksum, std::uint32_t flags, std::int32_t extra,
                                           const QvResBuf* chain, QvDbDatabase* database) {
  KeptValueReading reading(database);
  for (const QvResBuf* item = chain; item != nullptr; item = item->next().get()) reading.take(*item);
  restoreRoundTripValues(checksum, flags, extra, reading.finish());
}

void QvDbTableCell::restoreRoundTripValues(double checksum, std::uint32_t flags, std::int32_t extra,
                                           const QvKeptCellValue& kept) {
  if (std::fabs(qvTextChecksum(text()) - checksum) <= kQvTextChecksumTolerance) {
    extraValue = extra;
    if (kept.failure) std::rethrow_exception(kept.failure);
    if (kept.value && filesWhole(*kept.value)) value = kept.value;
  }
  if (overrideFlags == (flags & kLowFlagBits)) overrideFlags = flags;
}

void QvDbTableImpl::readRoundTrip(QvDbObject* object) {
  const QvRoundTripItems items(object);
  if (!items.found()) return;
  Restored restored;
  for (std::size_t at = items.nextMarker(0); at < items.size(); at = items.nextMarker(at + 1)) {
    const QvString key = items.at(at)->getString();
    Section in(items, at + 1, object->database());
    if (key == QvString(k2008Key)) read2008(in, restored);
    else if (key == QvString(kPre2007Key)) readPre2007(in, restored);
    else if (key == QvString(kCellDataKey)) readCellDataId(in, restored);
  }
  std::vector<SavedCell> saved;
  const bool sameGrid = restored.savedRows == std::int64_t(numRows) && restored.savedColumns == std::int64_t(numColumns);
  if (sameGrid && !restored.cellDataId.isNull())
    saved = savedCells(restored.cellDataId, std::size_t(numRows) * numColumns, object->database());
  if (restored.has2008) {
    roundTripContentId = restored.contentId;
    tableGeometryId = restored.geometryId;
    hasBreakData = restored.hasBreakData;
    breakData = std::move(restored.breakData);
    breakIds = std::move(restored.breakIds);
  }
  for (int slot = 0; slot < 3; ++slot)
    if (restored.formats[slot].held) rowFormats[slot] = restored.formats[slot];
  if (saved.empty()) return;
  for (std::uint32_t row = 0, at = 0; row < numRows; ++row)
    for (std::uint32_t column = 0; column < numColumns; ++column, ++at) {
      const SavedCell& cell = saved[at];
      if (cell.held) cellAt(row, column)->restoreRoundTripValues(cell.checksum, cell.flags, cell.extra, cell.value);
    }
  rebuildTableOverrideFlags();
  // Cell data kept without a 2008 section has been given back whole: the table's sections go,
  // and the xrecord with them when they were all it held (a save makes them anew).
  if (!restored.has2008) dropOwnSections(object);
}

void QvDbTableImpl::dropOwnSections(QvDbObject* object) {
  QvRoundTripItems items(object);
  for (std::size_t at = items.nextMarker(0); at < items.size();) {
    const QvString key = items.at(at)->getString();
    const std::size_t end = items.nextMarker(at + 1);
    if (key == QvString(k2008Key) || key == QvString(kPre2007Key) || key == QvString(kCellDataKey)) {
      items.erase(at, end - at);
      at = items.nextMarker(at);
    } else {
      at = end;
    }
  }
  items.store();
  if (items.size() == 0) qvDropEmptyRoundTripXrecord(object);
}

void QvDbTableImpl::takeCopyOnFirstUse(const QvDbTableContent& copied) {
  // The record as assignFrom writes it, and the changes the records make to the copy, taken
  // now: what copied and the records hold later changes neither.
  const auto record = std::make_shared<QvStaticRxObject<QvDbDwgCopyFilerForClone>>();
  QvDbDatabase* owner = copied.database();
  copied.writeRecordForCopy(record.get());
  std::vector<ContentCompletion> completions = contentCompletions(copied);
  QvDbTableContentPtr before = content;
  const auto keptBefore = std::make_shared<std::vector<std::uint8_t>>();
  QvTableContentHold::Making making = [this, record, owner, completions = std::move(completions),
                                       before = std::move(before), keptBefore]() -> QvDbTableContentPtr {
    try {
      QvDbTableContentPtr taken = QvDbTableContent::newInstance();
      if (!taken) qvRaise(eQvOutOfMemory);
      taken->impl()->adoptDatabase(owner);
      taken->readRecordFromCopy(record.get());
      applyContentCompletions(*taken, completions);
      return taken;
    } catch (const QvError& error) {
      recordsInStepWithContent = *keptBefore;
      warnHost(database(), error);
      return before;
    }
  };
  // Only once the step is made, which may run out of memory, do the records kept in step move
  // into it: from here nothing throws, and keepRecordsInStep below sets them afresh.
  *keptBefore = std::move(recordsInStepWithContent);
  content.makeOnFirstUse(std::move(making));
  keepRecordsInStep();
}

void QvDbTableImpl::takeContentAfterLoad() {
  if (!roundTripContentId.isNull()) {
    const QvDbObjectPtr opened = roundTripContentId.safeOpenObject(kQvDbForRead);
    const QvDbTableContentPtr copy = QvDbTableContentPtr::cast(opened.get());
    if (!copy) qvRaise(eQvNotThatKindOfClass);
    // A copy of another grid was written before the table was resized by a program that keeps
    // the cell records alone: the records hold the table as it is.
    if (copy->rowTotal() == std::int32_t(numRows) && copy->columnTotal() == std::int32_t(numColumns)) {
      if (copiesOnFirstUse(*copy)) {
        takeCopyOnFirstUse(*copy);
        return;
      }
      QvDbTableContentPtr taken = QvDbTableContent::newInstance();
      taken->assignFrom(copy.get());
      completeContentCopy(*taken);
      content = taken;
      markContentInStep();
      return;
    }
  }
  // A content the record gave stays; otherwise the cell records make one.
  if (!content || content->rowTotal() == 0) {
    QvDbTableContentPtr made = QvDbTableContent::newInstance();
    copyCellsToContent(*made);
    content = made;
  }
  markContentInStep();
}

void QvDbTableImpl::convertForVersion(QvDbObject* object, int context, int version) {
  const bool restoring = !isBeingSaved() && !(context == 0 && version > kQvDwgVersionR2007);
  // Asked before the entity's own step, which takes every entity read off the list.
  const bool listed = restoring && qvRecomposeListContains(database(), object->objectId());
  QvDbBlockReferenceImpl::convertForVersion(object, context, version);
  if (!restoring) return;
  listedForRecompose = listed;
  const auto warned = [this](const std::function<void()>& step) {
    try {
      step();
    } catch (const QvError& error) {
      // The table keeps what its own record gave, and the host hears why.
      warnHost(database(), error);
    }
  };
  if (version < kQvDwgVersionR2007) decodeLegacyTexts();  // narrow texts: before 2007
  warned([&] { readRoundTrip(object); });
  warned([&] { takeContentAfterLoad(); });
}

void QvDbTableImpl::decodeLegacyTexts() {
  QvDbDatabase* owner = database();
  if (owner == nullptr) return;
  for (std::uint32_t row = 0; row < cells.length(); ++row)
    for (std::uint32_t column = 0; column < cells[row].length(); ++column) {
      QvDbTableCell& cell = cells.at(row).at(column);
      if (cell.type != kQvTableTextCell || !cell.objectId.isNull()) continue;
      try {
        cell.setText(qvTextFromAnsiByFont(cell.text(), owner, legacyCellTextStyleId(row, column)));
      } catch (const QvError&) {
        // A cell whose style cannot decode it keeps the text as read.
      }
    }
}

// ---- saving

namespace {

// Looked for where the record stores its items; a damaged record is read as result buffers,
// which answer its damage.
bool holdsSection(QvDbObject* object, const char16_t* key) {
  const QvRoundTripItemView view(object);
  if (!view.found()) return false;
  if (view.readable()) return view.findKey(QvString(key)) != QvRoundTripItemView::npos;
  const QvRoundTripItems items(object);
  return items.findKey(QvString(key)) != QvRoundTripItems::npos;
}

void addRowRange(QvResBufChainBuilder& chain, const QvTableRowRange& range) {
  chain.add(10)->setPoint3d(range.position);
  chain.add(90)->setInt32(range.firstRow);
  chain.add(90)->setInt32(range.lastRow);
}

// The 2008 section of a table whose content copy and geometry have those ids.
QvResBufPtr section2008(const QvDbTableImpl& impl, QvDbObjectId contentId, QvDbObjectId geometryId, std::int32_t rows) {
  QvResBufChainBuilder chain;
  chain.addKey(QvString(k2008Key), 360)->setObjectId(contentId);
  const QvDbTableBreakData& data = impl.breakData;
  const bool breaks = data.flags != 0;
  chain.add(70)->setInt16(breaks ? 1 : 2);
  if (breaks) {
    chain.add(90)->setInt32(data.flags);
    chain.add(90)->setInt32(data.secondValue);
    chain.add(40)->setDouble(data.spacing);
    chain.add(90)->setInt32(data.lastValues[0]);
    chain.add(90)->setInt32(data.lastValues[1]);
    chain.add(90)->setInt32(std::int32_t(data.breakHeights.size()));
    for (const QvTableBreakHeight& height : data.breakHeights) {
      chain.add(10)->setPoint3d(height.position);
      chain.add(40)->setDouble(height.height);
      chain.add(90)->setInt32(height.flags);
    }
    chain.add(90)->setInt32(std::int32_t(data.rowRanges.size()));
    for (const QvTableRowRange& range : data.rowRanges) addRowRange(chain, range);
    chain.add(90)->setInt32(std::int32_t(impl.breakIds.size()));
    for (QvDbObjectId id : impl.breakIds) chain.add(330)->setObjectId(id);
  } else {
    chain.add(90)->setInt32(1);
    addRowRange(chain, {QvGePoint3d(), 0, rows - 1});
  }
  chain.add(361)->setObjectId(geometryId);
  return chain.take();
}

// The pre-2007 section's head: the size and the data formats the table overrides.
QvResBufPtr sectionPre2007(const QvDbTableImpl& impl) {
  QvResBufChainBuilder chain;
  chain.addKey(QvString(kPre2007Key), 90)->setInt32(std::int32_t(impl.numRows));
  chain.add(91)->setInt32(std::int32_t(impl.numColumns));
  constexpr std::int32_t kFirstFormatKey = 24;
  for (int slot = 0; slot < 3; ++slot) {
    const std::int32_t key = kFirstFormatKey + slot;
    const QvTableVariant* held = impl.findTableProperty(key);
    if ((impl.tableOverrideFlags & QvDbTableImpl::bitOfKey(key)) == 0 || held == nullptr) continue;
    const QvTableFormatData& format = held->getFormatData();
    chain.add(92 + 2 * slot)->setInt32(format.first);
    chain.add(93 + 2 * slot)->setInt32(format.second);
    chain.addText(1 + slot, format.text);
  }
  return chain.take();
}

// The override flags a cell's saved values keep: those of its format and its borders, as a
// table content holds them. Its alignment and background, and the bits of each border of its
// four edges held by the cell or by the neighbour across the edge, and any bit beyond the
// cell's keys; the colour, text style and text height of its content are not among them.
std::uint32_t savedOverrideFlags(const QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column) {
  // Alignment, no background, background colour.
  constexpr std::int32_t kFormatKeys[] = {kQvCellKeyFirst, kQvCellKeyFirst + 1, kQvCellKeyFirst + 2};
  const QvDbTableCell& cell = *impl.cellAt(row, column);
  std::uint32_t flags = cell.overrideFlags & ~kLowFlagBits;
  for (std::int32_t key : kFormatKeys) flags |= cell.overrideFlags & QvDbTableCell::overrideBitOfKey(key);
  for (std::uint32_t edge : kQvTableEdges) {
    const QvDbTableCell* neighbour = impl.neighbourCell(row, column, edge);
    for (int kind = 0; kind < 3; ++kind) {
      const std::int32_t key = qvLegacyEdgePropertyKey(edge, kind);
      if (cell.hasProperty(key) ||
          (neighbour != nullptr && neighbour->hasProperty(qvLegacyEdgePropertyKey(qvOppositeEdge(edge), kind))))
        flags |= QvDbTableCell::overrideBitOfKey(key);
    }
  }
  return flags;
}

QvDbDataCellPtr dataCell(const std::function<void(QvDbDataCell&)>& set) {
  QvDbDataCellPtr made = QvDbDataCell::newInstance();
  set(*made);
  return made;
}

}  // namespace

void QvDbTableImpl::saveRoundTrip2008(QvDbObject* object, int fileKind, int version) {
  QvDbDatabase* owner = database();
  const QvDbObjectPtr xrecord = object->openOrCreateXrecord(QvString(kQvRoundTripXrecordName), -1);
  if (!xrecord) return;
  QvDbTableContentPtr copy = QvDbTableContent::newInstance();
  if (content && content->rowTotal() > 0) {
    bringContentUpToDate();
    copy->assignFrom(content.get());
  } else
    copyCellsToContent(*copy);
  owner->addObject(copy.get(), xrecord->objectId());
  roundTripContentId = copy->objectId();
  tableGeometryId = QvDbObjectId();
  ensureTableGeometry();
  QvDbObjectPtr geometry = tableGeometryId.openObject(kQvDbForWrite);
  geometry->setOwnerId(xrecord->objectId());
  const std::int32_t rows = copy->rowTotal();
  copy.release();
  geometry.release();
  prepareForSaveInTurn(roundTripContentId, fileKind, version);
  prepareForSaveInTurn(tableGeometryId, fileKind, version);
  qvAddUniqueIdToResBufChain(owner, object->objectId());
  qvPrependRoundTripItems(object, section2008(*this, roundTripContentId, tableGeometryId, rows));
}

void QvDbTableImpl::ensureTableGeometry() {
  QvDbDatabase* owner = database();
  if (!tableGeometryId.isNull() || owner == nullptr) return;
  QvDbTableGeometryPtr geometry = QvDbTableGeometry::newInstance();
  QvDbTableGeometryImpl& cells = *geometry->geometryImpl();
  cells.rows = std::int32_t(numRows);
  cells.columns = std::int32_t(numColumns);
  cells.cells.resize(numRows);
  for (std::uint32_t row = 0; row < numRows; ++row) cells.cells.at(row).resize(numColumns);
  owner->addObject(geometry.get());
  tableGeometryId = geometry->objectId();
}

void QvDbTableImpl::saveRoundTripPre2007(QvDbObject* object, int fileKind, int version) {
  QvDbDatabase* owner = database();
  const QvDbObjectPtr xrecord = object->openOrCreateXrecord(QvString(kQvRoundTripXrecordName), -1);
  if (!xrecord) return;
  QvSmartPtr<QvDbDataTable> data = QvDbDataTable::newInstance();
  owner->addObject(data.get(), xrecord->objectId());
  for (std::int32_t type : {kQvDataCellReal, kQvDataCellInt32, kQvDataCellInt32, kQvDataCellHardOwnerId})
    data->addColumn(type, QvString());
  for (std::uint32_t row = 0; row < numRows; ++row) {
    for (std::uint32_t column = 0; column < numColumns; ++column) {
      double checksum = 0.0;
      std::uint32_t flags = 0;
      std::int32_t extra = 0;
      QvResBufPtr value;
      cellAt(row, column)->roundTripValues(checksum, flags, extra, value);
      flags = savedOverrideFlags(*this, row, column);
      QvSmartPtr<QvDbXrecord> record = QvDbXrecord::newInstance();
      owner->addObject(record.get(), data->objectId());
      record->assignData(value.get());
      QvArray<QvDbDataCellPtr> cells;
      cells.append(dataCell([&](QvDbDataCell& cell) { cell.setReal(checksum); }));
      cells.append(dataCell([&](QvDbDataCell& cell) { cell.setInt32(std::int32_t(flags)); }));
      cells.append(dataCell([&](QvDbDataCell& cell) { cell.setInt32(extra); }));
      cells.append(dataCell([&](QvDbDataCell& cell) { cell.setHardOwnerId(record->objectId()); }));
      data->addRow(cells, true);
    }
  }
  const QvDbObjectId dataId = data->objectId();
  data.release();
  prepareForSaveInTurn(dataId, fileKind, version);
  QvResBufChainBuilder chain;
  chain.append(sectionPre2007(*this));
  chain.addKey(QvString(kCellDataKey), 360)->setObjectId(dataId);
  qvAppendRoundTripItems(object, chain.take());
}

namespace {

// A plain block reference of the table's block takes the table's place: its layer, colour,
// position, scale, rotation, normal and block, with the table's id, extended data and
// extension dictionary.
void replaceByBlockReference(QvDbObject* object) {
  const QvDbBlockReferencePtr reference = QvDbBlockReference::newInstance();
  QvStaticRxObject<QvDbDwgCopyFiler> filer;
  filer.setDatabase(object->database());
  static_cast<const QvDbBlockReference*>(object)->QvDbBlockReference::writeDwgFields(&filer);
  filer.seek(0, kQvSeekFromStart);
  reference->readDwgFields(&filer);
  object->transferIdentityTo(reference.get(), true, true);
}

}  // namespace

void QvDbTableImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  if (preparedForSave()) return;
  const bool dwg = fileKind == 0;
  // Files before R13, and R13 and R14 DXF files, know no table: what it shows stands there as
  // a reference of its block.
  if (version <= kQvDwgVersionR12 || (!dwg && version <= kQvDwgVersionR14)) {
    QvDbBlockReferenceImpl::prepareForSave(object, fileKind, version);
    replaceByBlockReference(object);
    return;
  }
  // DXF files up to 2000 hold the table's records alone.
  const bool keeps = (dwg || version > kQvDwgVersionR2000) &&
                     database() != nullptr && qvKeepsRoundTripData(database());
  if (keeps) {
    try {
      if ((version < kQvDwgVersionR2010Early || hasBreakData != 0 || !dwg) && !holdsSection(object, k2008Key))
        saveRoundTrip2008(object, fileKind, version);
      if (version <= kQvDwgVersionR2004 && !holdsSection(object, kPre2007Key))
        saveRoundTripPre2007(object, fileKind, version);
    } catch (const QvError& error) {
      // The table is written without what it could not keep; the host hears why.
      warnHost(database(), error);
    }
  }
  QvDbBlockReferenceImpl::prepareForSave(object, fileKind, version);
}
