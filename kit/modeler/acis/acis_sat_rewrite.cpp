#include "kit/modeler/acis/acis_sat_rewrite.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "kit/ge/vector3d.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_generic_attrib.h"
#include "kit/modeler/acis/acis_geometry_rows.h"
#include "kit/modeler/acis/acis_keywords.h"
#include "kit/modeler/acis/acis_refinement.h"
#include "kit/modeler/acis/acis_sat_writer.h"
#include "kit/modeler/acis/acis_text_tokens.h"
#include "kit/modeler/acis/acis_topology.h"

namespace ACIS {

namespace {

constexpr std::int32_t kReadVersion = 700;
constexpr std::int32_t kWrittenVersion = 400;
// The records written are never much longer than those read: room for a few more bytes.
constexpr std::size_t kRoomAhead = 64;

// What the model's checks tell records apart by.
enum class Kind : std::uint8_t { kOther, kBody, kLump, kShell, kFace, kLoop, kVertex, kPoint, kAttrib };

// A record type's fields in the order read at version 700, one code each (a capital letter:
// written at version 400 as read; a small one: read and left out):
//   P p  a pointer                 L l  a long (l: the history index)
//   D x  a double                  V    three doubles; u the same, not all zero
//   I    an interval: two ends, "I" or "F" and a double
//   S    "forward" or "reversed"   R    "forward_v" or "reverse_v"
//   d    the sides: "single", or "double" and the containment "out"
//   C s  a counted string          1 2 3 4  the split, merge and trans actions and the copy
//   r    the refinement's keyword list               action (4, left out)
struct Layout {
  std::string_view name;
  std::string_view fields;
  Kind kind;
};

constexpr Layout kLayouts[] = {
    {"body", "PlpPPP", Kind::kBody},
    {"lump", "PlpPPP", Kind::kLump},
    {"shell", "PlpPPPPP", Kind::kShell},
    {"face", "PlpPPPPPSd", Kind::kFace},
    {"loop", "PlpPPP", Kind::kLoop},
    {"coedge", "PlpPPPPSPP", Kind::kOther},
    {"edge", "PlpPxPxPPSs", Kind::kOther},
    {"vertex", "PlpPP", Kind::kVertex},
    {"point", "PlpV", Kind::kPoint},
    {"straight-curve", "PlpVVI", Kind::kOther},
    {"ellipse-curve", "PlpVVVDI", Kind::kOther},
    {"plane-surface", "PlpVVuRII", Kind::kOther},
    {"cone-surface", "PlpVVVDIDDDSII", Kind::kOther},
    {"sphere-surface", "PlpVDVVRII", Kind::kOther},
    {"torus-surface", "PlpVVDDuRII", Kind::kOther},
    {"fmesh-eye-attrib", "PlPPP", Kind::kAttrib},
    {"ptlist-eye-attrib", "PlPPP", Kind::kAttrib},
    {"ref_vt-eye-attrib", "PlPPPPP", Kind::kAttrib},
    {"material-adesk-attrib", "PlPPPLL", Kind::kAttrib},
    {"integer_attrib-name_attrib-gen-attrib", "PlPPP1234CL", Kind::kAttrib},
    {"eye_refinement", "Plr", Kind::kOther},
};

const Layout* layoutNamed(std::string_view name) {
  for (const Layout& layout : kLayouts) {
    if (layout.name.size() == name.size() && layout.name[0] == name[0] && layout.name == name) return &layout;
  }
  return nullptr;
}

// The places among a record's pointers of the links the model's checks follow: the next of
// its chain and the first of the chain below it (a vertex's point); -1 for none.
struct LinkPlaces {
  int next;
  int child;
};

LinkPlaces linkPlacesOf(Kind kind) {
  switch (kind) {
    case Kind::kBody: return {-1, 2};
    case Kind::kLump: return {2, 3};
    case Kind::kShell: return {2, 4};
    case Kind::kFace: return {2, 3};
    case Kind::kLoop: return {2, -1};
    case Kind::kVertex: return {-1, 3};
    case Kind::kAttrib: return {1, -1};
    default: return {-1, -1};
  }
}

// What the checks need of a record: its kind, its first attribute and the two links.
struct Record {
  Kind kind = Kind::kOther;
  std::int32_t attribute = -1;
  std::int32_t next = -1;
  std::int32_t child = -1;
};

// A long as the writer writes one: an optional "-" and one to ten digits without a leading
// zero, within 32 bits, not "-0".
inline bool plainLong(std::string_view word, std::int32_t& value) {
  const bool negative = !word.empty() && word.front() == '-';
  const std::size_t first = negative ? 1 : 0, digits = word.size() - first;
  if (digits == 0 || digits > 10 || (word[first] == '0' && (digits > 1 || negative))) return false;
  std::int64_t magnitude = 0;
  for (std::size_t i = first; i < word.size(); ++i) {
    const auto digit = unsigned(static_cast<unsigned char>(word[i])) - unsigned('0');
    if (digit > 9) return false;
    magnitude = magnitude * 10 + digit;
  }
  const std::int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue < INT32_MIN || signedValue > INT32_MAX) return false;
  value = std::int32_t(signedValue);
  return true;
}

// Whether word is what the writer writes for the double it stands for; the value into value.
bool plainDouble(std::string_view word, double tolerance, double& value) {
  // A whole number of up to ten digits is written with its own digits whatever the tolerance.
  if (std::int32_t whole = 0; plainLong(word, whole)) {
    value = whole;
    return true;
  }
  if (word.empty() || word.front() == '+') return false;
  const char* const end = word.data() + word.size();
  const std::from_chars_result taken = std::from_chars(word.data(), end, value);
  if (taken.ec != std::errc() || taken.ptr != end || !std::isfinite(value)) return false;
  char text[kSatDoubleRoom];
  return std::string_view(text, satDoubleChars(value, tolerance, text)) == word;
}

template <std::size_t N>
bool inTable(const std::array<Enum::Entry, N>& table, std::string_view word) {
  for (const Enum::Entry& entry : table) {
    if (entry.name == word) return true;
  }
  return false;
}

bool isKeyword(const Logical::Words& words, std::string_view word) {
  return word == words.trueWord || word == words.falseWord;
}

// The rewrite of one text: the records read into the records' text, then checked as the model
// checks them.
class SatRewrite {
 public:
  explicit SatRewrite(std::string_view text)
      : text_(text), room_(text.size() + kRoomAhead), out_(std::make_unique_for_overwrite<char[]>(room_)),
        written_(out_.get()), roomEnd_(written_ + room_) {}

