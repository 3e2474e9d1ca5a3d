/*
 * Turns each code-page slot into a Unicode lookup table by asking iconv about one code at a time.
 * The slot list gives the names to try; the first name iconv can open supplies the whole table,
 * high bytes first and then, for double-byte slots, the lead and trail pairs. Both fills share one
 * converter, which is reset before each code so that no result depends on the code before it. A
 * unit of 0 means "no character" throughout.
 */
#include "tools/make_init_data/code_page_tables.h"

#include <iconv.h>

#include <cerrno>

namespace mireval::init_data {
namespace {

constexpr const char* kUnicodeTarget = "UTF-16LE";
constexpr unsigned kFirstLead = 0x80;
// Trail bytes start at 1, so no pair contains a zero trail byte.
constexpr unsigned kFirstTrail = 0x01;
constexpr unsigned kLastByte = 0xFF;
// iconv_open reports failure with this value, not with a null pointer.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// An open iconv converter to UTF-16LE, closed on destruction.
class Converter {
 public:
  // iconv_open takes the target encoding first and the source second.
  explicit Converter(const char* from) : cd_(iconv_open(kUnicodeTarget, from)) {}
  ~Converter() {
    if (cd_ != kNoConverter) iconv_close(cd_);
  }
  // A copy would close the same descriptor twice.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool valid() const { return cd_ != kNoConverter; }

  // The single UTF-16 unit the bytes convert to as a whole, or 0 when they do not
  // convert, convert only in part, or give more or less than one unit.
  std::uint16_t toUnit(const unsigned char* bytes, std::size_t length) {
    // A character held back or a shift state left by a failed conversion would otherwise leak into
    // this code. Callers must have checked valid(), and length may be at most 2, the size of the
    // input buffer.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // initial state
    char in[2];
    for (std::size_t i = 0; i < length; ++i) in[i] = static_cast<char>(bytes[i]);
    unsigned char out[8];
    char* inPtr = in;
    std::size_t inLeft = length;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t outLeft = sizeof out;
    // A lead byte on its own is incomplete input, which iconv also reports as an error; so 0x81
    // alone in CP932 gives 0.
    if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
      return 0;
    }
    // Some converters (CP1255) hold a character back to combine it: flush it out.
    if (iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return 0;
    // Two bytes that are each a character give 4 bytes here and are refused: 0xB1 0xB2 in CP932 is
    // two half-width katakana, not one double-byte code. A surrogate pair is refused the same way.
    if (sizeof out - outLeft != 2) return 0;
    // The low byte comes first: AC 20 becomes 0x20AC.
    return static_cast<std::uint16_t>(out[0] | (out[1] << 8));
  }

 private:
  iconv_t cd_;
};

void fillHighBytes(Converter& converter, CharacterTable& table) {
  for (int i = 0; i < kHighByteCount; ++i) {
    // The count 128 is also the first high byte, so i = 0 stands for byte 128 and i = 127 for byte
    // 255.
    const unsigned char byte = static_cast<unsigned char>(kHighByteCount + i);
    table.highBytes[static_cast<std::size_t>(i)] = converter.toUnit(&byte, 1);
  }
}

// Lead outside and trail inside makes the codes ascend, as the file layout requires. At most 128 *
// 255 = 32,640 pairs can be added, which fits the file's 16-bit count.
void fillDoubleBytes(Converter& converter, CharacterTable& table) {
  for (unsigned lead = kFirstLead; lead <= kLastByte; ++lead) {
    for (unsigned trail = kFirstTrail; trail <= kLastByte; ++trail) {
      const unsigned char pair[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
      const std::uint16_t unit = converter.toUnit(pair, 2);
      if (unit == 0) continue;
      // Codes and values grow together, so equal positions belong together. Lead 0x81 with trail
      // 0x40 gives code 0x8140.
      table.codes.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
      table.values.push_back(unit);
    }
  }
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays valid. The slot
// number, not the position in this list, is the index into InitData::tables.
const std::vector<CodePageSlot>& codePageSlots() {
  static const std::vector<CodePageSlot> slots = {
      {2, 28591, {"ISO-8859-1", nullptr}, false},  {3, 28592, {"ISO-8859-2", nullptr}, false},
      {4, 28593, {"ISO-8859-3", nullptr}, false},  {5, 28594, {"ISO-8859-4", nullptr}, false},
      {6, 28595, {"ISO-8859-5", nullptr}, false},  {7, 28596, {"ISO-8859-6", nullptr}, false},
      {8, 28597, {"ISO-8859-7", nullptr}, false},  {9, 28598, {"ISO-8859-8", nullptr}, false},
      {10, 28599, {"ISO-8859-9", nullptr}, false}, {11, 437, {"CP437", "IBM437"}, false},
      {12, 850, {"CP850", "IBM850"}, false},       {13, 852, {"CP852", "IBM852"}, false},
      {14, 855, {"CP855", "IBM855"}, false},       {15, 857, {"CP857", "IBM857"}, false},
      {16, 860, {"CP860", "IBM860"}, false},       {17, 861, {"CP861", "IBM861"}, false},
      {18, 863, {"CP863", "IBM863"}, false},       {19, 864, {"CP864", "IBM864"}, false},
      {20, 865, {"CP865", "IBM865"}, false},       {21, 869, {"CP869", "IBM869"}, false},
      {22, 0, {"MACINTOSH", "MAC"}, false},        {23, 1361, {"JOHAB", "CP1361"}, true},
      {24, 866, {"CP866", "IBM866"}, false},       {25, 1250, {"CP1250", nullptr}, false},
      {26, 1251, {"CP1251", nullptr}, false},      {27, 1252, {"CP1252", nullptr}, false},
      {28, 1253, {"CP1253", nullptr}, false},      {29, 1254, {"CP1254", nullptr}, false},
      {30, 1255, {"CP1255", nullptr}, false},      {31, 1256, {"CP1256", nullptr}, false},
      {32, 1257, {"CP1257", nullptr}, false},      {33, 874, {"CP874", nullptr}, false},
      {34, 932, {"CP932", "SHIFT_JIS"}, true},     {35, 936, {"CP936", "GBK"}, true},
      {36, 949, {"CP949", "UHC"}, true},           {37, 950, {"CP950", "BIG5"}, true},
  };
  return slots;
}

std::optional<CharacterTable> buildCharacterTable(const CodePageSlot& slot, std::string* note) {
  for (const char* name : slot.iconvNames) {
    if (name == nullptr) continue;
    Converter converter(name);
    if (!converter.valid()) continue;
    CharacterTable table;
    fillHighBytes(converter, table);
    // A single-byte slot keeps its code lists empty and is stored with a count of 0.
    if (slot.doubleByte) fillDoubleBytes(converter, table);
    return table;
  }
  // The note is written only on failure, so an untouched note tells the caller that a table was
  // built.
  if (note != nullptr) {
    *note = "slot " + std::to_string(slot.slot) + " (Windows code page " +
            std::to_string(slot.windowsCodePage) + "): iconv knows no converter for it, offset -1";
  }
  return std::nullopt;
}

}  // namespace mireval::init_data
