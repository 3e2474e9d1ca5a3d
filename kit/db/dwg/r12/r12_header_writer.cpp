// The file header, the header variables and the auxiliary header of an R12 file as written:
// the variables by the rows the reader reads them with, the table descriptors, the current
// records as table positions and the view of the active viewport record.
#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "kit/db/dwg/r12/r12_drawing_writer.h"
#include "kit/db/dwg/r12/r12_layout.h"
#include "kit/rx/code_page_table.h"

namespace {

// Fills the space reserved at the front of an R12 file and builds the auxiliary header that states
// the layout again. writeHeader puts each value at its fixed offset through a HeaderPlacer, leaves
// the view to writeActiveView, and computes the check value last because it covers the bytes
// before it. The values come from the drawing's header variables and from the writer's section
// addresses, records_, positions_ and tableAddresses_, which must be final by then.
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
constexpr std::uint32_t kSizeMark = 0x40000000;
constexpr std::uint32_t kNoExtraSection = 0x80000000;
constexpr std::uint16_t kHeaderCountAt = 0x11;
constexpr std::uint16_t kSectionsAt = 0x14;
constexpr std::uint16_t kAuxiliaryCheckMask = 0xA904;
constexpr double kMillisecondsPerDay = 86400000.0;
constexpr std::size_t kMenuHead = 15, kMenuWidth = 60;

// Places values at fixed offsets of the reserved header.
class HeaderPlacer {
 public:
  // The header's bytes must already be in the file: replace throws when the offset lies past the
  // end, and lengthens the string when fewer bytes remain than the sink holds.
  explicit HeaderPlacer(std::string& file) : file_(file) {}
  // Writes out what the previous offset collected, then hands back the same sink for the new one.
  // A reference kept from an earlier call therefore writes to the latest offset, so finish one
  // field before asking for the next.
  QvR12ByteSink& at(std::size_t offset) {
    flush();
    offset_ = offset;
    return sink_;
  }
  // Puts the pending bytes over as many bytes of the file, so nothing behind them moves. No
  // destructor does this: the last field placed reaches the file only through an explicit call.
  void flush() {
    file_.replace(offset_, sink_.size(), sink_.bytes());
    sink_.bytes().clear();
  }

 private:
  std::string& file_;
  QvR12ByteSink sink_;
  std::size_t offset_ = 0;
};

// A variable's value is its first group, whatever its code (a colour variable's is 62); a text
// goes through the writer's fixedText instead.
void placeRow(QvR12ByteSink& out, const QvR12HeaderRow& row, const QvR12DxfRecord& value) {
  const QvR12DxfItem first = value.items.empty() ? QvR12DxfItem() : value.items.front();
  switch (row.width) {
    case QvR12HeaderWidth::point3:
      for (const int code : {10, 20, 30}) out.real(value.real(code));
      break;
    case QvR12HeaderWidth::point2:
      for (const int code : {10, 20}) out.real(value.real(code));
      break;
    case QvR12HeaderWidth::int16: out.i16(std::int16_t(first.integer)); break;
    case QvR12HeaderWidth::byte: out.u8(std::uint8_t(first.integer)); break;
    case QvR12HeaderWidth::real:
    case QvR12HeaderWidth::angle: out.real(first.real); break;
    case QvR12HeaderWidth::text: break;
    // A date is stored as a whole day number and the milliseconds into that day: 2451545.25
    // becomes 2451545 and 21600000.
    case QvR12HeaderWidth::date: {
      const double date = first.real;
      const double day = std::floor(date);
      out.i32(std::int32_t(day));
      out.u32(std::uint32_t(std::lround((date - day) * kMillisecondsPerDay)));
      break;
    }
  }
}

// Gives 0 for empty text and for text that does not start with a hexadecimal number; the callers
// take 0 as having no handle seed.
std::uint64_t hexValue(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 16); }

// Whether the header variable's text names a block: the dimension arrows'.
bool namesBlock(std::string_view variable) {
  return variable == "$DIMBLK" || variable == "$DIMBLK1" || variable == "$DIMBLK2";
}

}  // namespace

