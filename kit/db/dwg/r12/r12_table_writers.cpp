// The ten tables of an R12 file as written: each record the shared part (flags, name, the
// external reference's block) and its table's fields, by rows of DXF groups and widths, padded
// to the table's record size and closed by its check value.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>

#include "kit/db/core/filers/names_apart.h"
#include "kit/db/dwg/r12/r12_drawing_writer.h"
#include "kit/db/dwg/r12/r12_layout.h"
#include "kit/rx/raise.h"
#include "kit/rx/text_escapes.h"

namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
constexpr std::size_t kNameWidth = 32;
// Set on top of each block's offset in the block table, so an offset of 0x120 is stored as
// 0x40000120.
constexpr std::uint32_t kBlockOffsetMark = 0x40000000;
constexpr int kMaxDashes = 12;
// Stored in place of a linetype's record number for the two names that are settings rather than
// records; linetypeIndex gives them out.
constexpr std::int16_t kByLayer = 32767, kByBlock = 32766;
constexpr std::uint8_t kFlagsKept = 0x7F;  // 0x80 marks a record that gives way
constexpr std::uint8_t kShapeFile = 0x01;

enum class Field { real, angle, point2, point3, u8, i16, fixed, blockName, file, fileUnlessShape, dashCount, dashes,
                   colour, linetype, aspect };

// One field of a record: the DXF group it is read from and how it is stored. Only the text kinds
// use width and name; the size of a number follows from its kind.
struct FieldRow {
  Field field;
  int code;
  std::uint8_t width = 0;
  const char* name = nullptr;  // a text's, as a cut tells it
};

// Per table number, the fields after the shared part, in file order.
constexpr FieldRow kLinetype[] = {{Field::fixed, 3, 48, "description"}, {Field::u8, 72}, {Field::dashCount, 73},
                                  {Field::real, 40}, {Field::dashes, 49}};
constexpr FieldRow kLayer[] = {{Field::colour, 62}, {Field::linetype, 6}};
// The big font file has to stay last: a shape file's record writes nothing for it, and any field
// after it would move forward.
constexpr FieldRow kTextStyle[] = {{Field::real, 40}, {Field::real, 41},     {Field::angle, 50},
                                   {Field::u8, 71},   {Field::real, 42},     {Field::file, 3, 64, "font file"},
                                   {Field::fileUnlessShape, 4, 64, "big font file"}};
constexpr FieldRow kView[] = {{Field::real, 40},  {Field::point2, 10}, {Field::real, 41},  {Field::point3, 11},
                              {Field::i16, 71},   {Field::point3, 12}, {Field::real, 42},  {Field::angle, 50},
                              {Field::real, 43},  {Field::real, 44}};
constexpr FieldRow kUcs[] = {{Field::point3, 10}, {Field::point3, 11}, {Field::point3, 12}};
constexpr FieldRow kViewport[] = {
    {Field::point2, 10}, {Field::point2, 11}, {Field::point3, 17}, {Field::point3, 16},
    {Field::angle, 51},  {Field::real, 40},   {Field::point2, 12}, {Field::aspect, 41},
    {Field::real, 42},   {Field::real, 43},   {Field::real, 44},   {Field::i16, 71},
    {Field::i16, 72},    {Field::i16, 73},    {Field::i16, 74},    {Field::i16, 75},
    {Field::i16, 76},    {Field::i16, 77},    {Field::i16, 78},    {Field::angle, 50},
    {Field::point2, 13}, {Field::point2, 14}, {Field::point2, 15}};
