// The ten tables of an R12 drawing: fixed-size records, each a common part (flags, name, and
// from version code 14 on the index of the external reference it depends on) and the fields
// of its table. They become the TABLES section and the block headers of the BLOCKS section.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/dwg/r12/r12_drawing_reader.h"
#include "kit/rx/error.h"

namespace {

// Reads the ten tables into tables_ as names, flags and ready DXF groups, and later writes eight
// of them out as text. readTables takes each through readTable and readTableRecord, which settles
// the record's name before readRecordFields turns its bytes into groups. Other records refer to
// these by position through recordName, which also marks the record as referenced. writeTable
// drops superseded records without that mark, so references must be resolved before writeTables
// runs. With findings_ set, damage is reported and reading goes on; without it, errors reach the
// caller.
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
constexpr std::size_t kNameWidth = 32;
constexpr std::uint32_t kBlockOffsetMask = 0x3FFFFFF;
// No masked block offset can equal this value, as those have at most 26 bits.
constexpr std::uint32_t kNoBlockRun = 0xFFFFFFFF;
constexpr int kMaxDashes = 12;
constexpr std::uint8_t kShapeFileStyle = 0x01;  // a text style record's flag

// The sizes are compared first because std::equal reads as many characters of b as a has. The cast
// keeps bytes above 127 from reaching toupper as negative values.
bool sameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(std::uint8_t(x)) == std::toupper(std::uint8_t(y));
         });
}

bool holdsName(const std::vector<QvR12TableRecord>& records, const std::string& name) {
  return std::any_of(records.begin(), records.end(), [&](const QvR12TableRecord& r) { return sameName(r.name, name); });
}

std::string numbered(const std::string& name, std::size_t number) {
  return name + "_" + std::to_string(number);
}

// x is read in a statement of its own because C++ leaves the order of argument evaluation open;
// two reads inside one call could swap the coordinates.
void point2(QvR12ByteCursor& in, QvR12DxfGroups& out, int code) {
  const double x = in.real();
  out.point(code, x, in.real());
}

void point3(QvR12ByteCursor& in, QvR12DxfGroups& out, int code) {
  const double x = in.real(), y = in.real();
  out.point(code, x, y, in.real());
}

void angle(QvR12ByteCursor& in, QvR12DxfGroups& out, int code) { out.real(code, in.real() * kDegreesPerRadian); }

void readLinetype(QvR12ByteCursor& in, QvR12DxfGroups& out) {
  out.text(3, in.fixedText(48));
  out.integer(72, in.u8());
  // The count is held to 12 whatever the byte says: 200 still reads 12 dashes. readTable skips
  // what remains of the record.
  const int dashes = std::min<int>(in.u8(), kMaxDashes);
  out.integer(73, dashes);
  out.real(40, in.real());
  for (int i = 0; i < dashes; ++i) out.real(49, in.real());
}

// A shape file's style has no second file name read. The first is kept in record.file besides its
// group.
void readTextStyle(QvR12ByteCursor& in, QvR12DxfGroups& out, QvR12TableRecord& record) {
  const bool shapeFile = (record.flags & kShapeFileStyle) != 0;
  out.real(40, in.real());
  out.real(41, in.real());
  angle(in, out, 50);
  // Only the bits 2 and 4 (backward and upside down) pass.
  out.integer(71, in.u8() & 0x06);
  out.real(42, in.real());
  record.file = in.fixedText(64);
  out.text(3, record.file);
  if (!shapeFile) out.text(4, in.fixedText(64));
}

void readView(QvR12ByteCursor& in, QvR12DxfGroups& out, int version) {
  out.real(40, in.real());
  point2(in, out, 10);
  out.real(41, in.real());
  point3(in, out, 11);
  // Records of earlier versions end with the fields above.
  if (version < kQvDwgVersionR10Early) return;
  out.integer(71, in.i16());
  point3(in, out, 12);
  out.real(42, in.real());
  angle(in, out, 50);
  out.real(43, in.real());
  out.real(44, in.real());
}

