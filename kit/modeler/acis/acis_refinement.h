// The refinement record, the settings by which faces are tessellated, and the vertex-template
// record, a list of integers describing the data kept per mesh vertex. The model keeps them
// and writes them back; it never tessellates with them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/modeler/acis/acis_entity.h"

namespace ACIS {

// Named "eye_refinement" from version 107, where its fields are keyword and value pairs ended
// by "end_fields"; "refinement" below, nine values in a fixed order.
class Refinement : public Entity {
 public:
  explicit Refinement(File& file);
  // The keyword form's keyword at place i as written (and whether its value is a double);
  // the end keyword at the place after the last, with isDouble false; false past it.
  static bool writtenKeywordAt(std::size_t i, std::string_view& keyword, bool& isDouble);
  std::string typeName(std::int32_t version) const override {
    return version >= 107 ? "eye_refinement" : "refinement";
  }
  // Reading the keyword form: a keyword shorter than three characters or of an unknown first
  // letter fails with code 2.
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;

  enum LongField : std::uint8_t { kGrid, kTri, kSurf, kAdj, kGrad, kPostcheck, kMgrid, kUgrid, kVgrid, kCa, kC,
                                  kLegacy1, kLegacy2, kLegacy3, kLongFields };
  enum DoubleField : std::uint8_t { kStol, kNtol, kHmax, kGridar, kDsil, kFlatness, kPixarea, kLegacyReal,
                                    kDoubleFields };
  std::int32_t longValue(LongField field) const { return longs_[field]; }
  double doubleValue(DoubleField field) const { return doubles_[field]; }

 private:
  std::array<std::int32_t, kLongFields> longs_{};
  std::array<double, kDoubleFields> doubles_{};
};

class VertexTemplate : public Entity {
 public:
  using Entity::Entity;
  std::string typeName(std::int32_t) const override { return "vertex_template"; }
  // The node count, then that many integers (none for a count of 0 or less); a count beyond
  // what the data can hold fails with code 3.
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  const std::vector<std::int32_t>& nodes() const { return nodes_; }

 private:
  std::vector<std::int32_t> nodes_;
};

}  // namespace ACIS
