// The file header and the header variables of an R12 drawing.
#include <algorithm>
#include <cstdio>

#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/dwg/r12/r12_drawing_reader.h"
#include "kit/db/dwg/r12/r12_layout.h"
#include "kit/db/dwg/r12/r12_messages.h"
#include "kit/rx/code_page_table.h"
#include "kit/rx/error.h"
#include "kit/rx/file_version.h"

namespace {

// Keeps the low 30 bits of a section size: 0x40000100 is read as 0x100.
constexpr std::uint32_t kLow30Bits = 0x3FFFFFFF;

// The byte after the last header variable a file of version carries.
std::size_t headerEnd(int version) {
  // Tested from the oldest version up, so the first limit that holds decides. readHeaderVariables
  // refuses a file shorter than the result.
  if (version <= kQvDwgVersionR2_6) return 0x3D5;
  if (version <= kQvDwgVersionR9) return 0x3EF;
  if (version <= kQvDwgVersionR10) return 0x51E;
  return kQvR12FullHeaderSize;
}

// Seeks for itself, so rows may come in any order. Each gives its name in group 9 and then its
// value, in the group its width calls for.
void writeRow(QvR12ByteCursor& cursor, const QvR12HeaderRow& row, QvR12DxfGroups& out) {
  cursor.seek(row.offset);
  out.text(9, row.name);
  switch (row.width) {
    case QvR12HeaderWidth::point3: {
      // Coordinates are read in statements of their own, since C++ leaves the order of argument
      // evaluation open; at most one read may stand in the call itself.
      const double x = cursor.real(), y = cursor.real();
      out.point(10, x, y, cursor.real());
      break;
    }
    case QvR12HeaderWidth::point2: {
      const double x = cursor.real();
      out.point(10, x, cursor.real());
      break;
    }
    case QvR12HeaderWidth::int16: out.integer(70, cursor.i16()); break;
    case QvR12HeaderWidth::byte: out.integer(70, cursor.u8()); break;
    case QvR12HeaderWidth::real: out.real(40, cursor.real()); break;
    case QvR12HeaderWidth::angle: out.real(50, cursor.real()); break;  // the header keeps radians
    case QvR12HeaderWidth::text: out.text(1, cursor.fixedText(row.textWidth)); break;
    case QvR12HeaderWidth::date: {
      const std::int32_t day = cursor.i32();
      // The time is held to the last millisecond of a day, so a damaged value can't push the date
      // into the next one. Day 2448000 with 43200000 milliseconds gives 2448000.5.
      const std::uint32_t milliseconds = std::min<std::uint32_t>(cursor.u32(), 86399999);
      out.real(40, double(day) + double(milliseconds) / 86400000.0);
      break;
    }
  }
}

}  // namespace

// Reads six bytes where the cursor stands, without seeking. An unknown stamp and one newer than
// R12 both count as a bad file; only a known stamp below R2.2 gets the code for early versions.
// The stamp is kept because writeHeader gives it back as $ACADVER.
void QvR12DrawingReader::readVersion() {
  const std::string_view lead = cursor_.bytes(6);
  if (lead[0] != 'A' || lead[1] != 'C') qvRaise(eQvBadDwgFile);
  stamp_ = std::string(lead);
  const QvDbFileVersion version = qvDbFileVersionFromName(stamp_.c_str());
  if (version == kQvDbFileVersionUnknown || version > kQvDwgVersionR12) qvRaise(eQvBadDwgFile);
  if (version < kQvDwgVersionR2_2) qvRaise(eQvUnsupportedEarlyDwgVersion);
  version_ = int(version);
}

// Takes ten bytes and leaves the cursor right behind them, so neighbouring descriptors can be read
// in a row. With shortCount all four count bytes are still read but only the low half kept:
// 0x00050003 gives 3.
QvR12TableDescriptor QvR12DrawingReader::readDescriptor(QvR12ByteCursor& cursor, bool shortCount) const {
  QvR12TableDescriptor descriptor;
  descriptor.recordSize = cursor.i16();
  descriptor.count = cursor.u32();
  if (shortCount) descriptor.count &= 0xFFFF;
  descriptor.address = cursor.u32();
  return descriptor;
}