// Ids are tried from 1, since 0 is the answer for a name the table lacks. Case does not matter.
QvCodePageId qvR12CodePageId(const std::string& name) {
  for (int id = 1; id < kQvCodePageCount; ++id)
    if (strcasecmp(qvCodePageTableName(QvCodePageId(id)), name.c_str()) == 0) return QvCodePageId(id);
  return 0;
}

void QvR12DrawingWriter::writeHeader(std::string& file) {
  HeaderPlacer place(file);
  place.at(0).raw("AC1009");
  // The length is given because the text holds zero bytes and would otherwise end at the first.
  // Its 11 bytes run from 6 up to the header count at 0x11.
  place.at(6).raw(std::string_view("\0\0\0\0\0\0\1\3\0\5\0", 11));
  place.at(kHeaderCountAt).i16(kQvR12FullHeaderCount);
  QvR12ByteSink& sections = place.at(kSectionsAt);
  sections.u32(std::uint32_t(entityStart_));
  sections.u32(std::uint32_t(entityEnd_));
  sections.u32(std::uint32_t(blockStart_));
  // The mark shares the 32 bits with the size, so 0x1200 is stored as 0x40001200; the size has to
  // stay below the mark's bit.
  sections.u32(std::uint32_t(blockSize_) | kSizeMark);
  sections.u32(0);
  sections.u32(kNoExtraSection);
  const struct {
    int table;
    std::uint16_t offset;
  } descriptors[] = {{1, 0x2C},  {3, 0x36},  {4, 0x40},  {2, 0x4A},  {5, 0x54},
                     {6, 0x3EF}, {7, 0x500}, {8, 0x512}, {9, 0x522}, {10, 0x69F}};
  // Each descriptor takes 10 bytes (size, count, address). The first five follow the section
  // addresses without a gap, with table 2 behind table 4, so the offsets cannot be derived from
  // the table number.
  for (const auto& row : descriptors) {
    QvR12ByteSink& out = place.at(row.offset);
    out.i16(qvR12TableLayout(row.table).recordSize);
    out.u32(std::uint32_t(records_[row.table].size()));
    out.u32(tableAddresses_[row.table]);
  }
  for (const QvR12HeaderRow& row : qvR12HeaderRows()) {
    const QvR12DxfRecord* value = drawing_.variable(row.name);
    // A variable the drawing lacks leaves the reserved bytes at its offset as they are.
    if (value == nullptr) continue;
    if (row.width == QvR12HeaderWidth::text) {
      const std::string_view text = value->items.empty() ? "" : std::string_view(value->items.front().text);
      fixedText(place.at(row.offset), namesBlock(row.name) ? nameWritten(1, text) : text, row.textWidth, row.name);
    } else
      placeRow(place.at(row.offset), row, *value);
  }

  // An absent variable becomes an empty record, so the lookups below fall back to their defaults
  // without a null check.
  const auto variable = [&](const char* name) {
    const QvR12DxfRecord* value = drawing_.variable(name);
    return value != nullptr ? *value : QvR12DxfRecord();
  };
  // The menu's first 15 bytes, then the rest in a field of 45: a menu of more than 60 is cut.
  std::string menu = variable("$MENU").text(1);
  if (menu.size() > kMenuWidth) {
    // The scratch sink yields the cut text; what follows its first zero byte is dropped, and
    // without one the whole field is kept.
    QvR12ByteSink whole;
    fixedText(whole, menu, kMenuWidth, "$MENU");
    menu = whole.bytes().substr(0, whole.bytes().find('\0'));
  }
  const std::size_t head = std::min(menu.size(), kMenuHead);  // the reader joins the two fields' bytes
  // A menu of 20 bytes puts 15 here and 5 in the second field. One of 10 makes head 10, and the
  // second field gets an empty text.
  place.at(0x194).fixedText(menu.substr(0, head), kMenuHead);
  place.at(0x1FC).fixedText(menu.substr(head), kMenuWidth - kMenuHead);
  // The ten user variables lie side by side, integers before reals, so they collect in one sink.
  // An absent one is still written, to keep the later ones in place.
  QvR12ByteSink& user = place.at(kQvR12UserVariables);
  for (const char* name : {"$USERI1", "$USERI2", "$USERI3", "$USERI4", "$USERI5"})
    user.i16(std::int16_t(variable(name).integer(70)));
  for (const char* name : {"$USERR1", "$USERR2", "$USERR3", "$USERR4", "$USERR5"}) user.real(variable(name).real(40));
  place.at(0x14C).u8(15);
  place.at(0x158).i16(std::int16_t(variable("$TREEDEPTH").integer(70, 3020)));

  // Current records as positions in their tables (the first record for one the tables lack).
  const auto positionOr = [&](int table, const std::string& name, int otherwise) {
    // Layer, text style and dimension style fall back to 0, the first record; the two coordinate
    // system names fall back to -1, which is no position in a table.
    const auto found = positions_[table].find(name);
    return found != positions_[table].end() ? found->second : otherwise;
  };
  place.at(0x14A).i16(std::int16_t(positionOr(3, variable("$CLAYER").text(8), 0)));
  place.at(0x18E).i16(std::int16_t(positionOr(4, variable("$TEXTSTYLE").text(7), 0)));
  place.at(0x52C).i16(std::int16_t(positionOr(9, variable("$DIMSTYLE").text(2), 0)));
  place.at(0x510).i16(std::int16_t(positionOr(6, variable("$UCSNAME").text(2), -1)));
  place.at(0x62F).i16(std::int16_t(positionOr(6, variable("$PUCSNAME").text(2), -1)));
  place.at(0x31D).i16(std::int16_t(linetypeIndex(variable("$CELTYPE").text(6))));

  // Values the reader passes over that the file carries all the same.
  const struct {
    std::uint16_t offset;
    const char* name;
    std::int16_t otherwise;
  } kept[] = {{0x130, "$DRAGMODE", 2}, {0x190, "$OSMODE", 0}, {0x2E3, "$BLIPMODE", 0},
              {0x319, "$COORDS", 1},   {0x3D9, "$ATTREQ", 1}, {0x3DB, "$ATTDIA", 0}};
  for (const auto& row : kept) place.at(row.offset).i16(std::int16_t(variable(row.name).integer(70, row.otherwise)));
  QvR12ByteSink& fixed = place.at(0x51E);
  for (const std::int16_t value : {5, 1}) fixed.i16(value);

  place.at(0x3F9).i16(std::int16_t(qvR12CodePageId(variable("$DWGCODEPAGE").text(3))));
  const std::uint64_t seed = hexValue(variable("$HANDSEED").text(5));
  // $HANDLING decides when it is present; otherwise handles count as on exactly when there is a
  // seed other than 0.
  const bool handles = variable("$HANDLING").integer(70, seed != 0 ? 1 : 0) != 0;
  QvR12ByteSink& handleSeed = place.at(0x4EC);
  handleSeed.i16(handles ? 1 : 0);
  // The seed goes out highest byte first: 1A2 ends in the bytes 01 A2 behind six zeros. With
  // handles off all eight bytes are zero.
  for (int shift = 56; shift >= 0; shift -= 8) handleSeed.u8(std::uint8_t(handles ? seed >> shift : 0));
  // The last field must be in the file before the check value is computed below.
  place.flush();
  writeActiveView(file);

  QvR12ByteSink check;
  // Covers the bytes from 0 up to the check value's own place, so a header byte changed after this
  // line makes the stored value wrong.
  check.u16(std::uint16_t(fold_(0, file.data(), std::uint32_t(kQvR12HeaderCheckValueAt)) ^ kQvR12HeaderCheckMask));
  file.replace(kQvR12HeaderCheckValueAt, 2, check.bytes());
}