// The calls follow the file's field order, not that of the group codes. Each one moves the cursor,
// so swapping two lines gives both groups wrong values.
void readViewportRecord(QvR12ByteCursor& in, QvR12DxfGroups& out) {
  point2(in, out, 10);
  point2(in, out, 11);
  point3(in, out, 17);
  point3(in, out, 16);
  angle(in, out, 51);
  const double height = in.real();
  out.real(40, height);
  point2(in, out, 12);
  out.real(41, in.real());  // the view's width over its height, as the text's aspect is
  out.real(42, in.real());
  out.real(43, in.real());
  out.real(44, in.real());
  for (const int code : {71, 72, 73, 74, 75, 76, 77, 78}) out.integer(code, in.i16());
  angle(in, out, 50);
  point2(in, out, 13);
  point2(in, out, 14);
  point2(in, out, 15);
}

void readDimStyle(QvR12ByteCursor& in, QvR12DxfGroups& out) {
  // The code lists are in file order, and the widths differ: reals here, single bytes for the next
  // list, 16-bit integers for 176 to 178.
  for (const int code : {40, 41, 42, 43, 44, 45, 46, 47, 48, 140, 141, 142, 143, 144, 145}) out.real(code, in.real());
  for (const int code : {71, 72, 73, 74, 75, 76, 77, 78, 170, 171, 172, 173, 174, 175}) out.integer(code, in.u8());
  out.text(3, in.fixedText(16));
  out.text(4, in.fixedText(16));
  for (const int code : {5, 6, 7}) out.text(code, in.fixedText(33));
  for (const int code : {176, 177, 178}) out.integer(code, in.i16());
  out.real(146, in.real());
  out.real(147, in.real());
}

}  // namespace

// The position in the array is the table number; 0 names no table and gives "", as does a number
// out of range.
const char* QvR12DrawingReader::recordClass(int table) {
  static constexpr const char* kClasses[kQvR12TableCount] = {
      "",
      "AcDbBlockTableRecord",
      "AcDbLinetypeTableRecord",
      "AcDbLayerTableRecord",
      "AcDbTextStyleTableRecord",
      "AcDbViewTableRecord",
      "AcDbUCSTableRecord",
      "AcDbViewportTableRecord",
      "AcDbRegAppTableRecord",
      "AcDbDimStyleTableRecord",
      "AcDbVXTableRecord"};
  return table > 0 && table < kQvR12TableCount ? kClasses[table] : "";
}

void QvR12DrawingReader::readTables() {
  // Linetypes come before layers because a layer record looks up its linetype's name while it is
  // read.
  for (const int table : {kQvR12Blocks, kQvR12Linetypes, kQvR12Layers, kQvR12Viewports, kQvR12Ucs, kQvR12RegApps,
                          kQvR12Views, kQvR12TextStyles, kQvR12DimStyles, kQvR12ViewportHeaders}) {
    try {
      readTable(table);
    } catch (const QvError&) {
      if (findings_ == nullptr) throw;
      findings_->tableDamaged(recordClass(table));
    }
    fileCounts_[table] = tables_[table].size();
  }
}

// The descriptor is checked before the table is read: the records must lie in the file.
void QvR12DrawingReader::readTable(int table) {
  const QvR12TableDescriptor& descriptor = descriptors_[table];
  checkDescriptor(table, descriptor);
  // An empty table's address is not used for reading.
  if (descriptor.count == 0) return;
  cursor_.seek(descriptor.address);
  for (std::size_t i = 0; i < descriptor.count; ++i) {
    const std::size_t next = cursor_.position() + std::size_t(descriptor.recordSize);
    // The record joins the table only after it is read, so settleName compares its name with
    // earlier records and not with itself.
    tables_[table].push_back(readTableRecord(table, i));
    // A record may be longer than the fields read from it; the descriptor's size, not the fields,
    // says where the next one starts.
    if (cursor_.position() < next) cursor_.seek(next);
  }
}

