/*
 * Holds a table style's values, files them in DWG and DXF, and checks and changes them through the
 * style's methods. The row records sit at fixed places in cellStyles (0 data, 1 title, 2 header),
 * with further cell styles after them and the table's own record apart in tableCellStyle. Filing
 * goes through kStyleFiling: files up to 2007 and DXF use the row tables, later DWG files a
 * hand-written form. The row getters and setters find a record by its name, while filing and
 * defaults go by place, so names, ids and places must stay in step.
 */
#include "kit/db/objects/styles/table_style.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_messages.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbTableStyle, "AcDbTableStyle", QvDbObject, QvDbTableStyle::constructInstance, kQvDwgVersionR2004, 0,
                           4095, u"TABLESTYLE", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbTableStyle, QvDbTableStyleImpl)

// ---- records

QvCellStyleRecord::QvCellStyleRecord() {
  // Each line's kind is the bit of its place, so place 0 has kind 1 and place 5 has kind 32; grid
  // masks and qvGridKindIndex rely on this.
  for (std::size_t k = 0; k < gridLines.size(); ++k) gridLines[k].kind = 1u << k;
}

// Replaces a record by copy construction instead of assignment, so its members are taken over as
// they stand.
void qvKeepCellStyleRecord(QvCellStyleRecord& to, const QvCellStyleRecord& from) {
  // Without this test a record kept onto itself would be destroyed before it is copied.
  if (&to == &from) return;
  std::destroy_at(&to);
  std::construct_at(&to, from);
}

// The whole copy is made before the swap, so a copy that fails leaves the target as it was. The
// elements are copy-constructed, where a plain vector assignment could assign them one by one.
void qvKeepCellStyleRecords(std::vector<QvCellStyleRecord>& to, const std::vector<QvCellStyleRecord>& from) {
  std::vector<QvCellStyleRecord> copy(from);
  to.swap(copy);
}

// Puts a record at the place its id stands for, or at the end for another id. The vector must
// already hold the three row records.
void qvPlaceCellStyleRecord(std::vector<QvCellStyleRecord>& records, const QvCellStyleRecord& record) {
  // Pairs of id and place: id 3, the data record, goes to place 0, while 1 and 2 go to the places
  // of their own number.
  constexpr std::pair<std::int32_t, std::size_t> kPlaces[] = {{1, 1}, {2, 2}, {3, 0}};
  const auto place = std::find_if(std::begin(kPlaces), std::end(kPlaces),
                                  [&](const auto& pair) { return pair.first == record.id; });
  if (place != std::end(kPlaces))
    qvKeepCellStyleRecord(records[place->second], record);
  else
    records.push_back(record);
}

// The reverse of 1 << k: kind 4 gives 2 and kind 32 gives 5. Zero, a mask of several bits such as
// 3, and bits above 32 give -1.
int qvGridKindIndex(std::uint32_t kind) {
  for (int k = 0; k < 6; ++k)
    if (kind == 1u << k) return k;
  return -1;
}

namespace {

using Record = QvCellStyleRecord;
using RecordContext = QvFieldContext<Record>;
using Impl = QvDbTableStyleImpl;
using StyleContext = QvFieldContext<Impl>;

const char16_t kStyleMarker[] = u"AcDbTableStyle";
constexpr int kRowRecords = 3;  // data, title, header
constexpr QvFieldVersions kOldForm{-1, kQvDwgVersionR2007};
constexpr QvFieldVersions kAfter2004{kQvDwgVersionR2004, INT_MAX};
// Stored visibility counts from visible as 0. The flags of the older DWG form and of DXF run the
// other way, with 1 for visible, so each reader and writer there has to turn the value round.
constexpr std::int32_t kVisibleLine = 0;
constexpr std::int32_t kInvisibleLine = 1;

// The text style record of that name; null for none or a shape file.
QvDbObjectId textStyleByName(QvDbDatabase* database, const QvString& name) {
  // Without a database there is no table to search, and the style is left without a text style
  // instead of failing the read.
  if (database == nullptr) return {};
  const QvDbObjectPtr opened = database->textStyleTableId().openObject(kQvDbForRead);
  const auto table = QvSmartPtr<QvDbSymbolTable>::cast(opened.get());
  if (!table) return {};
  const QvDbObjectId id = table->lookupRecordId(name);
  if (id.isNull()) return {};
  const QvDbObjectPtr record = id.openObject(kQvDbForRead);
  const auto style = QvSmartPtr<QvDbTextStyleTableRecord>::cast(record.get());
  // A record of another class gives a null style here, and so a null id as well.
  return style && !style->isShapeFile() ? id : QvDbObjectId();
}

// The database to resolve names in: the filer's own first, then that of the record being read. The
// result is null when neither has one.
QvDbDatabase* databaseOf(QvDbFiler* filer, QvDbObject* record) {
  QvDbDatabase* database = filer->database();
  return database != nullptr ? database : (record != nullptr ? record->database() : nullptr);
}

// ---- the rows of a row record (the table style's DXF form and its DWG form up to 2007)

// The text style goes by its record's name in DXF.
void writeTextStyleName(const RecordContext& context, QvDbDxfFiler* filer, int group) {
  // An id means nothing outside its drawing's handles, so the name is what readDxfGroups later
  // looks up again with textStyleByName.
  filer->writeName(group, qvRecordNameOfId(context.impl.textStyleId));
}

// The six lines, each as lineweight, visibility and colour: one after another in DWG, groups
// 274+k, 284+k and 64+k (its colour's offset k+2) in DXF.
void writeDwgLines(Record& record, QvDbDwgFiler* filer) {
  for (const QvCellGridLine& line : record.gridLines) {
    // The lineweight is kept in 32 bits but filed in 16; the signed read brings negative values
    // such as -2 and -3 back unchanged.
    filer->writeInt16(std::int16_t(line.lineweight));
    filer->writeBoolean(line.visibility == kVisibleLine);
    line.color.writeDwgR18(filer);
  }
}
// Must take the three values of each line in the order writeDwgLines files them, since nothing in
// the stream marks where one line ends.
void readDwgLines(RecordContext& context, QvDbDwgFiler* filer) {
  for (QvCellGridLine& line : context.impl.gridLines) {
    line.lineweight = filer->readInt16();
    line.visibility = filer->readBoolean() ? kVisibleLine : kInvisibleLine;
    line.color.readDwgR18(filer);
  }
}

// Declared ahead because the functions below need the group codes of the row table, and the table
// in turn needs these functions.
const QvFieldRows<Record>& recordRows();
int recordGroup(const char* member);

// Writes all three groups of a line together, though they belong to three rows. The row of the
// lineweight calls it; the rows of visibility and colour have no writer of their own, as they
// would write the lines again.
void writeDxfLines(const RecordContext& context, QvDbDxfFiler* filer, int group) {
  const int visibility = recordGroup("gridVisibility");
  const int color = recordGroup("gridColor");
  constexpr int kColorBase = 62;  // the colour groups' first code: the offset is counted from it
  // For k = 2 the groups are 276, 286 and 66, and the colour gets the offset 64 + 2 - 62 = 4.
  for (int k = 0; k < 6; ++k) {
    const QvCellGridLine& line = context.impl.gridLines[std::size_t(k)];
    filer->writeInt16(group + k, std::int16_t(line.lineweight));
    filer->writeInt8(visibility + k, std::int8_t(line.visibility == kVisibleLine ? 1 : 0));
    line.color.writeDxf(filer, color + k - kColorBase);
  }
}
bool readDxfLineweight(RecordContext& context, QvDbDxfFiler* filer, int group, int code) {
  // A code outside the row's six groups is declined before anything is read, so that the next row
  // can still claim it. Code 277 with group 274 is the line at place 3.
  if (code < group || code >= group + 6) return false;
  context.impl.gridLines[std::size_t(code - group)].lineweight = filer->readInt16();
  return true;
}
bool readDxfVisibility(RecordContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code < group || code >= group + 6) return false;
  // Any value other than 0 counts as visible, though the writer files just 0 and 1.
  context.impl.gridLines[std::size_t(code - group)].visibility = filer->readInt8() == 0 ? kInvisibleLine : kVisibleLine;
  return true;
}
bool readDxfLineColor(RecordContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code < group || code >= group + 6) return false;
  constexpr int kColorBase = 62;
  // The colour reads its groups from the filer itself, so the item whose code was already taken
  // has to go back first.
  filer->pushBackItem();
  // The offset is counted from 62, not from this row's 64, to match the writer: code 66 is the
  // line at place 2 with offset 4.
  context.impl.gridLines[std::size_t(code - group)].color.readDxf(filer, code - kColorBase);
  return true;
}