// The view of the active viewport record ("*ACTIVE"), at the places the header keeps it.
void QvR12DrawingWriter::writeActiveView(std::string& file) const {
  const QvR12DxfTable* viewports = drawing_.table("VPORT");
  if (viewports == nullptr) return;
  const QvR12DxfRecord* active = nullptr;
  // Several viewport records may carry this name; the first one gives the view. With none, the
  // header's view fields stay untouched.
  for (const QvR12DxfRecord& record : viewports->records)
    if (strcasecmp(record.text(2).c_str(), "*ACTIVE") == 0 && active == nullptr) active = &record;
  if (active == nullptr) return;
  HeaderPlacer place(file);
  // A point's coordinates are 10 group codes apart: code 16 with count 3 writes groups 16, 26 and
  // 36.
  const auto point = [&](std::uint16_t offset, int code, int count) {
    QvR12ByteSink& out = place.at(offset);
    for (int i = 0; i < count; ++i) out.real(active->real(code + 10 * i));
  };
  const auto flag = [&](std::uint16_t offset, int code) {
    place.at(offset).i16(std::int16_t(active->integer(code)));
  };
  point(0xC8, 12, 2);
  place.at(0xE0).real(active->real(40));
  flag(0xE8, 75);
  point(0xEA, 14, 2);
  point(0xFA, 13, 2);
  // Record angles are in degrees and the file holds radians, so 180 is written as about 3.14159.
  place.at(0x10A).real(active->real(50) * kRadiansPerDegree);
  flag(0x112, 77);
  flag(0x114, 78);
  flag(0x116, 76);
  point(0x118, 15, 2);
  point(0x239, 16, 3);
  flag(0x341, 73);
  point(0x443, 17, 3);
  place.at(0x45B).real(active->real(42));
  place.at(0x463).real(active->real(51) * kRadiansPerDegree);
  place.at(0x46B).real(active->real(43));
  place.at(0x473).real(active->real(44));
  flag(0x50E, 74);
  place.flush();
}