// A table must lie inside the file, whole, with records big enough for their common part.
void QvR12DrawingReader::checkDescriptor(int table, const QvR12TableDescriptor& descriptor) const {
  // An empty table passes whatever its address and record size are.
  if (descriptor.count == 0) return;
  constexpr std::int16_t kCommonPart = 33;
  if (descriptor.recordSize < kCommonPart) qvRaise(eQvBadDwgFile);
  // Multiplied in 64 bits so the product can't wrap. The address is compared first, which keeps
  // the subtraction from going below zero: in a file of 1000 bytes, 3 records of 40 at 900 need
  // 120 bytes where 100 are left, and fail.
  const std::uint64_t bytes = std::uint64_t(descriptor.recordSize) * descriptor.count;
  if (descriptor.address > file_.size() || bytes > file_.size() - descriptor.address) qvRaise(eQvBadDwgFile);
  static_cast<void>(table);
}

void QvR12DrawingReader::readFileHeader() {
  // Without findings the first error goes straight to the caller; with them each part below is
  // tried on its own, and damage is recorded instead.
  if (findings_ == nullptr) {
    readLayout();
    readHeaderVariables();
    return;
  }
  // The header variables stand at fixed places: a damaged layout does not keep them unread.
  bool damaged = false;
  for (void (QvR12DrawingReader::*part)() : {&QvR12DrawingReader::readLayout, &QvR12DrawingReader::readHeaderVariables}) {
    try {
      (this->*part)();
    } catch (const QvError&) {
      damaged = true;
    }
  }
  if (!damaged) return;
  findings_->fileHeaderDamaged();
  // What the header gave before it failed stays, but only sections inside the file.
  settleLayout();
  // Up to R10 no auxiliary header is looked for, and what settleLayout left is final.
  if (version_ <= kQvDwgVersionR10) return;
  try {
    readAuxiliaryHeader();
  } catch (const QvError&) {
    // Values the auxiliary header gave before failing stay; the sentinels only fill entity bounds
    // that are still 0.
    findings_->secondHeaderDamaged();
    findEntitySentinels();
  }
  // Run again because the addresses just filled in have not been held against the file's size.
  settleLayout();
}

// Members are set as they are read and checked afterwards, so an error leaves them filled for the
// recovering read to settle.
void QvR12DrawingReader::readLayout() {
  cursor_.seek(0x11);
  headerCount_ = cursor_.i16();
  // The count matters later: it decides whether the kQvR12RegApps descriptor is read, which header
  // rows apply and whether the user variables are read.
  if ((version_ == kQvDwgVersionR10Early || version_ == kQvDwgVersionR10) && headerCount_ < 160) headerCount_ = 160;
  cursor_.seek(0x14);
  entityStart_ = cursor_.u32();
  entityEnd_ = cursor_.u32();
  blockStart_ = cursor_.u32();
  blockSize_ = cursor_.u32() & kLow30Bits;
  extraStart_ = cursor_.u32();
  extraSize_ = cursor_.u32() & kLow30Bits;
  // A missing start means the extra section follows the block section: blocks at 0x2000 with size
  // 0x500 put it at 0x2500. This must come before the range test, which then covers the derived
  // address too.
  if (extraStart_ == 0) extraStart_ = blockStart_ + blockSize_;
  const std::size_t size = file_.size();
  // The start is compared first so that size - start can't wrap. With length 0, an address equal
  // to the file size still passes.
  const auto inside = [size](std::size_t start, std::size_t length) { return start <= size && length <= size - start; };
  if (!inside(entityStart_, 0) || !inside(entityEnd_, 0) || !inside(blockStart_, blockSize_) ||
      !inside(extraStart_, extraSize_))
    qvRaise(eQvBadDwgFile);
  const bool shortCount = version_ <= kQvDwgVersionR2_6;
  // These five stand one after another behind the six section fields, from 0x2C on, ten bytes
  // each; the list must keep the file's order, since nothing seeks between them.
  for (const int table : {kQvR12Blocks, kQvR12Layers, kQvR12TextStyles, kQvR12Linetypes, kQvR12Views})
    descriptors_[table] = readDescriptor(cursor_, shortCount);
  // These tables stand at fixed places and are read only for versions above the given one: version
  // 13 reads the first two, version 16 all five if the header count is above 159.
  const struct {
    int table;
    std::uint16_t offset;
    int aboveVersion;
  } later[] = {{kQvR12Ucs, 0x3EF, 11}, {kQvR12Viewports, 0x500, 11}, {kQvR12RegApps, 0x512, 13},
               {kQvR12DimStyles, 0x522, 13}, {kQvR12ViewportHeaders, 0x69F, 13}};
  for (const auto& row : later) {
    if (version_ <= row.aboveVersion) continue;
    if (row.table == kQvR12RegApps && headerCount_ <= 159) continue;
    cursor_.seek(row.offset);
    descriptors_[row.table] = readDescriptor(cursor_, false);
  }
  for (int table = kQvR12Blocks; table < kQvR12TableCount; ++table) checkDescriptor(table, descriptors_[table]);
}