// The style's colours take the 2004 form in files of every version.
void writeDwgTextColor(Record& record, QvDbDwgFiler* filer) { record.textColor.writeDwgR18(filer); }
void readDwgTextColor(RecordContext& context, QvDbDwgFiler* filer) { context.impl.textColor.readDwgR18(filer); }
void writeDwgFillColor(Record& record, QvDbDwgFiler* filer) { record.fillColor.writeDwgR18(filer); }
void readDwgFillColor(RecordContext& context, QvDbDwgFiler* filer) { context.impl.fillColor.readDwgR18(filer); }

// The four places of a hand are DWG write, DWG read, DXF write and DXF read.
const QvFieldHand<Record> kTextColorHand{writeDwgTextColor, readDwgTextColor, nullptr, nullptr};
const QvFieldHand<Record> kFillColorHand{writeDwgFillColor, readDwgFillColor, nullptr, nullptr};
// There is no DXF reader here because readDxfGroups takes group 7 itself, as that group also
// selects the record.
const QvFieldHand<Record> kTextStyleHand{nullptr, nullptr, writeTextStyleName, nullptr};
// In DWG this one hand covers lineweight, visibility and colour of all six lines. In DXF it writes
// all three but reads the lineweight alone; the two hands below read the rest.
const QvFieldHand<Record> kLinesHand{writeDwgLines, readDwgLines, writeDxfLines, readDxfLineweight};
const QvFieldHand<Record> kVisibilityHand{nullptr, nullptr, nullptr, readDxfVisibility};
const QvFieldHand<Record> kLineColorHand{nullptr, nullptr, nullptr, readDxfLineColor};

namespace record_rows {
// The rows stand in DXF order and dwgPlace gives the DWG order: the lines, near the end here, come
// seventh in DWG, between the fill flag and the data type. The line groups fill 64 to 69, 274 to
// 279 and 284 to 289, right beside codes of other rows such as 70, 280 and 283, so a new row must
// stay out of those ranges.
QV_FIELD_ROWS_BEGIN(QvCellStyleRecord)
{QV_MEMBER(textStyleId), .type = QvFieldType::kId, .dxf = 7, .dwg = kQvDwgPlain, .dwgVersions = kOldForm, .dwgPlace = 1, .hand = kTextStyleHand},
{QV_MEMBER(textHeight), .type = QvFieldType::kReal, .dxf = 140, .dwg = kQvDwgPlain, .dwgVersions = kOldForm, .dwgPlace = 2},
{QV_MEMBER(alignment), .type = QvFieldType::kInt16, .dxf = 170, .dwg = kQvDwgPlain, .dwgVersions = kOldForm, .dwgPlace = 3},
{QV_MEMBER(textColor), .type = QvFieldType::kColour, .dxf = 62, .dwg = kQvDwgPlain, .dwgVersions = kOldForm, .dwgPlace = 4, .hand = kTextColorHand},
{QV_MEMBER(fillColor), .type = QvFieldType::kColour, .dxf = 63, .dwg = kQvDwgPlain, .dwgVersions = kOldForm, .dwgPlace = 5, .hand = kFillColorHand},
{QV_MEMBER(fillOn), .type = QvFieldType::kUInt8, .dxf = 283, .dwg = kQvDwgFlag, .dwgVersions = kOldForm, .dwgPlace = 6},
{QV_MEMBER(dataType), .type = QvFieldType::kInt32, .dxf = 90, .dxfVersions = kAfter2004, .dwg = kQvDwgPlain, .dwgVersions = {kQvDwgVersionR2004, kQvDwgVersionR2007}, .dwgPlace = 8},
{QV_MEMBER(unitType), .type = QvFieldType::kInt32, .dxf = 91, .dxfVersions = kAfter2004, .dwg = kQvDwgPlain, .dwgVersions = {kQvDwgVersionR2004, kQvDwgVersionR2007}, .dwgPlace = 9},
{QV_MEMBER(formatString), .type = QvFieldType::kText, .dxf = 1, .dxfVersions = kAfter2004, .dwg = kQvDwgPlain, .dwgVersions = {kQvDwgVersionR2004, kQvDwgVersionR2007}, .dwgPlace = 10},
{.member = "gridLineweight", .dxf = 274, .dwg = kQvDwgPlain, .dwgVersions = kOldForm, .dwgPlace = 7, .hand = kLinesHand},
{.member = "gridVisibility", .dxf = 284, .hand = kVisibilityHand},
{.member = "gridColor", .dxf = 64, .hand = kLineColorHand},
QV_FIELD_ROWS_END(kRecordRows)
}  // namespace record_rows

const QvFieldRows<Record>& recordRows() { return record_rows::kRecordRows; }

// Lets the line functions take their first group codes from the table, so that a code is stated in
// one place. The member name must match the row's text exactly.
int recordGroup(const char* member) { return qvRowGroupOf(recordRows(), member); }

