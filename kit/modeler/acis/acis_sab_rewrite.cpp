#include "kit/modeler/acis/acis_sab_rewrite.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "kit/ge/vector3d.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_geometry_rows.h"
#include "kit/modeler/acis/acis_keywords.h"
#include "kit/modeler/acis/acis_point_transform.h"
#include "kit/modeler/acis/acis_rewrite_output.h"
#include "kit/modeler/acis/acis_rewrite_records.h"
#include "kit/modeler/acis/acis_sat_writer.h"
#include "kit/modeler/acis/acis_stream.h"
#include "kit/modeler/acis/acis_topology.h"

namespace ACIS {

namespace {

constexpr std::string_view kSignature = "ACIS BinaryFile";
constexpr std::int32_t kWrittenVersion = 400;
// The vertex holds a long after its edge from this version on.
constexpr std::int32_t kVertexLongFrom = 21200;

using Layout = RewriteLayout;

// A record type's fields in the order read, one code each (a capital letter: written at version
// 400; a small one: read and left out):
//   P p  a pointer                 L l  a long (l: the history index)
//   D x  a double                  V    a position or vector; u the same, not all zero
//   I    an interval: two ends, each a logical and, when true (finite), a double
//   S    the sense, written "forward" or "reversed"      R  "forward_v" or "reverse_v"
//   d    the sides: false "single"; true "double" and the containment, written "out"
//   s    a counted string          v    the vertex's long, from kVertexLongFrom on
//   o e h  whether the transform rotates, reflects and shears
constexpr Layout kLayouts[] = {
    {"body", "PlpPPP", RewriteKind::kBody},
    {"lump", "PlpPPP", RewriteKind::kLump},
    {"shell", "PlpPPPPP", RewriteKind::kShell},
    {"face", "PlpPPPPPSd", RewriteKind::kFace},
    {"loop", "PlpPPP", RewriteKind::kLoop},
    {"coedge", "PlpPPPPSPP", RewriteKind::kOther},
    {"edge", "PlpPxPxPPSs", RewriteKind::kOther},
    {"vertex", "PlpPvP", RewriteKind::kVertex},
    {"point", "PlpV", RewriteKind::kPoint},
    {"straight-curve", "PlpVVI", RewriteKind::kOther},
    {"ellipse-curve", "PlpVVVDI", RewriteKind::kOther},
    {"plane-surface", "PlpVVuRII", RewriteKind::kOther},
    {"cone-surface", "PlpVVVDIDDDSII", RewriteKind::kOther},
    {"sphere-surface", "PlpVDVVRII", RewriteKind::kOther},
    {"torus-surface", "PlpVVDDuRII", RewriteKind::kOther},
    {"transform", "PlVVVVDoeh", RewriteKind::kOther},
    {"persubent-acadSolidHistory-attrib", "PlPPPLLLL", RewriteKind::kAttrib},
};

static_assert(rewritePointersFit(kLayouts));

// The index of the layout of that name; the count of layouts for none.
std::size_t layoutNamed(std::string_view name) {
  std::size_t at = 0;
  while (at < std::size(kLayouts) && kLayouts[at].name != name) ++at;
  return at;
}

// The words of the transform's logicals, as the model's transform spells them.
const TransformFields& transformWords() {
  static const TransformFields fields;
  return fields;
}

// The longest record name joined from its parts that the rewrite looks at.
constexpr std::size_t kLongestName = 64;
// Room for the longest word written and its blank: a name, or a double's kSatDoubleRoom.
constexpr std::size_t kLongestWord = kLongestName + 1;
static_assert(kLongestWord > kSatDoubleRoom);
// The most characters of a long's digits: a sign and ten digits.
constexpr std::size_t kLongDigits = 11;

class SabRewrite {
 public:
  // Most bodies write fewer bytes than they read: the room starts at as many.
  explicit SabRewrite(std::string_view bytes)
      : at_(reinterpret_cast<const std::uint8_t*>(bytes.data())), end_(at_ + bytes.size()),
        out_(bytes.size() + kLongestWord) {}

  bool readHeader(FileHeader& header);
  bool readAsmHeader();
  bool readRecords();
  bool modelTakesAsRead() const { return records_.modelTakesAsRead(); }
  std::int32_t recordCount() const { return records_.count(); }
  // The records as written.
  std::string_view records() const { return out_.text(); }

