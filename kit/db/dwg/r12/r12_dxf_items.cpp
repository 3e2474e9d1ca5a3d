/*
 * Turns binary DXF bytes into the records the R12 writer works from. The bytes are first split
 * into a flat list of items, one per group, and a shared index then walks that list section by
 * section. recordsOf does the grouping for every section, and readTables and readBlocks sort its
 * records into tables and blocks. The record's lookups search its items in file order and keep
 * ordinary groups apart from extended data.
 */
#include "kit/db/dwg/r12/r12_dxf_items.h"

#include <cstring>

#include "kit/db/core/filers/binary_dxf_framing.h"
#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/dwg/r12/r12_byte_cursor.h"

namespace {

constexpr std::string_view kSentinel(kQvBinaryDxfSentinel, kQvBinaryDxfSentinelLength);

std::string zeroEnded(QvR12ByteCursor& in) {
  std::string bytes;
  for (char byte = char(in.u8()); byte != '\0'; byte = char(in.u8())) bytes += byte;
  return bytes;
}

QvR12DxfItem readItem(QvR12ByteCursor& in) {
  QvR12DxfItem item;
  const std::uint8_t first = in.u8();
  // A code normally takes one byte; the mark byte says that a 16-bit code follows, which is how
  // codes too large for a byte, such as 1001, are stored.
  item.code = first == kQvBinaryDxfWideCodeMark ? in.i16() : first;
  switch (qvDxfValueKind(item.code)) {
    case kQvDxfBool: item.integer = in.u8(); break;
    // An 8-bit value still takes two bytes in the file, unlike a bool, which takes one.
    case kQvDxfInt8:
    case kQvDxfInt16: item.integer = in.i16(); break;
    case kQvDxfInt32: item.integer = in.i32(); break;
    case kQvDxfInt64: {
      // The low half is read in its own statement because the operands of | have no fixed order of
      // evaluation, and the two reads must happen low first.
      const std::uint32_t low = in.u32();
      item.integer = std::int64_t(std::uint64_t(in.u32()) << 32 | low);
      break;
    }
    case kQvDxfReal:
    case kQvDxfAngle:
    case kQvDxfPoint: {
      const std::string_view bytes = in.bytes(8);
      std::memcpy(&item.real, bytes.data(), sizeof item.real);
      break;
    }
    // A length byte leads the data, so a chunk holds at most 255 bytes and may contain zeros.
    case kQvDxfBinaryChunk: item.text = std::string(in.bytes(in.u8())); break;
    case kQvDxfNoValue: qvRaise(eQvInvalidGroupCode);
    default: item.text = zeroEnded(in); break;  // texts, names, handles and references
  }
  return item;
}

// Splits the items into records, each starting at a group of code start.
std::vector<QvR12DxfRecord> recordsOf(const std::vector<QvR12DxfItem>& items, std::size_t& at, int start,
                                      bool (*ends)(const QvR12DxfItem&)) {
  // Items before the first start code are skipped. The index is left on the item that ends the
  // run, which the caller steps over. With start 0, the items 0 LINE, 8 A, 0 ENDSEC give one LINE
  // record holding one item, and at points to ENDSEC.
  std::vector<QvR12DxfRecord> records;
  while (at < items.size() && !ends(items[at])) {
    if (items[at].code != start) {
      ++at;
      continue;
    }
    QvR12DxfRecord record;
    record.type = items[at++].text;
    while (at < items.size() && items[at].code != start && !ends(items[at])) record.items.push_back(items[at++]);
    records.push_back(std::move(record));
  }
  return records;
}

bool isZero(const QvR12DxfItem& item, std::string_view text) { return item.code == 0 && item.text == text; }
// EOF counts as an end too, so a section without ENDSEC still stops there.
bool sectionEnds(const QvR12DxfItem& item) { return isZero(item, "ENDSEC") || isZero(item, "EOF"); }
// Header records start at code 9, so any code 0 closes the section.
bool headerEnds(const QvR12DxfItem& item) { return item.code == 0; }

void readTables(const std::vector<QvR12DxfItem>& items, std::size_t& at, QvR12DxfDrawing& drawing) {
  for (const QvR12DxfRecord& record : recordsOf(items, at, 0, sectionEnds)) {
    // A TABLE record gives only its name; its other groups are not kept. Records ahead of the
    // first TABLE are dropped.
    if (record.type == "TABLE") {
      drawing.tables.push_back({record.text(2), {}});
    } else if (record.type != "ENDTAB" && !drawing.tables.empty()) {
      drawing.tables.back().records.push_back(record);
    }
  }
}

void readBlocks(const std::vector<QvR12DxfItem>& items, std::size_t& at, QvR12DxfDrawing& drawing) {
  // Only records between BLOCK and ENDBLK become a block's entities; strays outside are ignored.
  bool open = false;
  for (QvR12DxfRecord& record : recordsOf(items, at, 0, sectionEnds)) {
    if (record.type == "BLOCK") {
      drawing.blocks.push_back({std::move(record), {}});
      open = true;
    } else if (record.type == "ENDBLK") {
      open = false;
    } else if (open) {
      drawing.blocks.back().entities.push_back(std::move(record));
    }
  }
}

}  // namespace