// ---- the style's own rows (DXF, and the DWG form up to 2007)
// The flags of groups 280 to 289 are 8-bit integers in DXF and single bits in DWG.

namespace style_rows {
// None of these codes appears among the record rows, which matters because readDxfGroups offers
// every code to this table first. The 2010 form does not use these rows: writeDwg2010 files the
// description and writeDwgKept the other values.
QV_FIELD_ROWS_BEGIN(QvDbTableStyleImpl)
{QV_MEMBER(description), .type = QvFieldType::kText, .dxf = 3, .dwg = kQvDwgPlain, .dwgVersions = kOldForm},
{QV_MEMBER(rowFlow), .type = QvFieldType::kInt16, .dxf = 70, .dwg = kQvDwgPlain, .dwgVersions = kOldForm},
{QV_MEMBER(styleFlags), .type = QvFieldType::kInt16, .dxf = 71, .dwg = kQvDwgPlain, .dwgVersions = kOldForm},
{QV_MEMBER(horizontalMargin), .type = QvFieldType::kReal, .dxf = 40, .dwg = kQvDwgPlain, .dwgVersions = kOldForm},
{QV_MEMBER(verticalMargin), .type = QvFieldType::kReal, .dxf = 41, .dwg = kQvDwgPlain, .dwgVersions = kOldForm},
{QV_MEMBER(titleRowHidden), .type = QvFieldType::kUInt8, .dxf = 280, .dwg = kQvDwgFlag, .dwgVersions = kOldForm},
{QV_MEMBER(headerRowHidden), .type = QvFieldType::kUInt8, .dxf = 281, .dwg = kQvDwgFlag, .dwgVersions = kOldForm},
QV_FIELD_ROWS_END(kStyleRows)
}  // namespace style_rows
using style_rows::kStyleRows;

// The three row records (28 when the style holds fewer).
void requireRowRecords(const Impl& impl) {
  // The filing, the audit and the defaults index places 0 to 2 directly, so they call this first.
  if (impl.cellStyles.size() < std::size_t(kRowRecords)) qvRaise(eQvInvalidIndex);
}

// ---- the 2010 form

// The places of the horizontal and the vertical margin in a record's margins (the two
// spacings after them).
constexpr std::size_t kHorizontalMargins[] = {0, 2};
// A reading takes the style's margins from the first place of each pair, 0 and 1, while a writing
// fills both places.
constexpr std::size_t kVerticalMargins[] = {1, 3};

// The order the 2010 form files the records in: title, header, data, then the rest.
std::size_t recordAt2010(std::size_t position) {
  // Position 0 gives place 1 (title), 1 gives 2 (header) and 2 gives 0 (data); position 3 and
  // later ones stay as they are.
  constexpr std::size_t kFirst[] = {1, 2, 0};
  return position < std::size(kFirst) ? kFirst[position] : position;
}

// Id, class and name follow the record's own data instead of being part of writeDwg, so each call
// of writeDwg here is paired with one of this function, and each readDwg with readIdentity.
void writeIdentity(const Record& record, QvDbDwgFiler* filer) {
  filer->writeInt32(record.id);
  filer->writeInt32(record.styleClass);
  filer->writeString(record.name);
}
void readIdentity(Record& record, QvDbDwgFiler* filer) {
  record.id = filer->readInt32();
  record.styleClass = filer->readInt32();
  record.name = filer->readString();
}

// The margins a reading of record takes: its own when it files them, else a new record's.
const std::array<double, 6>& marginsRead(const Record& record) {
  // Made once and never changed, so the reference to its margins stays good after the return. The
  // other reference lives only as long as the record passed in.
  static const Record fresh;
  return record.marginsPresent == 1 ? record.margins : fresh.margins;
}

// The style's own values, which the 2010 form of a file leaves out (a file's reading takes the
// margins from the table record); copies and undo keep them after the records.
void writeDwgKept(const Impl& impl, QvDbDwgFiler* filer) {
  // A file gets nothing here, so the reader must make the same choice by filer kind or it would
  // read past the form's end.
  if (filer->filerKind() == kQvFileFiler) return;
  filer->writeInt32(impl.rowFlow);
  filer->writeInt16(impl.styleFlags);
  filer->writeDouble(impl.horizontalMargin);
  filer->writeDouble(impl.verticalMargin);
  filer->writeBoolean(impl.titleRowHidden);
  filer->writeBoolean(impl.headerRowHidden);
}
void readDwgKept(Impl& impl, QvDbDwgFiler* filer) {
  // Needs the table record to be read already, as readDwg2010 does. The row flow, the flags and
  // the two hidden-row values are not in the file and stay as they were.
  if (filer->filerKind() == kQvFileFiler) {
    const std::array<double, 6>& margins = marginsRead(impl.tableCellStyle);
    impl.horizontalMargin = margins[kHorizontalMargins[0]];
    impl.verticalMargin = margins[kVerticalMargins[0]];
    return;
  }
  impl.rowFlow = filer->readInt32();
  impl.styleFlags = filer->readInt16();
  impl.horizontalMargin = filer->readDouble();
  impl.verticalMargin = filer->readDouble();
  impl.titleRowHidden = filer->readBoolean();
  impl.headerRowHidden = filer->readBoolean();
}

// A 2010 file keeps the style's cell margins in its table record only. A record that would read
// back with other margins than the style's (a style read from an older file or from DXF has
// them from MEASUREMENT, and files none) goes to a file with the style's.
Record tableRecordOfFile(const Impl& impl) {
  // Works on a copy, so saving to a file does not alter the style in memory.
  Record record = impl.tableCellStyle;
  // When the record files margins, this refers to the copy's own array, which the loops below
  // overwrite; the comparison has to come before them.
  const std::array<double, 6>& read = marginsRead(record);
  // The comparison is exact, so a record whose margins already give the style's values is filed
  // just as it stands, spacings and flags included.
  if (read[kHorizontalMargins[0]] == impl.horizontalMargin && read[kVerticalMargins[0]] == impl.verticalMargin)
    return record;
  for (std::size_t at : kHorizontalMargins) record.margins[at] = impl.horizontalMargin;
  for (std::size_t at : kVerticalMargins) record.margins[at] = impl.verticalMargin;
  // writeDwg files the six margins only when this is 1, and stops before them altogether when
  // formatPresent is 0; both are needed for the new margins to reach the file.
  record.marginsPresent = 1;
  record.formatPresent = 1;  // the margins are part of the format data
  return record;
}