// A record a recovering read cannot read keeps its place (indexes count records) under its
// name, with none of its fields; a block's run is not read.
QvR12TableRecord QvR12DrawingReader::readTableRecord(int table, std::size_t index) {
  const std::size_t start = cursor_.position();
  QvR12TableRecord record;
  bool named = false;
  try {
    record.flags = cursor_.u8();
    record.name = cursor_.fixedText(kNameWidth);
    // The value is not used, but its two bytes must be passed or the fields behind it would be
    // read shifted.
    if (version_ > kQvDwgVersionR10) cursor_.i16();  // the external reference's block: kept by name in R12 text
    settleName(table, index, record);
    named = true;
    readRecordFields(table, cursor_, record);
  } catch (const QvError& error) {
    if (findings_ == nullptr) throw;
    findings_->recordDamaged(recordClass(table), index, error);
    // A failure before the name was settled leaves no usable name, so an empty one is settled into
    // a generated one. A later failure keeps the name.
    if (!named) {
      record.name.clear();
      settleName(table, index, record);
    }
    // Groups read before the failure are dropped, so that no half-read record reaches the text.
    record.groups.clear();
    record.value = kNoBlockRun;
    // Goes to the record's end by its stated size, since the failure may have left the cursor
    // anywhere.
    cursor_.seek(start + std::size_t(descriptors_[table].recordSize));
  }
  return record;
}

void QvR12DrawingReader::readRecordFields(int table, QvR12ByteCursor& in, QvR12TableRecord& record) {
  QvR12DxfGroups& out = record.groups;
  switch (table) {
    case kQvR12Blocks: record.value = in.u32() & kBlockOffsetMask; break;
    case kQvR12Linetypes: readLinetype(in, out); break;
    case kQvR12Layers: {
      const std::int16_t colour = in.i16();
      const int magnitude = std::abs(int(colour));
      // The sign says whether the layer is off and is kept apart from the number: -3 stays -3, 0
      // becomes 7 and -300 becomes -7.
      const int usable = magnitude >= 1 && magnitude <= 255 ? magnitude : 7;
      out.integer(62, colour < 0 ? -usable : usable);
      const std::int16_t linetype = in.i16();
      // Negative values and those from 32766 up do not count as table positions and give
      // CONTINUOUS, as does an empty linetype table. Other positions past the table go the way of
      // recordName.
      const std::string name = linetype >= 0 && linetype < 32766 ? recordName(kQvR12Linetypes, linetype) : "";
      out.text(6, name.empty() ? "CONTINUOUS" : name);
      break;
    }
    case kQvR12TextStyles: readTextStyle(in, out, record); break;
    case kQvR12Views: readView(in, out, version_); break;
    case kQvR12Ucs:
      point3(in, out, 10);
      point3(in, out, 11);
      point3(in, out, 12);
      break;
    case kQvR12Viewports: readViewportRecord(in, out); break;
    case kQvR12DimStyles: readDimStyle(in, out); break;
    default: break;  // registered applications and viewport entity headers: nothing the text holds
  }
}

// Empty names get one; a name already in the table gives way to a numbered one (the older
// record gives way when it is marked so); anonymous blocks are numbered by their record.
void QvR12DrawingReader::settleName(int table, std::size_t index, QvR12TableRecord& record) {
  std::vector<QvR12TableRecord>& records = tables_[table];
  // Viewport records may share a name, such as the several "*ACTIVE" ones of a split screen, so
  // theirs stay as read.
  if (table == kQvR12ViewportHeaders || table == kQvR12Viewports) return;
  if (table == kQvR12Blocks) {
    if (record.name.empty()) record.name = "*U";
    if (record.name[0] == '*') {
      // The record's index makes the name distinct: an empty name in record 5 becomes "*U5", and
      // "*D" in record 7 becomes "*D7".
      record.name += std::to_string(index);
      return;
    }
  } else if (record.name.empty()) {
    if (table == kQvR12TextStyles && (record.flags & kShapeFileStyle) != 0) return;  // a shape file's style has none
    record.name = "$TEMP_REC" + std::to_string(index);
  }
  if (!holdsName(records, record.name)) return;
  // A second "WALL" in record 5 becomes "WALL_5", or "WALL_5_5" if that is taken as well.
  std::string candidate = numbered(record.name, index);
  while (holdsName(records, candidate)) candidate = numbered(candidate, index);
  const auto older = std::find_if(records.begin(), records.end(),
                                  [&](const QvR12TableRecord& r) { return sameName(r.name, record.name); });
  // The search cannot come back empty, because holdsName has just found the name. Renaming the
  // older record leaves its position, and so the indexes to it, unchanged.
  if ((older->flags & 0x80) != 0)
    older->name = candidate;
  else
    record.name = candidate;
}