constexpr FieldRow kDimStyle[] = {
    {Field::real, 40},     {Field::real, 41},     {Field::real, 42},     {Field::real, 43},     {Field::real, 44},
    {Field::real, 45},     {Field::real, 46},     {Field::real, 47},     {Field::real, 48},     {Field::real, 140},
    {Field::real, 141},    {Field::real, 142},    {Field::real, 143},    {Field::real, 144},    {Field::real, 145},
    {Field::u8, 71},       {Field::u8, 72},       {Field::u8, 73},       {Field::u8, 74},       {Field::u8, 75},
    {Field::u8, 76},       {Field::u8, 77},       {Field::u8, 78},       {Field::u8, 170},      {Field::u8, 171},
    {Field::u8, 172},      {Field::u8, 173},      {Field::u8, 174},      {Field::u8, 175},
    {Field::fixed, 3, 16, "DIMPOST"},  {Field::fixed, 4, 16, "DIMAPOST"}, {Field::blockName, 5, 33, "DIMBLK"},
    {Field::blockName, 6, 33, "DIMBLK1"},  {Field::blockName, 7, 33, "DIMBLK2"},  {Field::i16, 176},
    {Field::i16, 177},     {Field::i16, 178},     {Field::real, 146},    {Field::real, 147}};

// Tables without rows of their own (8 and 10, for example) get an empty span, so their records
// hold the shared part and zero padding only.
std::span<const FieldRow> fieldsOf(int table) {
  switch (table) {
    case 2: return kLinetype;
    case 3: return kLayer;
    case 4: return kTextStyle;
    case 5: return kView;
    case 6: return kUcs;
    case 7: return kViewport;
    case 9: return kDimStyle;
    default: return {};
  }
}

// The key under which names are stored and looked up, so that "Walls" and "WALLS" are one name.
// The cast to an unsigned byte matters: toupper is undefined for the negative values a char above
// 0x7F may have.
std::string upper(std::string_view name) {
  std::string text(name);
  for (char& c : text) c = char(std::toupper(std::uint8_t(c)));
  return text;
}

bool isSpaceBlock(const std::string& name) {
  const std::string key = upper(name);
  return key == "*MODEL_SPACE" || key == "*PAPER_SPACE" || key == "$MODEL_SPACE" || key == "$PAPER_SPACE";
}

// An anonymous block is stored under its kind ("*D", "*U"…): the reader numbers it by its record.
std::string storedBlockName(const std::string& name) {
  // "*D12" becomes "*D", while "*U" and names without the star stay whole. The character after the
  // star is kept even when it is a digit, so "*12" gives "*1".
  if (name.size() < 2 || name[0] != '*') return name;
  std::size_t end = name.size();
  while (end > 2 && std::isdigit(std::uint8_t(name[end - 1]))) --end;
  return name.substr(0, end);
}