// The order here is the file format, and readDwg2010 mirrors it step by step. A change to one has
// to be made in the other.
void writeDwg2010(const Impl& impl, QvDbDwgFiler* filer) {
  filer->writeUInt8(impl.extraByte);
  filer->writeString(impl.description);
  filer->writeInt32(impl.extraValue1);
  filer->writeInt32(impl.extraValue2);
  filer->writeHardOwner(impl.extraObjectId);
  // Copies and undo take the table record unchanged, because writeDwgKept gives them the style's
  // margins separately.
  if (filer->filerKind() == kQvFileFiler) {
    tableRecordOfFile(impl).writeDwg(filer);
  } else {
    impl.tableCellStyle.writeDwg(filer);
  }
  writeIdentity(impl.tableCellStyle, filer);
  // recordAt2010 reaches places 0 to 2 whatever the count is, so fewer than three records could
  // not be indexed.
  requireRowRecords(impl);
  filer->writeInt32(std::int32_t(impl.cellStyles.size()));
  for (std::size_t i = 0; i < impl.cellStyles.size(); ++i) {
    const Record& record = impl.cellStyles[recordAt2010(i)];
    // A running number from 1. With the ids the constructor gives, it equals the id of the first
    // three records: title 1, header 2, data 3.
    filer->writeInt32(std::int32_t(i + 1));
    record.writeDwg(filer);
    writeIdentity(record, filer);
  }
  writeDwgKept(impl, filer);
}

// Each record block goes by its id: 1 the title, 2 the header, 3 the data record; any other is
// appended. The count is checked against what is left of the record before anything grows.
void readDwg2010(Impl& impl, QvDbDwgFiler* filer) {
  impl.extraByte = filer->readUInt8();
  impl.description = filer->readString();
  impl.extraValue1 = filer->readInt32();
  impl.extraValue2 = filer->readInt32();
  impl.extraObjectId = filer->readHardOwner();
  // Read straight into the style's own record; the margins that readDwgKept takes at the end come
  // from it.
  impl.tableCellStyle.readDwg(filer);
  readIdentity(impl.tableCellStyle, filer);
  const std::int32_t count = filer->readInt32();
  // A record takes up some room, so a count above what is left cannot be true, and a damaged file
  // fails here instead of in a long loop.
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  // The cell styles are read into a copy, so an error halfway leaves the style's own list as it
  // was.
  std::vector<Record> records = impl.cellStyles;
  // Cuts off the cell styles past the third, which would otherwise be there twice after a second
  // reading into the same style, and makes sure the places 0 to 2 exist for placing.
  records.resize(kRowRecords);
  for (std::int32_t i = 0; i < count; ++i) {
    // The running number is passed over; the record's id decides its place.
    filer->readInt32();
    // A new record for each block: one without format data then keeps the starting values and not
    // those of the block before.
    Record record;
    record.readDwg(filer);
    readIdentity(record, filer);
    qvPlaceCellStyleRecord(records, record);
  }
  impl.cellStyles = std::move(records);
  readDwgKept(impl, filer);
}

// ---- DXF

// Groups 7 select the records in turn (28 past the last one); the groups of a record go to the
// record last selected, those before the first 7 to the first. The records are read into a
// copy that replaces the style's only when the whole record was read.
QvResultCode readDxfGroups(StyleContext& context, QvDbDxfFiler* filer) {
  // The style's own rows are written to the style as they come; only the row records wait in the
  // copy.
  Impl& impl = context.impl;
  if (impl.cellStyles.empty()) qvRaise(eQvInvalidIndex);
  std::vector<Record> records = impl.cellStyles;
  const int textStyleGroup = recordGroup("textStyleId");
  // Stands before the first record until a group 7 is met, so the first one selects place 0.
  int current = -1;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == textStyleGroup) {
      // With three records the fourth group 7 raises. The step is taken before the name is read,
      // so the groups that follow belong to this record.
      if (std::size_t(++current) >= records.size()) qvRaise(eQvInvalidIndex);
      records[std::size_t(current)].textStyleId =
          textStyleByName(databaseOf(filer, context.record), filer->readNameValue());
      continue;
    }
    // Before the first group 7 current is -1, and the larger of it and 0 gives the first record.
    // The context refers into the copy, which does not grow during the loop.
    RecordContext recordContext{records[std::size_t(std::max(current, 0))], context.record, false};
    // The style's rows are asked first, then the record's; a code neither takes must still be
    // skipped, or the loop would not move past its value.
    if (!kStyleRows.readDxf(context, filer, code) && !recordRows().readDxf(recordContext, filer, code))
      qvSkipDxfGroup(filer);
  }
  impl.cellStyles = std::move(records);
  return eQvOk;
}

// ---- the filing's steps

// A writing of a style without its three row records is refused (28) before anything is written.
void checkRowRecords(StyleContext& context, QvDbFiler*) { requireRowRecords(context.impl); }

// Files after 2007 hold the 2010 form; older ones the style's rows, then each row record's.
QvResultCode writeDwgItems(StyleContext& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  // The reader makes the same test, so both sides agree on the form for any version.
  if (filer->dwgVersion() > kQvDwgVersionR2007) {
    writeDwg2010(impl, filer);
    return eQvOk;
  }
  kStyleRows.writeDwg(impl, filer);
  // The older form has room for the data, title and header records only. Further cell styles and
  // the table record are not filed in it.
  for (int i = 0; i < kRowRecords; ++i) recordRows().writeDwg(impl.cellStyles[std::size_t(i)], filer);
  return eQvOk;
}
QvResultCode readDwgItems(StyleContext& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  if (filer->dwgVersion() > kQvDwgVersionR2007) {
    readDwg2010(impl, filer);
    return eQvOk;
  }
  // This form reads into the records that are there instead of making new ones, so they must exist
  // before the first value is taken.
  requireRowRecords(impl);
  kStyleRows.readDwg(context, filer);
  // The order is that of the places, data, title, header, unlike the 2010 form with its title
  // first.
  for (int i = 0; i < kRowRecords; ++i) {
    RecordContext recordContext{impl.cellStyles[std::size_t(i)], context.record, false};
    recordRows().readDwg(recordContext, filer);
  }
  return eQvOk;
}
QvResultCode writeDxfItems(StyleContext& context, QvDbDxfFiler* filer) {
  // The style's groups come before any group 7, and then each record opens with its text style's
  // name, which is how the reader tells the records apart.
  kStyleRows.writeDxf(context, filer);
  for (int i = 0; i < kRowRecords; ++i)
    recordRows().writeDxf(RecordContext{context.impl.cellStyles[std::size_t(i)], context.record, false}, filer);
  return eQvOk;
}

// Ties the steps above to the filing that QV_ROW_FILING sets up at the end. The DWG steps choose
// the form by version; the DXF reader takes the groups itself because group 7 changes which record
// they belong to.
const QvRowFiling<Impl> kStyleFiling{.rows = kStyleRows,
                                     .marker = kStyleMarker,
                                     .prepareWrite = checkRowRecords,
                                     .writeDwgItems = writeDwgItems,
                                     .readDwgItems = readDwgItems,
                                     .writeDxfGroups = writeDxfItems,
                                     .readDxfGroupsBy = readDxfGroups};

}  // namespace