namespace {

// The table numbers of the auxiliary header's table ids 0 to 11 (0: none).
constexpr int kTableOfId[] = {0,
                              kQvR12Blocks,
                              kQvR12Layers,
                              kQvR12TextStyles,
                              0,
                              kQvR12Linetypes,
                              kQvR12Views,
                              kQvR12Ucs,
                              kQvR12Viewports,
                              kQvR12RegApps,
                              kQvR12DimStyles,
                              kQvR12ViewportHeaders};

// Here 0 means unknown, so a value the file header gave wins over the one found later.
template <class T>
void takeIfUnset(T& value, T found) {
  if (value == 0) value = found;
}

}  // namespace

// The auxiliary header behind the block section repeats the layout: it fills in what the file
// header left 0. A file without one gives 202.
void QvR12DrawingReader::readAuxiliaryHeader() {
  const std::size_t found = file_.find(qvR12BytesOf(kQvR12AuxiliaryBegin));
  if (found == std::string_view::npos) qvRaise(eQvBadDwgFile);
  QvR12ByteCursor in(file_, eQvBadDwgFile);
  // Skips the sentinel and the four bytes behind it.
  in.seek(found + sizeof kQvR12AuxiliaryBegin + 4);
  const std::uint32_t entityStart = in.u32(), entityEnd = in.u32(), blockStart = in.u32(), extraStart = in.u32();
  takeIfUnset<std::size_t>(entityStart_, entityStart);
  takeIfUnset<std::size_t>(entityEnd_, entityEnd);
  takeIfUnset<std::size_t>(blockStart_, blockStart);
  takeIfUnset<std::size_t>(extraStart_, extraStart);
  const bool handles = (in.u16() & 0xFF) != 0;
  std::uint64_t seed = 0;
  // The most significant byte comes first: bytes ending in 01 2F, with zeros before them, give
  // 0x12F.
  for (const char byte : in.bytes(8)) seed = seed << 8 | std::uint8_t(byte);
  if (handles && handseed_ == 0) {
    handles_ = true;
    handseed_ = seed;
  }
  const std::int16_t count = in.i16();
  for (std::int16_t i = 0; i < count; ++i) {
    // The whole ten-byte row is read before its id is judged, so a skipped row still leaves the
    // cursor at the next one. A count of 0 or less reads no rows.
    const std::int16_t id = in.i16(), recordSize = in.i16(), records = in.i16();
    const std::uint32_t address = in.u32();
    if (id <= 0 || id >= std::int16_t(std::size(kTableOfId)) || kTableOfId[id] == 0) continue;
    QvR12TableDescriptor& descriptor = descriptors_[kTableOfId[id]];
    takeIfUnset(descriptor.recordSize, recordSize);
    // Passing through 16 unsigned bits keeps large counts right: -25536 becomes 40000, where a
    // direct conversion would give over four billion.
    takeIfUnset(descriptor.count, std::uint32_t(std::uint16_t(records)));
    takeIfUnset(descriptor.address, address);
  }
}

// Entity section bounds the header lost are taken from the section's sentinels.
void QvR12DrawingReader::findEntitySentinels() {
  // The start is set behind the opening sentinel and the end at the first byte of the closing one,
  // so neither sentinel lies in the section.
  const std::size_t begin = file_.find(qvR12BytesOf(kQvR12EntitiesBegin));
  if (entityStart_ == 0 && begin != std::string_view::npos) entityStart_ = begin + sizeof kQvR12EntitiesBegin;
  const std::size_t end = file_.find(qvR12BytesOf(kQvR12EntitiesEnd));
  if (entityEnd_ == 0 && end != std::string_view::npos) entityEnd_ = end;
}

// Needs findings_, so it belongs to the recovering read only. An address past the file becomes 0,
// the very value takeIfUnset and findEntitySentinels treat as missing; that is why it runs before
// them.
void QvR12DrawingReader::settleLayout() {
  const std::size_t size = file_.size();
  const auto settle = [&](const char* section, std::size_t& start, std::size_t* length) {
    if (start > size) {
      findings_->addressBad(section, start);
      start = 0;
    }
    // Measured from the start as just settled. In a file of 1000 bytes, start 900 with length 200
    // reports 1100 and drops the length to 0, keeping the start.
    if (length != nullptr && *length > size - start) {
      findings_->addressBad(section, start + *length);
      *length = 0;
    }
  };
  settle("EntityList", entityStart_, nullptr);
  settle("EntityList", entityEnd_, nullptr);
  settle("BlockSection", blockStart_, &blockSize_);
  settle("ExtraEntityList", extraStart_, &extraSize_);
}