  // The records as written.
  std::string_view records() const { return {out_.get(), std::size_t(written_ - out_.get())}; }

  bool readHeader(FileHeader& header);
  bool readRecords();
  bool modelTakesAsRead() const;
  std::int32_t recordCount() const { return std::int32_t(records_.size()); }

 private:
  std::string_view word();
  // The word (bytes of the text) and a blank, into the room kept ahead in the written text
  // (made larger when short); a short word is copied as sixteen bytes where the text holds as
  // many.
  void put(std::string_view word) {
    constexpr std::size_t kShort = 16;
    if (std::size_t(roomEnd_ - written_) < word.size() + 1 + kShort) makeRoom(word.size() + 1 + kShort);
    if (word.size() <= kShort && std::size_t(text_.data() + text_.size() - word.data()) >= kShort) {
      std::memcpy(written_, word.data(), kShort);
    } else {
      std::memcpy(written_, word.data(), word.size());
    }
    written_[word.size()] = ' ';
    written_ += word.size() + 1;
  }
  void putRecordEnd();
  void makeRoom(std::size_t bytes);
  bool keep(std::string_view word, bool kept);
  bool readRecord(const Layout& layout);
  bool readField(char code, Record& record, int& pointers);
  bool readPointer(bool kept, Record& record, int& pointers);
  bool readLong(bool kept);
  bool readDouble(bool kept, double* value = nullptr);
  bool readVector(bool nonZero);
  bool readIntervalEnd();
  bool readKeyword(const Logical::Words& words);
  bool readSides();
  template <std::size_t N>
  bool readAction(const std::array<Enum::Entry, N>& table, bool kept);
  bool readCountedString(bool kept, std::string_view* text = nullptr);
  bool readRefinement();
  bool atEndOfText();