// ---- the record's own DWG form

void QvCellStyleRecord::writeContentDwg(QvDbDwgFiler* filer) const {
  // The bit fields are cast to a signed 32-bit value and back on reading, which keeps all their
  // bits.
  filer->writeInt32(std::int32_t(contentOverrides));
  filer->writeInt32(std::int32_t(contentFlags));
  filer->writeInt32(dataType);
  filer->writeInt32(unitType);
  filer->writeString(formatString);
  filer->writeDouble(rotation);
  filer->writeDouble(scale);
  // The alignment takes 32 bits here, against the 16 of the row table for the older form.
  filer->writeInt32(alignment);
  textColor.writeDwgR18(filer);
  filer->writeHardPointer(textStyleId);
  filer->writeDouble(textHeight);
}

// Takes the values strictly in the order of writeContentDwg; no tags would show a shift.
void QvCellStyleRecord::readContentDwg(QvDbDwgFiler* filer) {
  contentOverrides = std::uint32_t(filer->readInt32());
  contentFlags = std::uint32_t(filer->readInt32());
  dataType = filer->readInt32();
  unitType = filer->readInt32();
  formatString = filer->readString();
  rotation = filer->readDouble();
  scale = filer->readDouble();
  alignment = filer->readInt32();
  textColor.readDwgR18(filer);
  textStyleId = filer->readHardPointer();
  textHeight = filer->readDouble();
}

void QvCellStyleRecord::writeDwg(QvDbDwgFiler* filer) const {
  filer->writeInt32(std::int32_t(recordFlags));
  filer->writeInt16(formatPresent);
  // Nothing follows when there is no format data, and the reader stops at the same point.
  if (formatPresent == 0) return;
  filer->writeInt32(std::int32_t(overrides));
  filer->writeInt32(std::int32_t(propertyFlags));
  fillColor.writeDwgR18(filer);
  filer->writeInt32(std::int32_t(layoutValue));
  writeContentDwg(filer);
  // The flag is filed even when no margins follow, because the reader needs it to know whether to
  // expect them. Only the value 1 brings margins, on both sides.
  filer->writeInt16(marginsPresent);
  if (marginsPresent == 1)
    for (double margin : margins) filer->writeDouble(margin);
  // The count goes ahead of the lines, so it must use the same test as the loop below. With lines
  // at places 0 and 3 present it is 2, and two blocks follow.
  const auto present = std::count_if(gridLines.begin(), gridLines.end(), [](const auto& line) { return line.present; });
  filer->writeInt32(std::int32_t(present));
  for (const QvCellGridLine& line : gridLines) {
    if (!line.present) continue;
    filer->writeInt32(std::int32_t(line.kind));
    if (line.kind == 0) continue;  // a line without data, as it was read
    filer->writeInt32(std::int32_t(line.overrides));
    filer->writeInt32(line.lineStyle);
    line.color.writeDwgR18(filer);
    filer->writeInt32(line.lineweight);
    filer->writeHardPointer(line.linetypeId);
    // Here 1 stands for an invisible line, the stored sense, while the older form files true for a
    // visible one. Any other non-zero value is filed as 1.
    filer->writeInt32(line.visibility != 0 ? 1 : 0);
    filer->writeDouble(line.doubleLineSpacing);
  }
}

// Reads over the record in place: with no format data, all members past the first two keep what
// they held.
void QvCellStyleRecord::readDwg(QvDbDwgFiler* filer) {
  recordFlags = std::uint32_t(filer->readInt32());
  formatPresent = filer->readInt16();
  if (formatPresent == 0) return;
  overrides = std::uint32_t(filer->readInt32());
  propertyFlags = std::uint32_t(filer->readInt32());
  fillColor.readDwgR18(filer);
  // This form files no fill flag, so a fill colour other than none switches the fill on.
  if (fillColor.colorMethod() != kQvColorNone) fillOn = true;
  layoutValue = std::uint32_t(filer->readInt32());
  readContentDwg(filer);
  marginsPresent = filer->readInt16();
  if (marginsPresent == 1)
    for (double& margin : margins) margin = filer->readDouble();
  const std::int32_t count = filer->readInt32();
  // Checked before the loop for the same reason as the record count in readDwg2010.
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  for (std::int32_t i = 0; i < count; ++i) {
    // The kind picks the place, not the order in the file: a block of kind 8 goes to place 3 even
    // when it comes first.
    const auto kind = std::uint32_t(filer->readInt32());
    // Read in place: a colour taken from the file as it stands need not pass the copy rule.
    QvCellGridLine& line = gridLines[std::size_t(std::max(qvGridKindIndex(kind), 0))];
    // Clears what the place held before, so a block without data leaves no old values behind.
    line = QvCellGridLine{};
    // The kind is kept just as it was read, so writing the record again files the same number.
    line.kind = kind;
    line.present = true;
    // The writer files no more than the kind for such a line, so reading on would take the next
    // block's values.
    if (kind == 0) continue;
    line.overrides = std::uint32_t(filer->readInt32());
    line.lineStyle = filer->readInt32();
    line.color.readDwgR18(filer);
    line.lineweight = filer->readInt32();
    line.linetypeId = filer->readHardPointer();
    line.visibility = filer->readInt32() != 0 ? 1 : 0;
    line.doubleLineSpacing = filer->readDouble();
  }
}

// ---- the style

QvDbTableStyleImpl::QvDbTableStyleImpl() {
  struct Made {
    const char16_t* name;
    std::int32_t id, styleClass;
    double textHeight;
    std::int32_t alignment;
  };
  // The order sets the places: data at 0, title at 1, header at 2, and the table's record last.
  // The ids are what qvPlaceCellStyleRecord sorts by, and the names are what rowRecordIndex looks
  // for.
  constexpr Made kMade[] = {
      {u"_DATA", 3, 2, 0.18, 2}, {u"_TITLE", 1, 1, 0.25, 1}, {u"_HEADER", 2, 1, 0.18, 1}, {u"Table", 4, 2, 0.18, 1}};
  auto make = [](const Made& made) {
    Record record;
    record.name = QvString(made.name);
    record.id = made.id;
    record.styleClass = made.styleClass;
    record.textHeight = made.textHeight;
    record.alignment = made.alignment;
    record.dataType = 4;
    // Without this writeDwg would stop after the flag and file none of the record's values.
    record.formatPresent = 1;
    record.recordFlags = 5;
    // Marks all six lines as present, so a new style files six line blocks for each record.
    for (QvCellGridLine& line : record.gridLines) line.present = true;
    return record;
  };
  for (int i = 0; i < kRowRecords; ++i) cellStyles.push_back(make(kMade[i]));
  // The entry after the three row records goes to the table's own record, which is not counted
  // among the cell styles.
  tableCellStyle = make(kMade[kRowRecords]);
}