const QvR12DxfItem* QvR12DxfRecord::find(int code, int nth) const {
  for (const QvR12DxfItem& item : items) {
    // Groups from the first application name on are extended data, so a lookup never answers with
    // one of them.
    if (item.code == kQvXDataAppName) break;
    // nth counts down on matching codes only: 0 gives the first match, 1 the second.
    if (item.code == code && nth-- == 0) return &item;
  }
  return nullptr;
}

double QvR12DxfRecord::real(int code, double otherwise) const {
  // readItem fills just one of integer, real and text, by the kind of the code, so a caller must
  // use the lookup that fits the code.
  const QvR12DxfItem* item = find(code);
  return item != nullptr ? item->real : otherwise;
}

std::int64_t QvR12DxfRecord::integer(int code, std::int64_t otherwise) const {
  const QvR12DxfItem* item = find(code);
  return item != nullptr ? item->integer : otherwise;
}

std::string QvR12DxfRecord::text(int code) const {
  const QvR12DxfItem* item = find(code);
  return item != nullptr ? item->text : std::string();
}

std::vector<QvR12DxfItem> QvR12DxfRecord::extendedData() const {
  std::vector<QvR12DxfItem> data;
  bool inData = false;
  for (const QvR12DxfItem& item : items) {
    // Once set, the flag stays set, so the data of several applications comes back as one run,
    // each led by its name.
    inData = inData || item.code == kQvXDataAppName;
    if (inData && item.code >= kQvXDataBase) data.push_back(item);
  }
  return data;
}

const QvR12DxfRecord* QvR12DxfDrawing::variable(std::string_view name) const {
  for (const QvR12DxfRecord& record : header)
    if (record.type == name) return &record;
  return nullptr;
}

const QvR12DxfTable* QvR12DxfDrawing::table(std::string_view name) const {
  for (const QvR12DxfTable& candidate : tables)
    if (candidate.name == name) return &candidate;
  return nullptr;
}

QvR12DxfDrawing qvR12ParseBinaryDxf(std::string_view file) {
  // A file shorter than the sentinel fails here as well, since substr then gives a shorter text
  // that cannot match.
  if (file.substr(0, kSentinel.size()) != kSentinel) qvRaise(eQvInvalidInput);
  QvR12ByteCursor in(file.substr(kSentinel.size()), eQvUnexpectedEof);
  std::vector<QvR12DxfItem> items;
  while (!in.atEnd()) {
    items.push_back(readItem(in));
    // Bytes after EOF are never read as groups.
    if (isZero(items.back(), "EOF")) break;
  }
  QvR12DxfDrawing drawing;
  for (std::size_t at = 0; at < items.size();) {
    if (!isZero(items[at], "SECTION") || at + 1 >= items.size()) {
      ++at;
      continue;
    }
    const std::string name = items[at + 1].text;
    // Steps past SECTION and its name. A section of another name is not parsed: the loop passes
    // over its items one by one until the next SECTION.
    at += 2;
    if (name == "HEADER") {
      drawing.header = recordsOf(items, at, 9, headerEnds);
    } else if (name == "TABLES") {
      readTables(items, at, drawing);
    } else if (name == "BLOCKS") {
      readBlocks(items, at, drawing);
    } else if (name == "ENTITIES") {
      drawing.entities = recordsOf(items, at, 0, sectionEnds);
    }
  }
  return drawing;
}
