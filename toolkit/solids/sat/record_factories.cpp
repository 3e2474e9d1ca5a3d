/*
 * Maps the words of a SAT text to new objects through two process-wide tables, one for records and
 * one for subtypes. A record comes back unread, so its readData is still to be called, whereas the
 * built-in subtype factories read from the parser before they return. Both tables are filled with
 * the built-in kinds at first use, and a later registration changes what the following lookups
 * find.
 */
#include "toolkit/solids/sat/record_factories.h"

#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "toolkit/solids/sat/geometry_records.h"
#include "toolkit/solids/sat/int_cur_subtype.h"
#include "toolkit/solids/sat/sat_attributes.h"
#include "toolkit/solids/sat/spl_sur_subtype.h"
#include "toolkit/solids/sat/topology_records.h"

namespace {

// Gives each class a plain function of the type SatRecordFactory, which the table can hold as a
// pointer.
template <class T>
std::unique_ptr<acis_Entity> make() {
  return std::make_unique<T>();
}

// Hashes a record's word as a string_view, so that a word read is looked up without a copy:
// from its length and its first, middle and last characters, which tell the record kinds
// apart at a few steps a word.
struct WordHash {
  using is_transparent = void;
  // "edge" has length 4 and the characters 101, 103 and 101: 4 * 131 + 101 = 625, then 81978, then
  // 10739219. Words that agree in all four parts collide, which costs time but not correctness, as
  // the table still compares whole words.
  size_t operator()(std::string_view word) const {
    // An empty word has no first or last character to index.
    if (word.empty()) return 0;
    const auto at = [&word](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(word[i])); };
    return ((word.size() * 131 + at(0)) * 131 + at(word.size() / 2)) * 131 + at(word.size() - 1);
  }
};

using RecordTable = std::unordered_map<std::string, SatRecordFactory, WordHash, std::equal_to<>>;

// Built at the first call, so a registration made while other static objects are being constructed
// finds it ready. No lock guards it afterwards: registering must not overlap lookups on another
// thread.
RecordTable& recordTable() {
  // Process-wide: the record kinds every parse knows; registerSatRecord adds to them.
  static RecordTable table = {
      {"body", make<acis_Body>},
      {"lump", make<acis_Lump>},
      {"shell", make<acis_Shell>},
      {"subshell", make<acis_Subshell>},
      {"wire", make<acis_Wire>},
      {"face", make<acis_Face>},
      {"loop", make<acis_Loop>},
      {"coedge", make<acis_CoEdge>},
      {"edge", make<acis_Edge>},
      {"vertex", make<acis_Vertex>},
      {"straight-curve", make<acis_Straight>},
      {"ellipse-curve", make<acis_Ellipse>},
      {"intcurve-curve", make<acis_Intcurve>},
      {"pcurve", make<acis_Pcurve>},
      {"cone-surface", make<acis_Cone>},
      {"plane-surface", make<acis_Plane>},
      {"point", make<acis_Point>},
      {"sphere-surface", make<acis_Sphere>},
      {"spline-surface", make<acis_Spline>},
      {"torus-surface", make<acis_Torus>},
      {"transform", make<acis_Transform>},
      {"color-adesk-attrib", make<acis_AdeskColorAttrib>},
      {"colour-tsl-attrib", make<acis_TslColourAttrib>},
      {"rgb_color-st-attrib", make<acis_RgbColorAttrib>},
  };
  return table;
}

using SubtypeTable = std::map<std::string, SatSubtypeFactory, std::less<>>;

// The subtype of class T and kind word kinds[I], its data read.
template <class T, const auto& kinds, size_t I>
std::unique_ptr<acis_Subtype> makeSubtype(satParser& parser) {
  // T gets its kind word from the template arguments, so that the function needs no captured state
  // and fits a plain pointer.
  auto made = std::make_unique<T>(kinds[I]);
  made->readData(parser);
  return made;
}

// Expands to one assignment per index. A word already in the table is overwritten, so the later
// call wins.
template <class T, const auto& kinds, size_t... I>
void addSubtypes(SubtypeTable& table, std::index_sequence<I...>) {
  ((table[kinds[I]] = makeSubtype<T, kinds, I>), ...);
}

SubtypeTable& subtypeTable() {
  // Process-wide: the subtype kinds every parse knows; registerSatSubtype adds to them.
  static SubtypeTable table = [] {
    SubtypeTable kinds;
    addSubtypes<acis_spl_sur, kSplineSurfaceKinds>(kinds, std::make_index_sequence<std::size(kSplineSurfaceKinds)>());
    addSubtypes<acis_int_cur, kIntersectionCurveKinds>(kinds,
                                                       std::make_index_sequence<std::size(kIntersectionCurveKinds)>());
    return kinds;
  }();
  return table;
}

// The size test must come first: for "lump" and "attrib" the unsigned difference 4 - 6 would wrap
// round.
bool endsWith(std::string_view word, std::string_view end) {
  return word.size() >= end.size() && word.substr(word.size() - end.size()) == end;
}

}  // namespace

void registerSatRecord(const std::string& word, SatRecordFactory factory) {
  recordTable()[word] = factory;
}

std::unique_ptr<acis_Entity> makeSatRecord(std::string_view word) {
  const auto& table = recordTable();
  if (const auto found = table.find(word); found != table.end()) return found->second();
  // Only after the table, since words such as "rgb_color-st-attrib" end in "attrib" too and would
  // lose their colour here.
  if (endsWith(word, "attrib")) return std::make_unique<acis_IgnoredAttrib>();
  return nullptr;
}

void registerSatSubtype(const std::string& word, SatSubtypeFactory factory) {
  subtypeTable()[word] = factory;
}

std::unique_ptr<acis_Subtype> makeSatSubtype(std::string_view word, satParser& parser) {
  const auto& table = subtypeTable();
  const auto found = table.find(word);
  // For an unknown word no factory runs, so nothing is taken from the parser.
  return found == table.end() ? nullptr : found->second(parser);
}