std::string QvR12DrawingReader::recordName(int table, int index) {
  std::vector<QvR12TableRecord>& records = tables_[table];
  if (records.empty()) return std::string();
  if (index < 0 || std::size_t(index) >= fileCounts_[table]) return standInName(table, index);
  records[std::size_t(index)].referenced = true;
  return records[std::size_t(index)].name;
}

std::string QvR12DrawingReader::standInName(int table, int index) {
  if (findings_ == nullptr) qvRaiseInvalidIndex();
  findings_->indexInvalid(index);
  std::vector<QvR12TableRecord>& records = tables_[table];
  QvR12TableRecord standIn;
  standIn.name = std::to_string(index);
  standIn.referenced = true;
  // The same bad index used again finds the record already named after it, so no second one is
  // added, though each use is reported.
  const auto named = std::find_if(records.begin(), records.end(),
                                  [&](const QvR12TableRecord& r) { return sameName(r.name, standIn.name); });
  if (named != records.end()) {
    named->referenced = true;
    return named->name;
  }
  if (table == kQvR12Layers) {
    standIn.groups.integer(62, 7);
    standIn.groups.text(6, "CONTINUOUS");
  }
  if (table == kQvR12Blocks) settleBlock(standIn, QvR12DxfGroups(), QvR12DxfGroups());
  records.push_back(std::move(standIn));
  return records.back().name;
}

void QvR12DrawingReader::writeTables(QvR12DxfGroups& out) const {
  // Linetypes precede the layers that name them. Blocks and viewport entity headers are not among
  // the tables written here.
  const struct {
    int table;
    const char* dxfName;
  } order[] = {{kQvR12Viewports, "VPORT"}, {kQvR12Linetypes, "LTYPE"}, {kQvR12Layers, "LAYER"},
               {kQvR12TextStyles, "STYLE"}, {kQvR12Views, "VIEW"},       {kQvR12Ucs, "UCS"},
               {kQvR12RegApps, "APPID"},    {kQvR12DimStyles, "DIMSTYLE"}};
  for (const auto& row : order) writeTable(out, row.table, row.dxfName);
}

// A record marked as giving way that nothing refers to is left out.
void QvR12DrawingReader::writeTable(QvR12DxfGroups& out, int table, const char* dxfName) const {
  const std::vector<QvR12TableRecord>& records = tables_[table];
  const auto kept = [](const QvR12TableRecord& r) { return (r.flags & 0x80) == 0 || r.referenced; };
  // A viewport table without an "*Active" record takes the one the header gives.
  const bool active = table == kQvR12Viewports && !activeView_.empty() &&
                      std::none_of(records.begin(), records.end(), [&](const QvR12TableRecord& r) {
                        return kept(r) && sameName(r.name, "*ACTIVE");
                      });
  out.text(0, "TABLE");
  out.text(2, dxfName);
  // The count uses the same test as the loop below and adds the header's view, so it matches the
  // records that follow.
  out.integer(70, std::count_if(records.begin(), records.end(), kept) + (active ? 1 : 0));
  if (active) {
    out.text(0, dxfName);
    out.text(2, "*ACTIVE");
    out.integer(70, 0);
    out.append(activeView_);
  }
  for (const QvR12TableRecord& record : records) {
    if (!kept(record)) continue;
    out.text(0, dxfName);
    out.text(2, record.name);
    // Bit 0x80 is in none of the masks, so the giving-way mark stays out of the text: flags 0xC1
    // on a layer are written as 0x41.
    const int mask = table == kQvR12TextStyles ? 0x05 : table == kQvR12RegApps ? 0x00 : 0x4F;
    out.integer(70, record.flags & mask);
    out.append(record.groups);
  }
  out.text(0, "ENDTAB");
}