// Behind the block section: the layout once more, for a reader whose file header is damaged.
void QvR12DrawingWriter::writeAuxiliaryHeader(QvR12ByteSink& out) {
  out.raw(qvR12BytesOf(kQvR12AuxiliaryBegin));
  // The position just behind the opening sentinel. The addresses p - 32 and p - 16 written below
  // derive from it, so they are file addresses only if out starts at the file's first byte.
  const std::size_t p = out.size();
  // The fields get their own sink because the check value covers them alone, without the
  // sentinels.
  QvR12ByteSink fields;
  fields.i16(16);
  fields.i16(138);
  fields.u32(std::uint32_t(entityStart_));
  fields.u32(std::uint32_t(entityEnd_));
  fields.u32(std::uint32_t(blockStart_));
  fields.u32(std::uint32_t(p - 32));
  const QvR12DxfRecord* seedVariable = drawing_.variable("$HANDSEED");
  const std::uint64_t seed = seedVariable != nullptr ? hexValue(seedVariable->text(5)) : 0;
  fields.i16(seed != 0 ? 1 : 0);
  for (int shift = 56; shift >= 0; shift -= 8) fields.u8(std::uint8_t(seed >> shift));
  fields.i16(10);
  // Tables go in number order here, each under its auxiliaryId. The count just written has to
  // match this loop.
  for (int table = 1; table <= 10; ++table) {
    const QvR12TableLayout& layout = qvR12TableLayout(table);
    fields.i16(layout.auxiliaryId);
    fields.i16(layout.recordSize);
    fields.i16(std::int16_t(records_[table].size()));
    fields.u32(tableAddresses_[table]);
  }
  fields.u32(std::uint32_t(p - 16));
  out.raw(fields.bytes());
  out.u16(std::uint16_t(fold_(0, fields.bytes().data(), std::uint32_t(fields.size())) ^ kAuxiliaryCheckMask));
  out.raw(qvR12BytesOf(kQvR12AuxiliaryEnd));
}
