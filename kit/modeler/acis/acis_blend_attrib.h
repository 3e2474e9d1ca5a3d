// Blend attributes: the rounds, chamfers and vertex blends a modeller is to make or has made
// on a solid's edges and vertices. The kit reads, keeps and writes them back; it makes no blend
// of them.
#pragma once

#include <array>
#include <memory>

#include "kit/modeler/acis/acis_attrib.h"
#include "kit/modeler/acis/acis_keywords.h"
#include "kit/modeler/acis/acis_surface_defs.h"

namespace ACIS {

namespace Enum {
inline constexpr std::array<Entry, 4> kContinuityTable{
    {{"unset_continuity", 0}, {"position_continuous", 1}, {"slope_continuous", 2}, {"curvature_continuous", 3}}};
inline constexpr std::array<Entry, 1> kVblendAutoTable{{{"bl_v_auto_unset", 0}}};
inline constexpr std::array<Entry, 9> kConvexityTable{{{"undefined", 0},
                                                       {"convex", 1},
                                                       {"concave", 2},
                                                       {"convex_smooth", 3},
                                                       {"concave_smooth", 4},
                                                       {"smooth", 5},
                                                       {"convex_cusp", 6},
                                                       {"concave_cusp", 7},
                                                       {"cusp", 8}}};
inline constexpr std::array<Entry, 4> kBlendHowTable{{{"default", 0}, {"cap", 1}, {"roll_on", 2}, {"error", 3}}};
using Continuity = TableEnum<kContinuityTable>;
using Vblend_Auto = TableEnum<kVblendAutoTable>;
using FFblend_Convexity = TableEnum<kConvexityTable>;
using BlendHow = TableEnum<kBlendHowTable>;
}  // namespace Enum

class Attrib_Blend : public Attrib_Sys {
 public:
  using Attrib_Sys::Attrib_Sys;
  std::string typeName(std::int32_t version) const override { return "blend-" + Attrib_Sys::typeName(version); }
};

// A vertex blend: its value and continuity, and from version 400 its automatic mode.
class Attrib_Vblend : public Attrib_Blend {
 public:
  using Attrib_Blend::Attrib_Blend;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override { return "vblend-" + Attrib_Blend::typeName(version); }

  double blendValue() const { return blendValue_; }
  std::int32_t continuity() const { return continuity_.value(); }

 private:
  double blendValue_ = 0;
  Enum::Continuity continuity_;
  Enum::Vblend_Auto autoMode_;
};

// The face-face blends: a constant round, a constant blend, a round of a constant blend and a
// constant chamfer, told apart by their keywords and the values they add at the end.
enum class FFblendKind { kConstRound, kConstBlend, kConstBlendConstRound, kConstChamfer };

class Attrib_FFblend : public Attrib_Blend {
 public:
  Attrib_FFblend(File& file, FFblendKind kind) : Attrib_Blend(file), kind_(kind) {}
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override;
  void resolveReferences(bool collect) override;

  FFblendKind kind() const { return kind_; }
  std::int32_t convexity() const { return convexity_.value(); }
  Entity* firstEntity() const { return firstEntity_.get(); }
  Entity* secondEntity() const { return secondEntity_.get(); }
  // value1 to value6 by number from 0.
  double value(std::size_t i) const { return values_[i]; }
  bool setbackDiff(std::size_t i) const { return setbackDiffs_[i].value(); }
  std::int32_t blendHow() const { return blendHow_.value(); }
  const SurfaceDef* supportSurface() const { return supportSurface_.get(); }
  // The kind's own values: a radius, two chamfer distances, or none.
  std::size_t extraCount() const;
  double extra(std::size_t i) const { return extras_[i]; }

 private:
  FFblendKind kind_;
  Enum::FFblend_Convexity convexity_;
  Pointer firstEntity_, secondEntity_;
  std::array<double, 6> values_{};
  std::array<Logical, 2> setbackDiffs_{Logical({"set", "free"}, true), Logical({"set", "free"}, true)};
  Enum::BlendHow blendHow_;
  std::unique_ptr<SurfaceDef> supportSurface_;
  std::array<std::int32_t, 2> longs_{};
  std::array<double, 2> extras_{};
};

}  // namespace ACIS
