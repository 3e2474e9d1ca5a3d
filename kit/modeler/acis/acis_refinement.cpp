/*
 * Moves two kinds of settings record between a stream and memory. The refinement record has two
 * layouts, chosen by the stream's version: below 107 nine bare values in a fixed order, from 107
 * keyword and value pairs up to an end keyword. Both are driven by tables of fields, where a field
 * names one of two arrays and a slot in it, so reading and writing share the same description. The
 * vertex template is a count followed by that many integers. In both records the base entity's
 * fields come first, in either direction.
 */
#include "kit/modeler/acis/acis_refinement.h"

#include <cctype>
#include <string_view>

#include "kit/modeler/acis/acis_error.h"

namespace ACIS {

namespace {

// A field of the record: a long or a double and its slot.
struct RefinementField {
  // Picks the array the slot indexes: doubles_ when set, longs_ otherwise.
  bool isDouble;
  std::uint8_t slot;
};

constexpr RefinementField longField(Refinement::LongField field) { return {false, field}; }
constexpr RefinementField doubleField(Refinement::DoubleField field) { return {true, field}; }

// The fixed order below version 107.
constexpr RefinementField kLegacyFields[] = {
    longField(Refinement::kLegacy1),     longField(Refinement::kLegacy2),    doubleField(Refinement::kFlatness),
    doubleField(Refinement::kDsil),      doubleField(Refinement::kStol),     doubleField(Refinement::kNtol),
    doubleField(Refinement::kPixarea),   doubleField(Refinement::kLegacyReal), longField(Refinement::kLegacy3),
};

// The keyword form from version 107, in the order written; the first keyword keeps a blank.
struct KeywordRow {
  const char* keyword;
  RefinementField field;
};

// The row order is the order on the stream and also the numbering writtenKeywordAt answers by, so
// moving a row changes both.
constexpr KeywordRow kKeywordRows[] = {
    {"grid ", longField(Refinement::kGrid)},        {"tri", longField(Refinement::kTri)},
    {"surf", longField(Refinement::kSurf)},         {"adj", longField(Refinement::kAdj)},
    {"grad", longField(Refinement::kGrad)},         {"postcheck", longField(Refinement::kPostcheck)},
    {"stol", doubleField(Refinement::kStol)},       {"ntol", doubleField(Refinement::kNtol)},
    {"dsil", doubleField(Refinement::kDsil)},       {"flatness", doubleField(Refinement::kFlatness)},
    {"pixarea", doubleField(Refinement::kPixarea)}, {"hmax", doubleField(Refinement::kHmax)},
    {"gridar", doubleField(Refinement::kGridar)},   {"mgrid", longField(Refinement::kMgrid)},
    {"ugrid", longField(Refinement::kUgrid)},       {"vgrid", longField(Refinement::kVgrid)},
};

constexpr char kEndKeyword[] = "end_fields";

// Past the end it answers a zero character, so callers can test a second or third letter without
// checking the length. The cast keeps negative char values from tolower, which is undefined for
// them.
char lowerAt(std::string_view word, std::size_t at) {
  return at < word.size() ? char(std::tolower(static_cast<unsigned char>(word[at]))) : '\0';
}

// The field a keyword names by its first letters (writers differ in the rest); false for the
// end of the list. Code 2 for a keyword shorter than three characters or of no field.
bool fieldOfKeyword(std::string_view word, RefinementField& field) {
  if (word.size() < 3) raise(ErrorCode::kBadToken);
  switch (lowerAt(word, 0)) {
    case 'a': field = longField(Refinement::kAdj); return true;
    case 'c': field = longField(lowerAt(word, 1) == 'a' ? Refinement::kCa : Refinement::kC); return true;
    case 'd': field = doubleField(Refinement::kDsil); return true;
    case 'e': return false;
    case 'f': field = doubleField(Refinement::kFlatness); return true;
    case 'g':
      // Length is tested before letters because "grid " and "gridar" share their first four.
      // "gridar" has six characters and is taken here; "grid " has five, with its blank, and its
      // third letter i gives kGrid; "grad" has a there and gives kGrad.
      if (word.size() >= 6) {
        field = doubleField(Refinement::kGridar);
      } else {
        field = longField(lowerAt(word, 2) == 'a' ? Refinement::kGrad : Refinement::kGrid);
      }
      return true;
    case 'h': field = doubleField(Refinement::kHmax); return true;
    case 'm': field = longField(Refinement::kMgrid); return true;
    case 'n': field = doubleField(Refinement::kNtol); return true;
    case 'p':
      field = lowerAt(word, 1) == 'o' ? longField(Refinement::kPostcheck) : doubleField(Refinement::kPixarea);
      return true;
    case 's': field = lowerAt(word, 1) == 'u' ? longField(Refinement::kSurf) : doubleField(Refinement::kStol); return true;
    case 't': field = longField(Refinement::kTri); return true;
    case 'u': field = longField(Refinement::kUgrid); return true;
    case 'v': field = longField(Refinement::kVgrid); return true;
    default: raise(ErrorCode::kBadToken);
  }
}

}  // namespace

bool Refinement::writtenKeywordAt(std::size_t i, std::string_view& keyword, bool& isDouble) {
  // The test is > and not >= because the place just after the rows stands for the end keyword.
  // With 16 rows, 15 answers "vgrid", 16 "end_fields" and 17 false, leaving both outputs
  // untouched.
  if (i > std::size(kKeywordRows)) return false;
  const bool end = i == std::size(kKeywordRows);
  keyword = end ? std::string_view(kEndKeyword) : std::string_view(kKeywordRows[i].keyword);
  isDouble = !end && kKeywordRows[i].field.isDouble;
  return true;
}

// Fields not set here start at zero. In the keyword form a field whose keyword is absent keeps the
// value it has here.
Refinement::Refinement(File& file) : Entity(file) {
  longs_[kGrid] = 1;
  longs_[kTri] = 3;
  longs_[kMgrid] = 512;
  doubles_[kNtol] = 3.05551815032959;
  doubles_[kLegacyReal] = 4.0;
}

void Refinement::importFields(StreamIn& in) {
  Entity::importFields(in);
  const auto read = [&](const RefinementField& field) {
    if (field.isDouble) {
      doubles_[field.slot] = in.readDouble();
    } else {
      longs_[field.slot] = in.readLong();
    }
  };
  if (in.version() < 107) {
    for (const RefinementField& field : kLegacyFields) read(field);
    return;
  }
  // Keywords may come in any order, and a repeated one overwrites the earlier value. The loop ends
  // at a word beginning with e, which has no value after it.
  RefinementField field{};
  while (fieldOfKeyword(in.readCountedString(), field)) read(field);
}

void Refinement::exportFields(StreamOut& out) {
  Entity::exportFields(out);
  const auto write = [&](const RefinementField& field) {
    if (field.isDouble) {
      out.writeDouble(doubles_[field.slot]);
    } else {
      out.writeLong(longs_[field.slot]);
    }
  };
  if (out.version() < 107) {
    for (const RefinementField& field : kLegacyFields) write(field);
    return;
  }
  for (const KeywordRow& row : kKeywordRows) {
    out.writeCountedString(row.keyword);
    write(row.field);
  }
  out.writeCountedString(kEndKeyword);
}

void VertexTemplate::importFields(StreamIn& in) {
  Entity::importFields(in);
  const std::int32_t count = in.readLong();
  nodes_.clear();
  if (count <= 0) return;
  // The count is checked against the data before the resize, so a damaged count fails the read
  // instead of asking for a huge allocation.
  in.checkCount(count);
  nodes_.resize(std::size_t(count));
  for (std::int32_t& node : nodes_) node = in.readLong();
}

void VertexTemplate::exportFields(StreamOut& out) {
  Entity::exportFields(out);
  out.writeLong(std::int32_t(nodes_.size()));
  for (const std::int32_t node : nodes_) out.writeLong(node);
}

}  // namespace ACIS
