// The table's "AcDbTable" DXF record. Several groups are shared by the title, header and data
// rows, or by the six border kinds of a row: the reader tells them apart by the order the
// writer keeps and by the flag words (93-96) before them.
#include <iterator>

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/database/database.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/host_app_services.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/tables/table.h"
#include "kit/db/tables/table_rows.h"

namespace {

using Impl = QvDbTableImpl;
using Kind = QvTablePropertyKind;

const char16_t kTableMarker[] = u"AcDbTable";

// The code below looks a group code up by member name through group(). Two codes appear twice: 63
// is both backgroundColor and leftBorderColor, 64 both contentColor and topBorderColor, so the
// code alone does not settle the property and readSharedGroup has to. 274 and 284 stand for runs
// of six, 274-279 and 284-289, with one code for each border kind.
QV_FIELD_ROWS_BEGIN(QvDbTableImpl)
    {.member = "tableStyle", .dxf = 342},
    {.member = "blockRecord", .dxf = 343},
    {.member = "direction", .dxf = 11},
    {.member = "regenFlags", .dxf = 90},
    {.member = "numRows", .dxf = 91},
    {.member = "numColumns", .dxf = 92},
    {.member = "tableFlags", .dxf = 93},
    {.member = "borderColorFlags", .dxf = 94},
    {.member = "borderLineWeightFlags", .dxf = 95},
    {.member = "borderVisibilityFlags", .dxf = 96},
    {.member = "titleSuppressed", .dxf = 280},
    {.member = "headerSuppressed", .dxf = 281},
    {.member = "flowDirection", .dxf = 70},
    {.member = "horizontalMargin", .dxf = 40},
    {.member = "verticalMargin", .dxf = 41},
    {.member = "contentColor", .dxf = 64},
    {.member = "backgroundNone", .dxf = 283},
    {.member = "backgroundColor", .dxf = 63},
    {.member = "alignment", .dxf = 170},
    {.member = "textStyle", .dxf = 7},
    {.member = "textHeight", .dxf = 140},
    {.member = "dataType", .dxf = 97},
    {.member = "unitType", .dxf = 98},
    {.member = "formatText", .dxf = 4},
    {.member = "topBorderColor", .dxf = 64},
    {.member = "insideHorizontalBorderColor", .dxf = 65},
    {.member = "bottomBorderColor", .dxf = 66},
    {.member = "leftBorderColor", .dxf = 63},
    {.member = "insideVerticalBorderColor", .dxf = 68},
    {.member = "rightBorderColor", .dxf = 69},
    {.member = "firstLineWeight", .dxf = 274},
    {.member = "firstVisibility", .dxf = 284},
    {.member = "rowHeight", .dxf = 141},
    {.member = "columnWidth", .dxf = 142},
    {.member = "cells", .dxf = 171},
QV_FIELD_ROWS_END(kTableGroups)

int group(const char* member) { return qvTableRowGroup(kTableGroups, member); }

// A border key is the property's first key plus row * 6 plus the border kind; its bit in the flag
// word is row * 6 plus the kind. The right border (kind 5) of the header row (row 1) has colour
// key 40 + 6 + 5 = 51 and bit 11. Three rows of six kinds take 18 bits, so one word covers a
// property.
constexpr int kBorderKinds = 6;
constexpr int kRowKinds = 3;  // title, header, data
constexpr std::int32_t kBorderColorKey = 40;
constexpr std::int32_t kBorderLineWeightKey = 70;
constexpr std::int32_t kBorderVisibilityKey = 100;

// The groups one table key each.
struct SingleGroup {
  const char* member;
  std::int32_t key;
};
const SingleGroup kSingleGroups[] = {
    {"titleSuppressed", 1}, {"headerSuppressed", 2}, {"flowDirection", 3}, {"horizontalMargin", 4},
    {"verticalMargin", 5},
};

// The groups the three rows share, with their keys in the writer's order.
struct SharedGroup {
  const char* member;
  std::int32_t keys[kRowKinds];
};
// Within a triple the order is part of the format: writeTableOverrides writes the values in it and
// takeKey hands the keys back in it. Sorting {8, 6, 7} would move values between rows of files
// already written.
const SharedGroup kSharedGroups[] = {
    {"contentColor", {8, 6, 7}}, {"backgroundNone", {11, 9, 10}}, {"backgroundColor", {14, 12, 13}},
    {"alignment", {17, 15, 16}}, {"textStyle", {20, 18, 19}},    {"textHeight", {23, 21, 22}},
};
const std::int32_t kFormatKeys[kRowKinds] = {24, 25, 26};

// The border colour groups in the writer's order, each with its border kind j.
struct BorderColorGroup {
  const char* member;
  int kind;
};
// The list runs by ascending group code, 63 to 69 without 67, while the kind numbers follow the
// keys. The member gives the code and the kind gives the bit.
const BorderColorGroup kBorderColorGroups[] = {
    {"leftBorderColor", 3},           {"topBorderColor", 0},            {"insideHorizontalBorderColor", 1},
    {"bottomBorderColor", 2},         {"insideVerticalBorderColor", 4}, {"rightBorderColor", 5},
};

bool formatsFiled(int version) { return version > kQvDwgVersionR2004; }

// ---- writing

void writeKey(const Impl& impl, QvDbDxfFiler* filer, std::int32_t key, int code) {
  // A property is written only when its override bit is set and a value is held; either one alone
  // writes nothing.
  if ((impl.tableOverrideFlags & Impl::bitOfKey(key)) == 0) return;
  if (const QvTableVariant* held = impl.findTableProperty(key))
    qvWriteDxfTableProperty(qvTablePropertyKind(key), *held, filer, code);
}

void writeTableOverrides(const Impl& impl, QvDbDxfFiler* filer) {
  for (const SingleGroup& single : kSingleGroups) {
    // Key 2 files a fixed 1 when its bit is set; the held value is not consulted, unlike for the
    // other single groups.
    if (single.key == 2) {
      if (impl.tableOverrideFlags & Impl::bitOfKey(2)) filer->writeInt16(group(single.member), 1);
      continue;
    }
    writeKey(impl, filer, single.key, group(single.member));
  }
  for (const SharedGroup& shared : kSharedGroups)
    for (std::int32_t key : shared.keys) writeKey(impl, filer, key, group(shared.member));
  if (!formatsFiled(filer->dwgVersion())) return;
  for (std::int32_t key : kFormatKeys) {
    const QvTableVariant* held = impl.findTableProperty(key);
    if ((impl.tableOverrideFlags & Impl::bitOfKey(key)) == 0 || held == nullptr) continue;
    const QvTableFormatData& data = held->getFormatData();
    // The text goes last because it closes the entry: readFormatGroup only keeps the 97 and 98,
    // and stores the three together when the 4 arrives.
    filer->writeInt32(group("dataType"), data.first);
    filer->writeInt32(group("unitType"), data.second);
    filer->writeString(group("formatText"), data.text);
  }
}

void writeBorders(const Impl& impl, QvDbDxfFiler* filer) {
  // With the kind outside and the row inside, one code's values stand together as title, header,
  // data, the order in which takeBorderColorKey gives them back. These groups must follow
  // writeTableOverrides: a 63 or 64 read while the table word still has a background or content
  // colour bit is taken as that property, not as a border.
  for (const BorderColorGroup& colour : kBorderColorGroups) {
    for (int row = 0; row < kRowKinds; ++row) {
      const std::int32_t key = kBorderColorKey + row * kBorderKinds + colour.kind;
      if ((impl.borderColorFlags & Impl::bitOfKey(key)) == 0) continue;
      if (const QvTableVariant* held = impl.findTableProperty(key))
        qvWriteDxfTableProperty(Kind::kColor, *held, filer, group(colour.member));
    }
  }
  const struct {
    std::uint32_t Impl::*word;
    std::int32_t firstKey;
    const char* member;
  } kinds[] = {{&Impl::borderLineWeightFlags, kBorderLineWeightKey, "firstLineWeight"},
               {&Impl::borderVisibilityFlags, kBorderVisibilityKey, "firstVisibility"}};
  // Here the loop runs by bit, so a row's six kinds come before the next row. Bit 8 is row 1, kind
  // 2: for line weights that is key 78 and group 274 + 8 % 6 = 276. takeBorderKey leans on this
  // order, since it moves to the next row once the current one has no bits left.
  for (const auto& kind : kinds) {
    for (int bit = 0; bit < kRowKinds * kBorderKinds; ++bit) {
      const std::int32_t key = kind.firstKey + bit;
      if ((impl.*kind.word & (1u << bit)) == 0) continue;
      if (const QvTableVariant* held = impl.findTableProperty(key))
        qvWriteDxfTableProperty(qvTablePropertyKind(key), *held, filer, group(kind.member) + bit % kBorderKinds);
    }
  }
}

// ---- reading

struct ReadState {
  // Working copies of the flag words. The readers clear a bit as its value arrives, which is how
  // repeated codes find their row; the table's own words stay whole.
  std::uint32_t table = 0;
  std::uint32_t colour = 0;
  std::uint32_t lineWeight = 0;
  std::uint32_t visibility = 0;
  std::int32_t dataType = 0;
  std::int32_t unitType = 0;
  std::uint32_t unheld = 0;  // override bits of cells whose groups were missing
  bool cellsRead = false;
};

// The first key of keys whose bit is still set in word (cleared then); 0 when none is.
std::int32_t takeKey(std::uint32_t& word, const std::int32_t* keys, int count, std::int32_t (*bitKey)(std::int32_t)) {
  // A key taken once is not given again, so repeats of one code walk down the list. With the bits
  // of 8 and 7 set, the first 64 gets key 8, the second 7 and a third 0. The key lists do not hold
  // 0, so it can mean that nothing was left.
  for (int i = 0; i < count; ++i) {
    const std::uint32_t bit = Impl::bitOfKey(bitKey(keys[i]));
    if (word & bit) {
      word &= ~bit;
      return keys[i];
    }
  }
  return 0;
}
std::int32_t sameKey(std::int32_t key) { return key; }

// A border kind's key: title while a title bit remains, else header, else data.
std::int32_t takeBorderKey(std::uint32_t& word, std::int32_t firstKey, int kind) {
  for (int row = 0; row < kRowKinds; ++row) {
    const std::uint32_t rowBits = ((1u << kBorderKinds) - 1) << (row * kBorderKinds);
    // The row is picked by whether it has any bit left, not by the bit of this kind. With a line
    // weight word of 0x41, the first 274 finds a title bit, clears it and gives 70; the second
    // finds the title row empty and gives 76. The last row is taken even with no bits left, so an
    // unannounced line weight gets a data key, 82 plus the kind.
    if ((word & rowBits) == 0 && row + 1 < kRowKinds) continue;
    word &= ~(1u << (row * kBorderKinds + kind));
    return firstKey + row * kBorderKinds + kind;
  }
  return 0;
}

// A border colour group: its key among the set bits of its kind, title, header, data.
std::int32_t takeBorderColorKey(std::uint32_t& word, int kind) {
  for (int row = 0; row < kRowKinds; ++row) {
    // The kind's own bit decides here, because colours arrive kind by kind while a row may still
    // have bits of other kinds. For kind 1 with bits 1 and 13 set, the keys are 41, then 53.
    const std::uint32_t bit = 1u << (row * kBorderKinds + kind);
    if (word & bit) {
      word &= ~bit;
      return kBorderColorKey + row * kBorderKinds + kind;
    }
  }
  return 0;
}

bool readSharedGroup(Impl& impl, QvDbDxfFiler* filer, int code, ReadState& state, QvDbDatabase* database) {
  for (const SharedGroup& shared : kSharedGroups) {
    if (group(shared.member) != code) continue;
    std::int32_t key = takeKey(state.table, shared.keys, kRowKinds, sameKey);
    // Colour groups the table no longer claims are border colours of their offset.
    if (key == 0)
      for (const BorderColorGroup& colour : kBorderColorGroups)
        if (group(colour.member) == code && qvTablePropertyKind(shared.keys[0]) == Kind::kColor)
          key = takeBorderColorKey(state.colour, colour.kind);
    // The value is read even when no key was found, since it has to leave the stream; the first
    // key of the list then tells which type to read it as.
    impl.setTableProperty(key, qvReadDxfTableProperty(qvTablePropertyKind(key == 0 ? shared.keys[0] : key), filer,
                                                      code, database));
    return true;
  }
  // Only 65, 66, 68 and 69 get this far; 63 and 64 were met in the loop above.
  for (const BorderColorGroup& colour : kBorderColorGroups) {
    if (group(colour.member) != code) continue;
    impl.setTableProperty(takeBorderColorKey(state.colour, colour.kind),
                          qvReadDxfTableProperty(Kind::kColor, filer, code, database));
    return true;
  }
  return false;
}

bool readBorderGroup(Impl& impl, QvDbDxfFiler* filer, int code, ReadState& state) {
  // The six codes are told apart by their distance from the first: 276 gives 2, the bottom border.
  // A code outside the run gives a negative number or at least 6 and goes on to the next test.
  const int lineWeight = code - group("firstLineWeight");
  if (lineWeight >= 0 && lineWeight < kBorderKinds) {
    const std::int32_t key = takeBorderKey(state.lineWeight, kBorderLineWeightKey, lineWeight);
    impl.setTableProperty(key, qvReadDxfTableProperty(Kind::kInt16, filer, code, nullptr));
    return true;
  }
  const int visibility = code - group("firstVisibility");
  if (visibility >= 0 && visibility < kBorderKinds) {
    const std::int32_t key = takeBorderKey(state.visibility, kBorderVisibilityKey, visibility);
    impl.setTableProperty(key, qvReadDxfTableProperty(Kind::kVisible, filer, code, nullptr));
    return true;
  }
  return false;
}

bool readFormatGroup(Impl& impl, QvDbDxfFiler* filer, int code, ReadState& state) {
  if (code == group("dataType")) {
    state.dataType = filer->readInt32();
  } else if (code == group("unitType")) {
    state.unitType = filer->readInt32();
  } else if (code == group("formatText")) {
    // The 4 completes the entry and picks its key, so its 97 and 98 must come before it. Both
    // numbers stay in state afterwards, and a later 4 without its own pair takes them again.
    QvTableFormatData data{state.dataType, state.unitType, filer->readStringValue()};
    QvTableVariant value;
    value.setFormatData(data);
    impl.setTableProperty(takeKey(state.table, kFormatKeys, kRowKinds, sameKey), value);
  } else {
    return false;
  }
  return true;
}

// The cells from the group 171 that starts the first: numRows rows of numColumns cells, the
// grid growing as cells are read (so a size the file does not back costs nothing).
void readCells(QvDbTable& table, Impl& impl, QvDbDxfFiler* filer, ReadState& state) {
  QvDbDatabase* database = table.database() != nullptr ? table.database() : filer->database();
  QvArray<QvArray<QvDbTableCell>> grid;
  bool another = true;
  // The caller has already taken the first 171, and the nextGroupCode() after a cell takes the
  // code that starts the next one. When a cell reports that no other follows, both loops stop; a
  // grid cut short that way is left for sizeHeld to refuse.
  for (std::uint32_t row = 0; row < impl.numRows && impl.numColumns != 0 && another; ++row) {
    QvArray<QvDbTableCell> cells;
    for (std::uint32_t column = 0; column < impl.numColumns && another; ++column) {
      QvDbTableCell cell;
      another = cell.readDxf(filer, database);
      state.unheld |= cell.dropUnheldOverrides();
      cells.append(cell);
      if (another) filer->nextGroupCode();
    }
    grid.append(cells);
  }
  // After the last cell one group code too many has been taken, so it goes back for the caller's
  // loop. With no rows or no columns the loops never ran, and it is the 171 itself that goes back.
  if (another) filer->pushBackItem();
  impl.cells = grid;
}

// Whether the grid, the heights and the widths hold what the size says.
bool sizeHeld(const Impl& impl) {
  // Both counts must match even when one of them is 0: a size of 0 rows and 3 columns still needs
  // three widths and no heights.
  if (impl.rowHeights.length() != impl.numRows || impl.columnWidths.length() != impl.numColumns) return false;
  if (impl.numRows == 0 || impl.numColumns == 0) return true;
  if (impl.cells.length() != impl.numRows) return false;
  for (const QvArray<QvDbTableCell>& row : impl.cells)
    if (row.length() != impl.numColumns) return false;
  return true;
}

bool readSizeGroup(Impl& impl, QvDbDxfFiler* filer, int code, ReadState& state) {
  const struct {
    const char* member;
    std::uint32_t Impl::*word;
    std::uint32_t ReadState::*working;
  } words[] = {{"tableFlags", &Impl::tableOverrideFlags, &ReadState::table},
               {"borderColorFlags", &Impl::borderColorFlags, &ReadState::colour},
               {"borderLineWeightFlags", &Impl::borderLineWeightFlags, &ReadState::lineWeight},
               {"borderVisibilityFlags", &Impl::borderVisibilityFlags, &ReadState::visibility}};
  for (const auto& word : words) {
    if (group(word.member) != code) continue;
    // The table keeps the word as filed, and state gets the copy whose bits are used up. The word
    // has to come before the values it announces, because their keys are found from it.
    impl.*word.word = state.*word.working = filer->readUInt32();
    return true;
  }
  if (code == group("regenFlags")) {
    impl.regenFlags = filer->readInt32();
  } else if (code == group("numRows")) {
    impl.numRows = filer->readUInt32();
  } else if (code == group("numColumns")) {
    impl.numColumns = filer->readUInt32();
  } else if (code == group("rowHeight")) {
    impl.rowHeights.append(filer->readDouble());
  } else if (code == group("columnWidth")) {
    impl.columnWidths.append(filer->readDouble());
  } else if (code == group("tableStyle")) {
    impl.tableStyleId = filer->readObjectId();
  } else if (code == group("direction")) {
    impl.horizontalDirection = filer->readVector3d();
  } else {
    return false;
  }
  return true;
}

bool readSingleGroup(Impl& impl, QvDbDxfFiler* filer, int code) {
  for (const SingleGroup& single : kSingleGroups) {
    if (group(single.member) != code) continue;
    impl.setTableProperty(single.key, qvReadDxfTableProperty(qvTablePropertyKind(single.key), filer, code, nullptr));
    return true;
  }
  return false;
}

// Cells whose flags announced overrides their groups did not give lose those bits: the
// record claims no override it does not hold. The drop is reported.
void reportUnheld(const QvDbTable& table, QvDbDxfFiler* filer, std::uint32_t unheld) {
  if (unheld == 0) return;
  QvDbDatabase* database = table.database() != nullptr ? table.database() : filer->database();
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  // One report covers the whole table, however many cells or bits were affected. An audit counts
  // it as one error found and fixed; without an audit the application's services are warned, if
  // there are any.
  if (QvAuditInfo* audit = filer->auditRecord()) {
    audit->printObjectError(&table, qvAuditMessage(services, eQvInvalidGroupCode),
                            qvAuditMessage(services, eQvInvalidText), QvString());
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
  } else if (services != nullptr) {
    services->warnCodeForObject(eQvInvalidGroupCode, table.objectId().handle(), table.runtimeClass()->className());
  }
}

using Context = QvFieldContext<Impl>;

// The groups are this record's own stream (groups the rows share, told apart by the flag words
// read before them), walked by hand: the rows list names their codes.
QvResultCode writeDxfGroups(Context& context, QvDbDxfFiler* filer) {
  const Impl& impl = context.impl;
  filer->writeObjectId(group("tableStyle"), impl.tableStyleId);
  filer->writeObjectId(group("blockRecord"), impl.blockRecordId);
  filer->writeVector3d(group("direction"), impl.horizontalDirection);
  filer->writeInt32(group("regenFlags"), impl.regenFlags);
  filer->writeInt32(group("numRows"), std::int32_t(impl.numRows));
  filer->writeInt32(group("numColumns"), std::int32_t(impl.numColumns));
  filer->writeInt32(group("tableFlags"), std::int32_t(impl.tableOverrideFlags));
  filer->writeInt32(group("borderColorFlags"), std::int32_t(impl.borderColorFlags));
  filer->writeInt32(group("borderLineWeightFlags"), std::int32_t(impl.borderLineWeightFlags));
  filer->writeInt32(group("borderVisibilityFlags"), std::int32_t(impl.borderVisibilityFlags));
  if (impl.tableOverrideFlags != 0) writeTableOverrides(impl, filer);
  writeBorders(impl, filer);
  for (std::uint32_t i = 0; i < impl.numRows && i < impl.rowHeights.length(); ++i)
    filer->writeDouble(group("rowHeight"), impl.rowHeights[i]);
  for (std::uint32_t i = 0; i < impl.numColumns && i < impl.columnWidths.length(); ++i)
    filer->writeDouble(group("columnWidth"), impl.columnWidths[i]);
  for (std::uint32_t row = 0; row < impl.numRows && impl.numColumns != 0; ++row) {
    for (std::uint32_t column = 0; column < impl.numColumns; ++column) {
      const QvDbTableCell* cell = impl.cellAt(row, column);
      // The row and column counts are already in the file at this point, so a missing cell ends
      // the save instead of being passed over.
      if (cell == nullptr) qvRaise(eQvInvalidIndex);
      cell->writeDxf(filer);
    }
  }
  return eQvOk;
}

QvResultCode readDxfGroups(Context& context, QvDbDxfFiler* filer) {
  QvDbTable& table = *static_cast<QvDbTable*>(context.record);
  Impl& impl = context.impl;
  // Emptied first, since readSizeGroup appends and a second read would otherwise add to the old
  // lists.
  impl.rowHeights = QvArray<double>();
  impl.columnWidths = QvArray<double>();
  QvDbDatabase* database = table.database() != nullptr ? table.database() : filer->database();
  ReadState state;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    // Once the cells are read, a further 171 is claimed by no reader and is skipped. This also
    // deals with the 171 that readCells puts back for a table without rows or columns; without
    // cellsRead it would come round forever.
    if (code == group("cells") && !state.cellsRead) {
      readCells(table, impl, filer, state);
      state.cellsRead = true;
    } else if (code == group("blockRecord")) {
      table.setBlockTableRecord(filer->readObjectId());
    } else if (!readSizeGroup(impl, filer, code, state) && !readSingleGroup(impl, filer, code) &&
               !readSharedGroup(impl, filer, code, state, database) && !readBorderGroup(impl, filer, code, state) &&
               !readFormatGroup(impl, filer, code, state)) {
      qvSkipDxfGroup(filer);
    }
  }
  // A size its heights, widths and cells do not fill is damage; a size without cells has none.
  if (impl.numRows == 0 || impl.numColumns == 0) impl.cells = QvArray<QvArray<QvDbTableCell>>();
  // Raised before the report, so a refused record logs no dropped overrides.
  if (!sizeHeld(impl)) qvRaise(eQvBadDxfSequence);
  reportUnheld(table, filer, state.unheld);
  return eQvOk;
}

const QvRowFiling<Impl> kTableDxfFiling{
    .rows = kTableGroups, .marker = kTableMarker, .writeDxfGroups = writeDxfGroups, .readDxfGroupsBy = readDxfGroups};

}  // namespace

QV_ROW_FILING_DXF(QvDbTable, QvDbBlockReference, tableImpl, kTableDxfFiling)