 private:
  bool take(std::size_t count, void* into);
  bool tag(std::uint8_t wanted);
  bool rawLong(std::int32_t& value);
  bool rawDouble(double& value);
  bool readName(std::string_view& name);
  // A record of the layout kLayouts[layout]: its fields through that layout's reader.
  bool readRecord(std::size_t layout);
  template <std::size_t kLayout>
  bool readFieldsOf();
  template <char kCode>
  bool readField();
  bool readPointer(bool kept);
  bool readLong(bool kept);
  bool readDouble(bool kept, double* value = nullptr);
  bool readVector(bool nonZero);
  bool readLogical(bool& value);
  bool readWord(const Logical::Words& words);
  bool readIntervalEnd();
  bool readSides();
  bool readCountedString();
  void put(std::string_view word);
  template <std::size_t kSize>
  void putWhole(const char (&text)[kSize], std::size_t length);
  void putLong(char lead, std::int32_t value);
  void putDouble(double value);

  const std::uint8_t* at_;
  const std::uint8_t* end_;
  std::int32_t version_ = 0;
  double tolerance_ = 0.0;
  RewriteOutput out_;  // the records written
  char name_[kLongestName]{};
  // The texts of doubles written, in slots by their bits' hash; length 0 for none yet. 64 slots:
  // a body of a few dozen distinct doubles finds nearly all of them kept.
  struct SpelledDouble {
    std::uint64_t bits;
    std::uint8_t length;
    char text[kSatDoubleRoom];
  };
  static constexpr int kSpelledBits = 6;
  std::array<SpelledDouble, std::size_t{1} << kSpelledBits> spelled_{};
  RewriteRecords records_;
};

bool SabRewrite::take(std::size_t count, void* into) {
  if (std::size_t(end_ - at_) < count) return false;
  std::memcpy(into, at_, count);
  at_ += count;
  return true;
}

bool SabRewrite::tag(std::uint8_t wanted) {
  if (at_ == end_ || *at_ != wanted) return false;
  ++at_;
  return true;
}

bool SabRewrite::rawLong(std::int32_t& value) {
  std::uint8_t bytes[4];
  if (!take(4, bytes)) return false;
  value = std::int32_t(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
                       std::uint32_t(bytes[3]) << 24);
  return true;
}

// A word and a blank: the words of logicals, intervals and sides, none longer than
// kLongestWord less one.
void SabRewrite::put(std::string_view word) {
  out_.reserve(kLongestWord);
  std::memcpy(out_.end, word.data(), word.size());
  out_.end[word.size()] = ' ';
  out_.end += word.size() + 1;
}

// The first length bytes of a buffer of the rewrite's own and a blank: the buffer is copied
// whole, a copy of fixed length, and the blank written over the byte after the text.
template <std::size_t kSize>
void SabRewrite::putWhole(const char (&text)[kSize], std::size_t length) {
  static_assert(kSize < kLongestWord);
  out_.reserve(kLongestWord);
  std::memcpy(out_.end, text, kSize);
  out_.end[length] = ' ';
  out_.end += length + 1;
}

// "$-1" for no record, which most pointers are; else the lead and the digits. Written in place.
void SabRewrite::putLong(char lead, std::int32_t value) {
  out_.reserve(kLongestWord);
  char* at = out_.end;
  if (lead == '$' && value == -1) {
    std::memcpy(at, "$-1 ", 4);
    out_.end = at + 4;
    return;
  }
  if (lead != '\0') *at++ = lead;
  at = std::to_chars(at, at + kLongDigits, value).ptr;
  *at = ' ';
  out_.end = at + 1;
}

// A body's coordinates come back again and again (a point and the curves through it): the
// texts of the last doubles written are kept by their bits.
void SabRewrite::putDouble(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  SpelledDouble& kept = spelled_[std::size_t((bits * 0x9E3779B97F4A7C15u) >> (64 - kSpelledBits))];
  if (kept.length == 0 || kept.bits != bits) {
    kept.bits = bits;
    kept.length = std::uint8_t(satDoubleChars(value, tolerance_, kept.text));
  }
  putWhole(kept.text, kept.length);
}

// The version, a record count of 0 (none given), the body count and the flags; the product,
// version text and date; the units and the tolerances.
bool SabRewrite::readHeader(FileHeader& header) {
  char signature[kSignature.size()];
  std::int32_t count = 0, bodies = 0, flags = 0;
  if (!take(sizeof signature, signature) || std::string_view(signature, sizeof signature) != kSignature ||
      !rawLong(version_) || !sabRewriteReads(version_) || !rawLong(count) || count != 0 || !rawLong(bodies) ||
      !rawLong(flags))
    return false;
  for (int i = 0; i < 3; ++i) {
    if (!readCountedString()) return false;
  }
  if (!readDouble(false, &header.unitsScale) || !readDouble(false, &header.absoluteTolerance) ||
      !readDouble(false, &header.normalTolerance))
    return false;
  tolerance_ = header.absoluteTolerance;
  return true;
}

// The asmheader, left out: no attribute, the history index and the version text.
bool SabRewrite::readAsmHeader() {
  std::string_view name;
  std::int32_t attribute = 0;
  return readName(name) && name == "asmheader" && tag(kTagPointer) && rawLong(attribute) && attribute == -1 &&
         readLong(false) && readCountedString() && tag(kTagRecordEnd);
}

// A name of parts (tag 14 each, the last tag 13) joined by "-".
bool SabRewrite::readName(std::string_view& name) {
  std::size_t length = 0;
  for (;;) {
    if (at_ == end_ || (*at_ != kTagIdentifier && *at_ != kTagIdentifierPart)) return false;
    const bool last = *at_++ == kTagIdentifier;
    std::uint8_t partLength = 0;
    if (!take(1, &partLength) || length + partLength + 1 > sizeof name_ || !take(partLength, &name_[length]))
      return false;
    length += partLength;
    if (last) break;
    name_[length++] = '-';
  }
  name = {name_, length};
  return true;
}

bool SabRewrite::readRecords() {
  for (;;) {
    std::string_view name;
    if (!readName(name)) return false;
    if (name == "End-of-ACIS-data") break;
    const std::size_t layout = layoutNamed(name);
    if (layout == std::size(kLayouts)) return false;
    putWhole(name_, name.size());
    if (!readRecord(layout)) return false;
  }
  return !records_.empty() && at_ == end_;
}

bool SabRewrite::readRecord(std::size_t layout) {
  using FieldsReader = bool (SabRewrite::*)();
  static constexpr auto kReaders = []<std::size_t... kLayout>(std::index_sequence<kLayout...>) {
    return std::array<FieldsReader, sizeof...(kLayout)>{&SabRewrite::readFieldsOf<kLayout>...};
  }(std::make_index_sequence<std::size(kLayouts)>());
  if (!(this->*kReaders[layout])() || !tag(kTagRecordEnd)) return false;
  out_.reserve(kLongestWord);
  std::memcpy(out_.end, "#\r\n", 3);
  out_.end += 3;
  records_.add(kLayouts[layout]);
  return true;
}

// False for every code: a layout's code that readField does not know stops the build.
template <char kCode>
constexpr bool kNoCode = false;

template <char kCode>
bool SabRewrite::readField() {
  if constexpr (kCode == 'P' || kCode == 'p') return readPointer(kCode == 'P');
  else if constexpr (kCode == 'L' || kCode == 'l') return readLong(kCode == 'L');
  else if constexpr (kCode == 'D' || kCode == 'x') return readDouble(kCode == 'D');
  else if constexpr (kCode == 'V' || kCode == 'u') return readVector(kCode == 'u');
  else if constexpr (kCode == 'I') return readIntervalEnd() && readIntervalEnd();
  else if constexpr (kCode == 'S') return readWord(kReversedForward);
  else if constexpr (kCode == 'R') return readWord(kReverseForwardV);
  else if constexpr (kCode == 'd') return readSides();
  else if constexpr (kCode == 's') return readCountedString();
  else if constexpr (kCode == 'v') return version_ < kVertexLongFrom || readLong(false);
  else if constexpr (kCode == 'o') return readWord(transformWords().rotate.words());
  else if constexpr (kCode == 'e') return readWord(transformWords().reflect.words());
  else if constexpr (kCode == 'h') return readWord(transformWords().shear.words());
  else static_assert(kNoCode<kCode>, "a field code the rewrite does not read");
}

// The fields of layout kLayout in their order, each read by its code's own call.
template <std::size_t kLayout>
bool SabRewrite::readFieldsOf() {
  return [this]<std::size_t... kAt>(std::index_sequence<kAt...>) {
    return (readField<kLayouts[kLayout].fields[kAt]>() && ...);
  }(std::make_index_sequence<kLayouts[kLayout].fields.size()>());
}

// The index of a record or -1; the asmheader (record 0) is left out, so the others are
// written one less.
bool SabRewrite::readPointer(bool kept) {
  std::int32_t index = 0;
  if (!tag(kTagPointer) || !rawLong(index) || index == 0 || index < -1) return false;
  const std::int32_t written = index == -1 ? -1 : index - 1;
  records_.notePointer(written);
  if (kept) putLong('$', written);
  return true;
}

bool SabRewrite::readLong(bool kept) {
  std::int32_t value = 0;
  if (!tag(kTagLong) || !rawLong(value)) return false;
  if (kept) putLong('\0', value);
  return true;
}

// Eight bytes of a double; zero, subnormals, infinities and NaNs are read as 0, as the model
// reads them.
bool SabRewrite::rawDouble(double& value) {
  std::uint8_t bytes[8];
  if (!take(8, bytes)) return false;
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | bytes[i];
  const std::uint64_t exponent = bits >> 52 & 0x7FF;
  value = exponent == 0 || exponent == 0x7FF ? 0.0 : std::bit_cast<double>(bits);
  return true;
}

bool SabRewrite::readDouble(bool kept, double* value) {
  double read = 0.0;
  if (!tag(kTagDouble) || !rawDouble(read)) return false;
  if (value != nullptr) *value = read;
  if (kept) putDouble(read);
  return true;
}

// A position or a vector token, the model reading either where it reads one.
bool SabRewrite::readVector(bool nonZero) {
  double x = 0.0, y = 0.0, z = 0.0;
  if ((!tag(kTagPosition) && !tag(kTagVector)) || !rawDouble(x) || !rawDouble(y) || !rawDouble(z)) return false;
  putDouble(x);
  putDouble(y);
  putDouble(z);
  // The model puts a direction of its own in place of a zero one.
  return !nonZero || !QvGeVector3d(x, y, z).isZeroWithin();
}

bool SabRewrite::readLogical(bool& value) {
  if (tag(kTagTrue)) {
    value = true;
    return true;
  }
  value = false;
  return tag(kTagFalse);
}

bool SabRewrite::readWord(const Logical::Words& words) {
  bool value = false;
  if (!readLogical(value)) return false;
  put(value ? words.trueWord : words.falseWord);
  return true;
}

bool SabRewrite::readIntervalEnd() {
  bool finite = false;
  if (!readLogical(finite)) return false;
  put(finite ? Logical::kFiniteInterval.trueWord : Logical::kFiniteInterval.falseWord);
  return !finite || readDouble(true);
}

// The containment after "double" is written as "out" whatever it was.
bool SabRewrite::readSides() {
  bool sides = false, containment = false;
  if (!readLogical(sides)) return false;
  put(sides ? kDoubleSingle.trueWord : kDoubleSingle.falseWord);
  if (!sides) return true;
  if (!readLogical(containment)) return false;
  put(kInOut.falseWord);
  return true;
}

// Tag 7, 8 or 9 and a length of one, two or four bytes, then that many bytes.
bool SabRewrite::readCountedString() {
  std::int64_t length = 0;
  std::uint8_t bytes[2];
  if (tag(kTagString8)) {
    if (!take(1, bytes)) return false;
    length = bytes[0];
  } else if (tag(kTagString16)) {
    if (!take(2, bytes)) return false;
    length = bytes[0] | bytes[1] << 8;
  } else {
    std::int32_t value = 0;
    if (!tag(kTagString32) || !rawLong(value) || value < 0) return false;
    length = value;
  }
  if (std::uint64_t(end_ - at_) < std::uint64_t(length)) return false;
  at_ += length;
  return true;
}

}  // namespace

bool rewriteSabAsSat400(std::string_view bytes, const QvDateTime& saveTime, std::string& out) {
  SabRewrite rewrite(bytes);
  FileHeader header;
  if (!rewrite.readHeader(header) || !rewrite.readAsmHeader() || !rewrite.readRecords() ||
      !rewrite.modelTakesAsRead())
    return false;
  writeRewrittenBody(out, kWrittenVersion, header, rewrite.recordCount(), rewrite.records(), saveTime);
  return true;
}

}  // namespace ACIS