namespace {

// The text style used where none is given: the first one the table's iterator yields, or null when
// the table does not open as one or is empty.
QvDbObjectId firstTextStyleOf(QvDbDatabase& database) {
  const QvDbObjectPtr opened = database.textStyleTableId().openObject(kQvDbForRead);
  const auto table = QvSmartPtr<QvDbSymbolTable>::cast(opened.get());
  if (!table) return {};
  const QvDbSymbolTableIteratorPtr records = table->createIterator();
  return records->done() ? QvDbObjectId() : records->getRecordId();
}

bool isTextStyle(QvDbObjectId id) {
  // An id that fails to open raises; that is caught and counted as not being a text style, so the
  // audit can report it and go on with the remaining rows.
  try {
    const QvDbObjectPtr opened = id.openObject(kQvDbForRead);
    return !QvSmartPtr<QvDbTextStyleTableRecord>::cast(opened.get()).isNull();
  } catch (const QvError&) {
    return false;
  }
}

}  // namespace

// Checks that each row record points to a text style, and on a fixing audit sets the bad ones to
// the first text style. Further cell styles and the table record are not looked at here.
void QvDbTableStyleImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbObjectImpl::audit(object, info);
  if (database() == nullptr) qvRaise(eQvNoDatabase);
  requireRowRecords(*this);
  QvDbHostAppServices* services = database()->appServices();
  const QvDbObjectId first = firstTextStyleOf(*database());
  int errors = 0;
  for (int i = 0; i < kRowRecords; ++i) {
    // A reference, so the repair below changes the record itself.
    QvDbObjectId& style = cellStyles[std::size_t(i)].textStyleId;
    if (isTextStyle(style)) continue;
    ++errors;
    // Printed before the repair, so the message shows the id that was found and not its
    // replacement.
    info->printObjectError(object, qvAuditMessage(services, eQvTextStyleNameText, qvAuditIdText(style)),
                           qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvSetToDefaultText));
    if (info->shouldFixErrors()) style = first;
  }
  if (errors == 0) return;
  // Counted once for all rows: two bad rows add 2 to the errors found, and 2 to those fixed when
  // the audit may repair.
  info->countErrorsFound(errors);
  if (info->shouldFixErrors()) info->countErrorsFixed(errors);
}

// Finds the record by name and not by its fixed place, so a record read under another name is no
// longer bound to its row. A mask of two rows, such as 3, is no row type and gives -1.
int QvDbTableStyleImpl::rowRecordIndex(std::int32_t rowType) const {
  const char16_t* name = rowType == kQvTableDataRow     ? u"_DATA"
                         : rowType == kQvTableTitleRow  ? u"_TITLE"
                         : rowType == kQvTableHeaderRow ? u"_HEADER"
                                                        : nullptr;
  if (name == nullptr) return -1;
  for (std::size_t i = 0; i < cellStyles.size(); ++i)
    if (cellStyles[i].name == name) return int(i);
  return -1;
}

namespace {

// The record of a row type, or null.
const Record* rowRecord(const Impl& impl, std::int32_t rowType) {
  // The pointer goes into cellStyles, so it holds only until that vector changes.
  const int index = impl.rowRecordIndex(rowType);
  return index < 0 ? nullptr : &impl.cellStyles[std::size_t(index)];
}

// Calls change with the record of each row type of the mask, in the order 1, 2, 4 (5 for a
// mask above 7, 28 at a row bound to no record).
template <class Change>
void changeRows(Impl& impl, std::int32_t rows, Change&& change) {
  // The mask is checked as a whole before any record is changed. A mask of 0 passes and changes
  // nothing.
  if (rows < 0 || rows > 7) qvRaise(eQvInvalidInput);
  for (std::int32_t rowType : {kQvTableDataRow, kQvTableTitleRow, kQvTableHeaderRow}) {
    // A mask of 5 changes the records of types 1 and 4 and leaves out type 2.
    if ((rows & rowType) == 0) continue;
    const int index = impl.rowRecordIndex(rowType);
    if (index < 0) qvRaise(eQvInvalidIndex);
    change(impl.cellStyles[std::size_t(index)]);
  }
}

// The same for the lines of a grid mask (5 above 63).
template <class Change>
void changeLines(Impl& impl, std::uint32_t grids, std::int32_t rows, Change&& change) {
  // The mask is unsigned, so one upper bound covers all wrong values; 63 is all six kinds
  // together. A mask of 9 changes the lines of kind 1 and 8, and a line of kind 0 matches no mask.
  if (grids > 63) qvRaise(eQvInvalidInput);
  changeRows(impl, rows, [&](Record& record) {
    for (QvCellGridLine& line : record.gridLines)
      if ((grids & line.kind) != 0) change(line);
  });
}

// The line of a grid kind in a row's record, or null.
const QvCellGridLine* rowLine(const Impl& impl, std::uint32_t gridKind, std::int32_t rowType) {
  // Either a row without a record or a kind that is not a single grid bit gives null, and the
  // getters then answer with their fallback.
  const Record* record = rowRecord(impl, rowType);
  const int k = qvGridKindIndex(gridKind);
  return record == nullptr || k < 0 ? nullptr : &record->gridLines[std::size_t(k)];
}

bool isValidStyleName(const QvString& name) {
  constexpr int kLongest = 254;
  // The length may be 1 to 254; findOneOf gives a negative value when none of the listed
  // characters occurs.
  return !name.isEmpty() && name.length() <= kLongest && name.findOneOf(u"<>/\\\":;*?|,+") < 0;
}

// The style's name is its key in this dictionary, so a style without an owner, or with one of
// another class, has no name to read or change and raises.
QvDbDictionaryPtr ownerDictionary(const QvDbObject& style, QvDbOpenMode mode) {
  const QvDbObjectId owner = style.ownerId();
  if (owner.isNull()) qvRaise(eQvOwnerNotSet);
  QvDbDictionaryPtr dictionary = QvDbDictionaryPtr::cast(owner.openObject(mode).get());
  if (!dictionary) qvRaise(eQvInvalidOwnerObject);
  return dictionary;
}

}  // namespace

QvString QvDbTableStyle::styleName() const {
  requireReadAccess();
  return ownerDictionary(*this, kQvDbForRead)->nameOf(objectId());
}

void QvDbTableStyle::renameStyle(const QvString& name) {
  // Read access to the style is enough: the name is kept in the dictionary, and that is what gets
  // opened for write.
  requireReadAccess();
  if (!isValidStyleName(name)) qvRaise(eQvInvalidInput);
  QvDbDictionaryPtr dictionary = ownerDictionary(*this, kQvDbForWrite);
  // A name that is already taken is refused before the rename. This holds for the style's current
  // name too.
  if (dictionary->hasName(name)) qvRaise(eQvInvalidInput);
  if (!dictionary->renameEntry(dictionary->nameOf(objectId()), name)) qvRaise(eQvInvalidInput);
}