// A file path too long for its field keeps its file name alone, which the font search finds on
// the support path, rather than its first bytes, which name no file (a cut directory).
std::string_view fittingPath(std::string_view path, std::size_t width) {
  // With a width of 64, a longer "C:\...\romans.shx" comes back as "romans.shx". A long path with
  // no separator is returned uncut, so the result may still exceed the width and fixedText has to
  // deal with it.
  if (path.size() <= width) return path;
  const std::size_t separator = path.find_last_of("/\\:");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace

// The name comes as an argument rather than from the record, because the one written may be a
// replacement or an anonymous block's kind.
void QvR12DrawingWriter::writeRecordCommon(QvR12ByteSink& out, int table, const QvR12DxfRecord& record,
                                           std::string_view name) const {
  out.u8(std::uint8_t(record.integer(70)) & kFlagsKept);
  fixedText(out, name, kNameWidth, "name", &record, table);
  out.i16(-1);  // no external reference
}

// Gives every record its number, which is its place in records_[table], and so has to run once
// before anything calls indexOf or writeTables. emplace keeps the first of two records with the
// same name: both are written, but references by name go to the first.
void QvR12DrawingWriter::indexTables() {
  // The model and paper space blocks get no record in the block table. The order of blocks_ is the
  // order of records_[1], which numbers the blocks.
  for (const QvR12DxfBlock& block : drawing_.blocks)
    if (!isSpaceBlock(block.header.text(2))) blocks_.push_back(&block);
  for (const QvR12DxfBlock* block : blocks_) {
    positions_[1].emplace(upper(block->header.text(2)), int(records_[1].size()));
    records_[1].push_back(&block->header);
  }
  for (int table = 2; table <= 10; ++table) {
    const char* name = qvR12TableLayout(table).dxfName;
    const QvR12DxfTable* records = name != nullptr ? drawing_.table(name) : nullptr;
    if (records == nullptr) continue;
    for (const QvR12DxfRecord& record : records->records) {
      const std::string key = upper(record.text(2));
      // These two are written as reserved numbers, not as records. Keeping them would shift the
      // number of each linetype after them.
      if (table == 2 && (key == "BYLAYER" || key == "BYBLOCK")) continue;
      positions_[table].emplace(key, int(records_[table].size()));
      records_[table].push_back(&record);
    }
  }
  // Needs the records of all the tables, so it comes after the loop.
  keepNamesApart();
}

// Finds replacements for names too long for the name field and files them by table under the
// upper-case original, where nameWritten looks them up. The records themselves are left unchanged,
// and positions_ keeps the original names.
void QvR12DrawingWriter::keepNamesApart() {
  std::vector<std::vector<std::string>> lists;
  for (int table = 1; table <= 10; ++table) {
    lists.emplace_back();
    for (const QvR12DxfRecord* record : records_[table]) lists.back().push_back(record->text(2));
  }
  // The name field keeps whole characters of the drawing's code page.
  const auto cutToFit = [this](const std::string& name, std::size_t spare) -> std::optional<std::string> {
    if (name.size() <= kNameWidth) return std::nullopt;
    // spare is the room to leave free at the end: with 3 spare, a 40-byte name is cut to at most
    // 29 bytes. The min stops the unsigned subtraction from wrapping when spare exceeds the width.
    const std::size_t room = kNameWidth - std::min(spare, kNameWidth);
    return name.substr(0, std::size_t(qvWholeNarrowCharacters(name.data(), int(name.size()), int(room), codePage_)));
  };
  QvNamesApart<std::string> apart = qvNamesApart(lists, cutToFit, upper);
  for (int table = 1; table <= 10; ++table) {
    for (const QvR12DxfRecord* record : records_[table]) {
      const auto renamed = apart.replacements.find(record->text(2));
      if (renamed != apart.replacements.end()) names_[table].emplace(upper(renamed->first), renamed->second);
    }
    // The lists start at table 1, so table n has its count at n - 1. The callback is optional.
    if (const int count = apart.counts[std::size_t(table - 1)]; count != 0 && renamed_)
      renamed_(qvR12TableLayout(table).dxfName, count);
  }
}

// The view returned points either into names_ or into the caller's own text, so that text must
// outlive it.
std::string_view QvR12DrawingWriter::nameWritten(int table, std::string_view name) const {
  if (names_[table].empty()) return name;
  const auto renamed = names_[table].find(upper(name));
  return renamed != names_[table].end() ? std::string_view(renamed->second) : name;
}

// Takes the name as the drawing has it, not the replacement written to the file. A name with no
// record raises an error instead of yielding a number.
int QvR12DrawingWriter::indexOf(int table, std::string_view name) const {
  const auto found = positions_[table].find(upper(name));
  if (found == positions_[table].end()) qvRaiseInvalidIndex();
  return found->second;
}

int QvR12DrawingWriter::linetypeIndex(std::string_view name) const {
  const std::string key = upper(name);
  if (key.empty() || key == "BYLAYER") return kByLayer;
  if (key == "BYBLOCK") return kByBlock;
  return indexOf(2, key);
}

// Needs the numbering of indexTables and one entry in blockOffsets_ for each block record, in the
// same order.
void QvR12DrawingWriter::writeTables(QvR12ByteSink& out) {
  for (int table = 1; table <= 10; ++table) {
    const QvR12TableLayout& layout = qvR12TableLayout(table);
    out.raw(std::string_view(reinterpret_cast<const char*>(layout.sentinel), sizeof layout.sentinel));
    // Taken after the sentinel, so the address is that of the table's first record.
    tableAddresses_[table] = std::uint32_t(out.size());
    for (std::size_t i = 0; i < records_[table].size(); ++i) {
      std::string record = table == 1 ? std::string() : tableRecord(table, *records_[table][i]);
      if (table == 1) {
        QvR12ByteSink block;
        // The replacement is looked up under the full name first; only then are an anonymous
        // block's digits dropped.
        writeRecordCommon(block, 1, *records_[1][i], storedBlockName(std::string(nameWritten(1, records_[1][i]->text(2)))));
        block.u32(blockOffsets_[i] | kBlockOffsetMark);
        record = std::move(block.bytes());
      }
      // recordSize counts the two bytes of the check value, so a record of 40 bytes is padded to
      // 38 here. resize would also cut a longer record, so a table's rows must fit in that space.
      record.resize(std::size_t(layout.recordSize) - 2, '\0');
      out.raw(record);
      // The check value covers the padding too, and is XORed with a mask of the table's own.
      out.u16(std::uint16_t(fold_(0, record.data(), std::uint32_t(record.size())) ^ layout.checkMask));
    }
  }
}

std::string QvR12DrawingWriter::tableRecord(int table, const QvR12DxfRecord& record) const {
  QvR12ByteSink out;
  writeRecordCommon(out, table, record, nameWritten(table, record.text(2)));
  writeRecordFields(table, record, out);
  return std::move(out.bytes());
}

void QvR12DrawingWriter::writeRecordFields(int table, const QvR12DxfRecord& record, QvR12ByteSink& out) const {
  // The count and the dash list both use this capped number, so they agree: a linetype with 15
  // dashes is written with a count of 12 and its first 12 lengths.
  const int dashes = std::min<int>(int(record.integer(73)), kMaxDashes);
  for (const FieldRow& row : fieldsOf(table)) {
    switch (row.field) {
      case Field::real: out.real(record.real(row.code)); break;
      case Field::angle: out.real(record.real(row.code) * kRadiansPerDegree); break;
      case Field::point2:
      case Field::point3:
        // A point's coordinates lie ten group codes apart: for code 11 these are 11, 21 and, in
        // three dimensions, 31.
        for (int i = 0; i < (row.field == Field::point2 ? 2 : 3); ++i) out.real(record.real(row.code + 10 * i));
        break;
      case Field::u8: out.u8(std::uint8_t(record.integer(row.code))); break;
      case Field::i16: out.i16(std::int16_t(record.integer(row.code))); break;
      case Field::fixed: fixedText(out, record.text(row.code), row.width, row.name, &record, table); break;
      case Field::blockName:
        // Goes through the block table's replacements, so a dimension style still names its arrow
        // block as that block was written.
        fixedText(out, nameWritten(1, record.text(row.code)), row.width, row.name, &record, table);
        break;
      case Field::file:
        fixedText(out, fittingPath(record.text(row.code), row.width), row.width, row.name, &record, table);
        break;
      case Field::fileUnlessShape:
        if ((record.integer(70) & kShapeFile) == 0)
          fixedText(out, fittingPath(record.text(row.code), row.width), row.width, row.name, &record, table);
        break;
      case Field::dashCount: out.u8(std::uint8_t(dashes)); break;
      case Field::dashes:
        // A missing dash is written as zero, which keeps the later ones in their places. Unused
        // places need no bytes, as the list is the last field and padding follows.
        for (int i = 0; i < dashes; ++i) out.real(record.find(row.code, i) != nullptr ? record.find(row.code, i)->real : 0.0);
        break;
      // A layer without a colour gets 7. The signed type keeps a negative colour, which in DXF
      // marks a layer that is off.
      case Field::colour: out.i16(std::int16_t(record.integer(row.code, 7))); break;
      case Field::linetype: out.i16(std::int16_t(linetypeIndex(record.text(row.code)))); break;
      case Field::aspect: out.real(record.real(row.code, 1.0)); break;
    }
  }
}