// The size test comes before any read. The check value is tested last, when header_ is already
// filled, so a recovering read keeps the variables even if that test fails.
void QvR12DrawingReader::readHeaderVariables() {
  if (file_.size() < headerEnd(version_)) qvRaise(eQvBadDwgFile);
  // The code page first: the loader decodes the texts that follow (the menu's, the dimension
  // suffixes') in the code page it has read.
  if (version_ > kQvDwgVersionR10) {
    cursor_.seek(0x3F9);
    const std::int16_t codePage = cursor_.i16();
    // With a number outside 1 to 44 no $DWGCODEPAGE is written at all.
    if (codePage >= 1 && codePage <= 44) {
      header_.text(9, "$DWGCODEPAGE");
      header_.text(3, qvCodePageTableName(QvCodePageId(codePage)));
    }
  }
  for (const QvR12HeaderRow& row : qvR12HeaderRows())
    if (version_ > row.aboveVersion && headerCount_ >= row.minCount) writeRow(cursor_, row, header_);
  // The view of the active viewport: the text's header gives it to the "*Active" record that a
  // drawing without a viewport table gets (the R12 writer takes it from that record).
  using enum QvR12HeaderWidth;
  static constexpr QvR12HeaderRow kActiveView[] = {
      {0xC8, point2, "$VIEWCTR"},    {0xE0, real, "$VIEWSIZE"},    {0xE8, int16, "$SNAPMODE"},
      {0xEA, point2, "$SNAPUNIT"},   {0xFA, point2, "$SNAPBASE"},  {0x10A, angle, "$SNAPANG"},
      {0x112, int16, "$SNAPSTYLE"},  {0x114, int16, "$SNAPISOPAIR"}, {0x116, int16, "$GRIDMODE"},
      {0x118, point2, "$GRIDUNIT"},  {0x239, point3, "$VIEWDIR"},  {0x341, int16, "$FASTZOOM"}};
  // These rows need no version test: they all end below 0x3D5, the shortest header the size test
  // lets through.
  for (const QvR12HeaderRow& row : kActiveView) writeRow(cursor_, row, header_);
  if (version_ > kQvDwgVersionR9) readActiveViewport();
  cursor_.seek(0x194);
  // The menu name is split over two fields, 15 bytes here and 45 at 0x1FC, and joined before it is
  // written.
  std::string menu = cursor_.fixedText(15);
  cursor_.seek(0x1FC);
  menu += cursor_.fixedText(45);
  header_.text(9, "$MENU");
  header_.text(1, menu);
  if (version_ > kQvDwgVersionR2_5 || headerCount_ > 104) {
    // One seek serves both loops: five 16-bit integers are followed directly by five reals, so the
    // names must stay in this order.
    cursor_.seek(kQvR12UserVariables);
    for (const char* name : {"$USERI1", "$USERI2", "$USERI3", "$USERI4", "$USERI5"}) {
      header_.text(9, name);
      header_.integer(70, cursor_.i16());
    }
    for (const char* name : {"$USERR1", "$USERR2", "$USERR3", "$USERR4", "$USERR5"}) {
      header_.text(9, name);
      header_.real(40, cursor_.real());
    }
  }
  std::int16_t treeDepth = 0;
  if (version_ >= kQvDwgVersionR12) {
    cursor_.seek(0x158);
    treeDepth = cursor_.i16();
  }
  header_.text(9, "$TREEDEPTH");
  // Versions before R12 leave treeDepth at 0 and so get 3020 as well.
  header_.integer(70, treeDepth == 0 ? 3020 : treeDepth);
  cursor_.seek(0x14A);
  // This index and the ones below are only stored; writeHeader turns them into names.
  currentLayer_ = cursor_.i16();
  cursor_.seek(0x18E);
  currentStyle_ = cursor_.i16();
  cursor_.seek(0x31D);
  currentLinetype_ = cursor_.i16();
  if (version_ > kQvDwgVersionR9) {
    cursor_.seek(0x4EC);
    handles_ = (cursor_.u16() & 0xFF) != 0;
    for (const char byte : cursor_.bytes(8)) handseed_ = handseed_ << 8 | std::uint8_t(byte);
  }
  if (version_ > kQvDwgVersionR10) {
    cursor_.seek(0x52C);
    currentDimStyle_ = cursor_.i16();
  }
  // Only a header of all 205 variables is tested; a shorter one's two bytes are not its value.
  if (version_ >= kQvDwgVersionR11Early && headerCount_ == 205) requireCheckValue(0, kHeaderCheckValueAt, 0, kHeaderCheckMask, true);
}