// Makes a getter and setter pair for one member. The setter tests the value before it asks for
// write access, so a refused value does not touch the style, and it casts to the member's own
// type, which may differ from the type shown to callers.
#define QV_TABLE_STYLE_VALUE(Type, getter, setter, member, check) \
  Type QvDbTableStyle::getter() const {                          \
    requireReadAccess();                                         \
    return Type(styleImpl()->member);                            \
  }                                                              \
  void QvDbTableStyle::setter(Type value) {                      \
    if (!(check)) qvRaise(eQvInvalidInput);                      \
    requireWriteAccess();                                        \
    styleImpl()->member = decltype(styleImpl()->member)(value);  \
  }
// The last argument is the test a value has to pass: flags must fit in four bits, so 15 passes and
// 16 raises, and true accepts every value.
QV_TABLE_STYLE_VALUE(std::uint16_t, styleFlags, setStyleFlags, styleFlags, value < 16)
QV_TABLE_STYLE_VALUE(std::int32_t, rowFlow, setRowFlow, rowFlow, value == 0 || value == 1)
QV_TABLE_STYLE_VALUE(double, horizontalMargin, setHorizontalMargin, horizontalMargin, true)
QV_TABLE_STYLE_VALUE(double, verticalMargin, setVerticalMargin, verticalMargin, true)
QV_TABLE_STYLE_VALUE(bool, titleRowHidden, setTitleRowHidden, titleRowHidden, true)
QV_TABLE_STYLE_VALUE(bool, headerRowHidden, setHeaderRowHidden, headerRowHidden, true)
#undef QV_TABLE_STYLE_VALUE

QvString QvDbTableStyle::descriptionText() const {
  requireReadAccess();
  return styleImpl()->description;
}
void QvDbTableStyle::setDescriptionText(const QvString& text) {
  constexpr int kLongest = 255;
  // A text of 255 characters is still taken, and the test comes before write access is asked for.
  if (text.length() > kLongest) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  styleImpl()->description = text;
}

// A row bound to no record gives a null id; the getters below answer likewise with a fallback of
// their own type instead of raising.
QvDbObjectId QvDbTableStyle::rowTextStyle(std::int32_t rowType) const {
  requireReadAccess();
  const Record* record = rowRecord(*styleImpl(), rowType);
  return record != nullptr ? record->textStyleId : QvDbObjectId();
}
void QvDbTableStyle::setRowTextStyle(QvDbObjectId id, std::int32_t rows) {
  // The id has to open for reading before any row is changed.
  if (id.isNull() || !id.openObject(kQvDbForRead)) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  changeRows(*styleImpl(), rows, [&](Record& record) { record.textStyleId = id; });
}
double QvDbTableStyle::rowTextHeight(std::int32_t rowType) const {
  requireReadAccess();
  const Record* record = rowRecord(*styleImpl(), rowType);
  return record != nullptr ? record->textHeight : 0.0;
}
void QvDbTableStyle::setRowTextHeight(double height, std::int32_t rows) {
  // Written as a negation so that a NaN, which fails every comparison, is refused along with zero
  // and negative heights.
  if (!(height > 0.0)) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  changeRows(*styleImpl(), rows, [&](Record& record) { record.textHeight = height; });
}
std::int32_t QvDbTableStyle::rowAlignment(std::int32_t rowType) const {
  requireReadAccess();
  const Record* record = rowRecord(*styleImpl(), rowType);
  // With no record for the row, the answer is 1, the value the constructor gives the title and
  // header records.
  return record != nullptr ? record->alignment : 1;
}
void QvDbTableStyle::setRowAlignment(std::int32_t alignment, std::int32_t rows) {
  if (alignment > 9) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  changeRows(*styleImpl(), rows, [&](Record& record) { record.alignment = alignment; });
}
QvCmColor QvDbTableStyle::rowTextColor(std::int32_t rowType) const {
  requireReadAccess();
  const Record* record = rowRecord(*styleImpl(), rowType);
  return record != nullptr ? record->textColor : QvCmColor();
}
void QvDbTableStyle::setRowTextColor(const QvCmColor& color, std::int32_t rows) {
  requireWriteAccess();
  changeRows(*styleImpl(), rows, [&](Record& record) { record.textColor = color; });
}
QvCmColor QvDbTableStyle::rowFillColor(std::int32_t rowType) const {
  requireReadAccess();
  const Record* record = rowRecord(*styleImpl(), rowType);
  return record != nullptr ? record->fillColor : QvCmColor();
}
void QvDbTableStyle::setRowFillColor(const QvCmColor& color, std::int32_t rows) {
  requireWriteAccess();
  changeRows(*styleImpl(), rows, [&](Record& record) {
    record.fillColor = color;
    // Colour and flag move together: the colour method none switches the fill off, any other
    // switches it on.
    record.fillOn = color.colorMethod() != kQvColorNone;
  });
}
bool QvDbTableStyle::rowFillOff(std::int32_t rowType) const {
  requireReadAccess();
  const Record* record = rowRecord(*styleImpl(), rowType);
  // A missing record answers false, which is not the same as a record with its fill on.
  return record != nullptr && !record->fillOn;
}
void QvDbTableStyle::setRowFillOff(bool off, std::int32_t rows) {
  requireWriteAccess();
  changeRows(*styleImpl(), rows, [&](Record& record) {
    record.fillOn = !off;
    // Switching off also drops the colour. Switching on again sets the flag alone, so the colour
    // has to be set anew.
    if (off) record.fillColor = QvCmColor(kQvColorNone);
  });
}
std::int32_t QvDbTableStyle::rowGridLineweight(std::uint32_t gridKind, std::int32_t rowType) const {
  requireReadAccess();
  const QvCellGridLine* line = rowLine(*styleImpl(), gridKind, rowType);
  // A row without a record, or a kind that is no single grid bit, answers -3.
  return line != nullptr ? line->lineweight : -3;
}
// Both masks may name several targets: grids 3 with rows 6 changes four lines, two in each of two
// records.
void QvDbTableStyle::setRowGridLineweight(std::int32_t lineweight, std::uint32_t grids, std::int32_t rows) {
  requireWriteAccess();
  changeLines(*styleImpl(), grids, rows, [&](QvCellGridLine& line) { line.lineweight = lineweight; });
}
QvCmColor QvDbTableStyle::rowGridColor(std::uint32_t gridKind, std::int32_t rowType) const {
  requireReadAccess();
  const QvCellGridLine* line = rowLine(*styleImpl(), gridKind, rowType);
  return line != nullptr ? line->color : QvCmColor();
}
void QvDbTableStyle::setRowGridColor(const QvCmColor& color, std::uint32_t grids, std::int32_t rows) {
  requireWriteAccess();
  changeLines(*styleImpl(), grids, rows, [&](QvCellGridLine& line) { line.color = color; });
}
std::int32_t QvDbTableStyle::rowGridVisibility(std::uint32_t gridKind, std::int32_t rowType) const {
  requireReadAccess();
  const QvCellGridLine* line = rowLine(*styleImpl(), gridKind, rowType);
  return line != nullptr ? line->visibility : 0;
}
// The value is stored as given, with 0 for visible. The writers treat every other value as
// invisible.
void QvDbTableStyle::setRowGridVisibility(std::int32_t visibility, std::uint32_t grids, std::int32_t rows) {
  requireWriteAccess();
  changeLines(*styleImpl(), grids, rows, [&](QvCellGridLine& line) { line.visibility = visibility; });
}
void QvDbTableStyle::rowDataType(std::int32_t rowType, std::int32_t& dataType, std::int32_t& unitType) const {
  requireReadAccess();
  const Record* record = rowRecord(*styleImpl(), rowType);
  // Raises where the getters above use a fallback, and does so before either output is set.
  if (record == nullptr) qvRaise(eQvInvalidInput);
  dataType = record->dataType;
  unitType = record->unitType;
}
void QvDbTableStyle::setRowDataType(std::int32_t dataType, std::int32_t unitType, std::int32_t rows) {
  requireWriteAccess();
  changeRows(*styleImpl(), rows, [&](Record& record) {
    record.dataType = dataType;
    record.unitType = unitType;
  });
}
QvString QvDbTableStyle::rowFormat(std::int32_t rowType) const {
  requireReadAccess();
  const Record* record = rowRecord(*styleImpl(), rowType);
  // An empty format is a real answer, so a missing record is reported by raising.
  if (record == nullptr) qvRaise(eQvInvalidInput);
  return record->formatString;
}
void QvDbTableStyle::setRowFormat(const QvString& format, std::int32_t rows) {
  requireWriteAccess();
  changeRows(*styleImpl(), rows, [&](Record& record) { record.formatString = format; });
}