  const Record* target(std::int32_t index, Kind kind) const;
  bool attributeChainsEnd() const;
  bool verticesOnPoints() const;
  bool bodyChainsEnd() const;
  template <class Visit>
  bool chainEnds(std::int32_t first, Kind kind, Visit visit) const;

  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t room_;
  std::unique_ptr<char[]> out_;  // the records written
  char* written_;                // their end
  char* roomEnd_;
  double tolerance_ = 0.0;
  std::int32_t headerCount_ = 0;
  std::int32_t highestPointer_ = -1;
  std::vector<Record> records_;
  mutable std::vector<std::uint32_t> marks_;
  mutable std::uint32_t stamp_ = 0;
};

// The next word (the bytes up to a blank) after blanks; empty at the end of the text.
std::string_view SatRewrite::word() {
  const char* const end = text_.data() + text_.size();
  const char* start = text_.data() + at_;
  while (start < end && isSatBlank(static_cast<unsigned char>(*start))) ++start;
  const char* const stop = firstSatBlank(start, end);
  at_ = std::size_t(stop - text_.data());
  return {start, std::size_t(stop - start)};
}

void SatRewrite::makeRoom(std::size_t bytes) {
  const auto used = std::size_t(written_ - out_.get());
  room_ = std::max(room_ * 2, used + bytes);
  std::unique_ptr<char[]> larger = std::make_unique_for_overwrite<char[]>(room_);
  std::memcpy(larger.get(), out_.get(), used);
  out_ = std::move(larger);
  written_ = out_.get() + used;
  roomEnd_ = out_.get() + room_;
}

void SatRewrite::putRecordEnd() {
  if (roomEnd_ - written_ < 3) makeRoom(3);
  std::memcpy(written_, "#\r\n", 3);
  written_ += 3;
}

bool SatRewrite::keep(std::string_view word, bool kept) {
  if (kept) put(word);
  return true;
}

bool SatRewrite::readHeader(FileHeader& header) {
  std::int32_t version = 0, bodyCount = 0, flags = 0;
  if (!plainLong(word(), version) || version != kReadVersion || !plainLong(word(), headerCount_) ||
      headerCount_ < 0 || !plainLong(word(), bodyCount) || !plainLong(word(), flags))
    return false;
  for (int i = 0; i < 3; ++i) {
    if (!readCountedString(false)) return false;
  }
  // The units and tolerances are written again, each as the writer writes its value; a word
  // longer than the model reads as a number is left to the model, which refuses it.
  double* const values[] = {&header.unitsScale, &header.absoluteTolerance, &header.normalTolerance};
  for (double* value : values) {
    const std::string_view read = word();
    const char* const end = read.data() + read.size();
    const std::from_chars_result taken = std::from_chars(read.data(), end, *value);
    if (read.empty() || read.size() > TextTokens::kRealWord || taken.ec != std::errc() || taken.ptr != end ||
        !std::isfinite(*value))
      return false;
  }
  tolerance_ = header.absoluteTolerance;
  return true;
}

bool SatRewrite::readRecords() {
  for (;;) {
    const std::string_view name = word();
    if (name == "End-of-ACIS-data") break;
    const Layout* layout = layoutNamed(name);
    if (layout == nullptr) return false;
    put(name);
    if (!readRecord(*layout)) return false;
  }
  if (records_.empty() || (headerCount_ != 0 && headerCount_ != recordCount())) return false;
  return atEndOfText();
}

bool SatRewrite::atEndOfText() { return word().empty(); }

bool SatRewrite::readRecord(const Layout& layout) {
  Record record;
  record.kind = layout.kind;
  int pointers = 0;
  for (const char code : layout.fields) {
    if (!readField(code, record, pointers)) return false;
  }
  if (word() != "#") return false;
  putRecordEnd();
  records_.push_back(record);
  return true;
}

bool SatRewrite::readField(char code, Record& record, int& pointers) {
  switch (code) {
    case 'P':
    case 'p': return readPointer(code == 'P', record, pointers);
    case 'L':
    case 'l': return readLong(code == 'L');
    case 'D':
    case 'x': return readDouble(code == 'D');
    case 'V':
    case 'u': return readVector(code == 'u');
    case 'I': return readIntervalEnd() && readIntervalEnd();
    case 'S': return readKeyword(kReversedForward);
    case 'R': return readKeyword(kReverseForwardV);
    case 'd': return readSides();
    case 'C':
    case 's': return readCountedString(code == 'C');
    case '1': return readAction(Enum::kSplitActionTable, true);
    case '2': return readAction(Enum::kMergeActionTable, true);
    case '3': return readAction(Enum::kTransActionTable, true);
    case '4': return readAction(Enum::kCopyActionTable, false);
    case 'r': return readRefinement();
    default: return false;
  }
}

bool SatRewrite::readPointer(bool kept, Record& record, int& pointers) {
  const std::string_view read = word();
  std::int32_t index = -1;
  // "$-1", no record, is most pointers.
  const bool none = read.size() == 3 && read[0] == '$' && read[1] == '-' && read[2] == '1';
  if (!none && (read.empty() || read.front() != '$' || !plainLong(read.substr(1), index) || index < 0)) return false;
  highestPointer_ = std::max(highestPointer_, index);
  const LinkPlaces places = linkPlacesOf(record.kind);
  if (pointers == 0) record.attribute = index;
  if (pointers == places.next) record.next = index;
  if (pointers == places.child) record.child = index;
  ++pointers;
  return keep(read, kept);
}

bool SatRewrite::readLong(bool kept) {
  const std::string_view read = word();
  std::int32_t value = 0;
  return plainLong(read, value) && keep(read, kept);
}

bool SatRewrite::readDouble(bool kept, double* value) {
  const std::string_view read = word();
  double taken = 0.0;
  if (!plainDouble(read, tolerance_, taken)) return false;
  if (value != nullptr) *value = taken;
  return keep(read, kept);
}

bool SatRewrite::readVector(bool nonZero) {
  double x = 0.0, y = 0.0, z = 0.0;
  if (!readDouble(true, &x) || !readDouble(true, &y) || !readDouble(true, &z)) return false;
  // The model puts a direction of its own in place of a zero one.
  return !nonZero || !QvGeVector3d(x, y, z).isZeroWithin();
}

bool SatRewrite::readIntervalEnd() {
  const std::string_view read = word();
  if (read == "I") return keep(read, true);
  return read == "F" && keep(read, true) && readDouble(true);
}

bool SatRewrite::readKeyword(const Logical::Words& words) {
  const std::string_view read = word();
  return isKeyword(words, read) && keep(read, true);
}

// The containment after "double" is written as "out" whatever it was.
bool SatRewrite::readSides() {
  const std::string_view read = word();
  if (read == kDoubleSingle.falseWord) return keep(read, true);
  if (read != kDoubleSingle.trueWord) return false;
  put(read);
  const std::string_view containment = word();
  return containment == kInOut.falseWord && keep(containment, true);
}

// "@", the length and a blank, then that many bytes; written as the length, a blank, the
// bytes and a blank.
bool SatRewrite::readCountedString(bool kept, std::string_view* text) {
  const std::string_view read = word();
  std::int32_t length = 0;
  if (read.size() < 2 || read.front() != '@' || !plainLong(read.substr(1), length) || length < 0) return false;
  if (at_ >= text_.size() || text_.size() - at_ - 1 < std::size_t(length)) return false;
  const std::string_view bytes = text_.substr(at_ + 1, std::size_t(length));
  at_ += 1 + std::size_t(length);
  if (text != nullptr) *text = bytes;
  if (kept) {
    put(read.substr(1));
    put(bytes);
  }
  return true;
}

template <std::size_t N>
bool SatRewrite::readAction(const std::array<Enum::Entry, N>& table, bool kept) {
  const std::string_view read = word();
  return inTable(table, read) && keep(read, kept);
}

// Every keyword the model writes, in its order, each with its value, then the end keyword.
bool SatRewrite::readRefinement() {
  std::string_view keyword, following;
  bool isDouble = false, unused = false;
  for (std::size_t i = 0; Refinement::writtenKeywordAt(i, keyword, isDouble); ++i) {
    std::string_view read;
    if (!readCountedString(true, &read) || read != keyword) return false;
    if (!Refinement::writtenKeywordAt(i + 1, following, unused)) return true;  // the end keyword
    if (!(isDouble ? readDouble(true) : readLong(true))) return false;
  }
  return false;
}

// ---- the model's checks

const Record* SatRewrite::target(std::int32_t index, Kind kind) const {
  if (index < 0 || index >= recordCount() || records_[std::size_t(index)].kind != kind) return nullptr;
  return &records_[std::size_t(index)];
}

bool SatRewrite::modelTakesAsRead() const {
  if (highestPointer_ >= recordCount()) return false;
  if (records_.front().kind != Kind::kBody) return false;
  for (std::size_t i = 1; i < records_.size(); ++i) {
    if (records_[i].kind == Kind::kBody) return false;
  }
  return attributeChainsEnd() && verticesOnPoints() && bodyChainsEnd();
}

// The model refuses an attribute chain that comes back to an attribute it met.
bool SatRewrite::attributeChainsEnd() const {
  std::vector<std::size_t> mark(records_.size(), 0);
  for (std::size_t start = 0; start < records_.size(); ++start) {
    const std::size_t chain = start + 1;
    for (const Record* at = target(records_[start].attribute, Kind::kAttrib); at != nullptr;
         at = target(at->next, Kind::kAttrib)) {
      const auto index = std::size_t(at - records_.data());
      if (mark[index] == chain) return false;
      if (mark[index] != 0) break;
      mark[index] = chain;
    }
  }
  return true;
}

// The model refuses a vertex whose point is a record of another kind.
bool SatRewrite::verticesOnPoints() const {
  for (const Record& record : records_) {
    if (record.kind != Kind::kVertex || record.child < 0) continue;
    if (records_[std::size_t(record.child)].kind != Kind::kPoint) return false;
  }
  return true;
}

// Whether the chain of records of the kind from first on ends without meeting one twice,
// visit (which answers the same of the chains below) taking each.
template <class Visit>
bool SatRewrite::chainEnds(std::int32_t first, Kind kind, Visit visit) const {
  const std::uint32_t chain = ++stamp_;
  for (const Record* at = target(first, kind); at != nullptr; at = target(at->next, kind)) {
    std::uint32_t& mark = marks_[std::size_t(at - records_.data())];
    if (mark == chain) return false;
    mark = chain;
    if (!visit(*at)) return false;
  }
  return true;
}

// The model walks the body's lumps, their shells, their faces and their loops, and refuses a
// chain that meets a record again.
bool SatRewrite::bodyChainsEnd() const {
  marks_.assign(records_.size(), 0);
  const auto loops = [this](const Record& face) {
    return chainEnds(face.child, Kind::kLoop, [](const Record&) { return true; });
  };
  const auto faces = [&](const Record& shell) { return chainEnds(shell.child, Kind::kFace, loops); };
  const auto shells = [&](const Record& lump) { return chainEnds(lump.child, Kind::kShell, faces); };
  return chainEnds(records_.front().child, Kind::kLump, shells);
}

}  // namespace

bool rewriteSat700As400(std::string_view text, const QvDateTime& saveTime, std::string& out) {
  SatRewrite rewrite(text);
  FileHeader header;
  if (!rewrite.readHeader(header) || !rewrite.readRecords() || !rewrite.modelTakesAsRead()) return false;
  SatStreamOut writer(out, kWrittenVersion, header.absoluteTolerance);
  writeModelHeader(writer, header, rewrite.recordCount(), 1, saveTime);
  out.append(rewrite.records());
  writer.writeEndMarker();
  return true;
}

}  // namespace ACIS