// What the header keeps of the active viewport (its view, snap and grid, and from R11 on its
// target, lens, twist, clip planes and UCS icon) as the body of a viewport record, in the order
// the viewport table's records hold it: the "*Active" record of a file whose table has none.
void QvR12DrawingReader::readActiveViewport() {
  constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
  QvR12DxfGroups& out = activeView_;
  // The helpers seek before reading because the record's order jumps about in the header.
  const auto point = [&](std::uint16_t at, int code, int count) {
    cursor_.seek(at);
    double value[3] = {};
    for (int i = 0; i < count; ++i) value[i] = cursor_.real();
    if (count == 3)
      out.point(code, value[0], value[1], value[2]);
    else
      out.point(code, value[0], value[1]);
  };
  const auto real = [&](std::uint16_t at, int code, double scale = 1.0) {
    cursor_.seek(at);
    out.real(code, cursor_.real() * scale);
  };
  const auto integer = [&](std::uint16_t at, int code) {
    cursor_.seek(at);
    out.integer(code, cursor_.i16());
  };
  out.clear();
  // The corners are constants, making the viewport cover the whole area from 0,0 to 1,1.
  out.point(10, 0.0, 0.0);
  out.point(11, 1.0, 1.0);
  point(0x443, 17, 3);
  point(0x239, 16, 3);
  // Angles are turned into degrees here, unlike writeRow's, which stay in radians: 1.5708 becomes
  // about 90.
  real(0x463, 51, kDegreesPerRadian);
  real(0xE0, 40);
  point(0xC8, 12, 2);
  real(0x45B, 42);
  real(0x46B, 43);
  real(0x473, 44);
  out.integer(72, 100);  // the circle zoom a new viewport has: the header keeps none
  integer(0x341, 73);
  integer(0x50E, 74);
  integer(0xE8, 75);
  integer(0x116, 76);
  integer(0x112, 77);
  integer(0x114, 78);
  real(0x10A, 50, kDegreesPerRadian);
  point(0xFA, 13, 2);
  point(0xEA, 14, 2);
  point(0x118, 15, 2);
}

// Must run after the tables are read, since the current layer, styles and linetype are looked up
// in tables_ by index. It also marks those records as referenced.
void QvR12DrawingReader::writeHeader(QvR12DxfGroups& out) {
  out.text(9, "$ACADVER");
  out.text(1, stamp_);
  out.append(header_);
  if (handles_) {
    out.text(9, "$HANDSEED");
    // A 64-bit seed needs at most 16 hexadecimal digits and the closing null, so it fits.
    char hex[24];
    std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(handseed_));
    out.text(5, hex);
  }
  const struct {
    const char* name;
    int table;
    std::int16_t index;
    int code;
  } current[] = {{"$CLAYER", kQvR12Layers, currentLayer_, 8},
                 {"$TEXTSTYLE", kQvR12TextStyles, currentStyle_, 7},
                 {"$DIMSTYLE", kQvR12DimStyles, currentDimStyle_, 2}};
  for (const auto& row : current) {
    auto& records = tables_[row.table];
    // An index that is negative or past the table leaves the variable out rather than failing.
    if (row.index < 0 || std::size_t(row.index) >= records.size()) continue;
    records[std::size_t(row.index)].referenced = true;
    out.text(9, row.name);
    out.text(row.code, records[std::size_t(row.index)].name);
  }
  const bool oneByte = version_ <= kQvDwgVersionR10;
  const std::int16_t linetype = currentLinetype_;
  auto& linetypes = tables_[kQvR12Linetypes];
  // Up to R10 the value 255 means BYBLOCK; in a later file it is an ordinary index. 32767, and 256
  // up to R10, match neither branch, so no $CELTYPE is written for them.
  if (linetype == 32766 || (oneByte && linetype == 255)) {
    out.text(9, "$CELTYPE");
    out.text(6, "BYBLOCK");
  } else if (linetype >= 0 && linetype != 32767 && !(oneByte && linetype == 256) &&
             std::size_t(linetype) < linetypes.size()) {
    out.text(9, "$CELTYPE");
    linetypes[std::size_t(linetype)].referenced = true;
    out.text(6, linetypes[std::size_t(linetype)].name);
  }
}