// The index counts within cellStyles, where the first three places are data, title and header.
int QvDbTableStyle::cellStyleIndex(const QvString& name) const {
  requireReadAccess();
  const auto& records = styleImpl()->cellStyles;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].name == name) return int(i);
  return -1;
}
const QvCellStyleRecord* QvDbTableStyle::cellStyleRecord(const QvString& name) const {
  const int index = cellStyleIndex(name);
  if (index >= 0) return &styleImpl()->cellStyles[std::size_t(index)];
  // The table's own record is not in cellStyles, so it is tried last; a cell style of the same
  // name comes first. The pointer belongs to the style and must not be kept across a change of its
  // records.
  return name == u"Table" ? &styleImpl()->tableCellStyle : nullptr;
}
int QvDbTableStyle::cellStyleCount() const {
  requireReadAccess();
  return int(styleImpl()->cellStyles.size());
}

QvDbObjectId QvDbTableStyle::addToDatabase(QvDbDatabase* database, const QvString& name) {
  requireReadAccess();
  if (name.isEmpty() || database == nullptr) qvRaise(eQvInvalidInput);
  // A style that already has an id is left where it is, and the name given here is not used.
  if (!objectId().isNull()) return objectId();
  QvDbDictionaryPtr dictionary =
      QvDbDictionaryPtr::cast(database->tableStyleDictionaryId(true).safeOpenObject(kQvDbForWrite).get());
  if (!dictionary) qvRaise(eQvNotThatKindOfClass);
  return dictionary->putEntry(name, this);
}

void QvDbTableStyle::applyDatabaseDefaults(QvDbDatabase* database) {
  // The argument wins over the style's own database, so defaults can be taken from a database
  // named by the caller.
  if (database == nullptr) database = this->database();
  if (database == nullptr) qvRaise(eQvNoDatabase);
  requireWriteAccess();
  // MEASUREMENT is 0 for imperial drawings; any other value takes the metric sizes, such as a
  // title height of 6.0 against 0.25.
  const bool imperial = database->valueMEASUREMENT() == 0;
  const double margin = imperial ? 0.06 : 1.5;
  const double height = imperial ? 0.18 : 4.5;
  const double titleHeight = imperial ? 0.25 : 6.0;
  Impl& impl = *styleImpl();
  impl.horizontalMargin = impl.verticalMargin = margin;
  impl.rowFlow = 0;
  impl.titleRowHidden = impl.headerRowHidden = false;
  impl.styleFlags = 0;
  requireRowRecords(impl);
  const QvDbObjectId firstTextStyle = firstTextStyleOf(*database);
  const QvDbObjectId byBlock = database->byBlockLinetypeId();
  // Resets the three row records only; further cell styles and the table record keep their values.
  for (int i = 0; i < kRowRecords; ++i) {
    Record& record = impl.cellStyles[std::size_t(i)];
    record.textStyleId = firstTextStyle;
    record.textHeight = height;
    record.alignment = 5;
    record.textColor = QvCmColor(kQvColorByBlock);
    record.fillColor = QvCmColor(kQvColorNone);
    // The flag has to follow the colour, as in setRowFillColor, because the older forms file the
    // two separately.
    record.fillOn = false;
    for (std::size_t k = 0; k < record.gridLines.size(); ++k) {
      QvCellGridLine& line = record.gridLines[k];
      line.lineweight = -2;
      line.visibility = 0;
      line.color = QvCmColor(kQvColorByBlock);
      line.linetypeId = byBlock;
      // Gives each line its bit back, since a line read from a file may hold another kind that no
      // grid mask would reach.
      line.kind = 1u << k;
    }
    // Fills the margins without setting marginsPresent, so it does not make the record file them.
    record.margins.fill(margin);
  }
  // Set after the loop, which gave all three records the same values: place 1 is the title with
  // its larger text, place 0 the data record with its own alignment.
  impl.cellStyles[1].textHeight = titleHeight;
  impl.cellStyles[0].alignment = 2;
}

// ---- filing

QV_ROW_FILING(QvDbTableStyle, QvDbObject, styleImpl, kStyleFiling)

void qvAddStandardTableStyle(QvDbDatabase& database) {
  QvDbTableStyleSmartPtr style = QvDbTableStyle::newInstance();
  style->setDescriptionText(QvString(u"Standard"));
  QvDbDictionaryPtr dictionary(database.tableStyleDictionaryId(true).safeOpenObject(kQvDbForWrite));
  dictionary->putEntry(QvString(u"Standard"), style.get());
  // The database is passed on directly, so the defaults come from the one that now holds the
  // style.
  style->applyDatabaseDefaults(&database);
}
