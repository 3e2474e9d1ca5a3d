// The pcurve record: a curve in the parameter space of a surface, used by a coedge. It either
// owns its geometry, a definition holding a parameter-space-curve subtype moved by two
// offsets, or names one of the two parameter-space curves of an intersection curve record.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/ge/nurb_curve.h"
#include "kit/modeler/acis/acis_entity.h"

namespace ACIS {

class SurfaceDef;

class PCurveDef : public BaseObject {
 public:
  using BaseObject::BaseObject;
  // The keyword the definition is written under inline.
  virtual const char* keyword() const { return "pcurve"; }
  // The reversed logical, the subtype and the two offsets; code 6 when written below version
  // 105 (after the logical) or without a subtype.
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences();

  bool isReversed() const { return reversed_.value(); }
  SubtypeObject* subtype() const { return subtype_; }
  double uOffset() const { return offsets_[0]; }
  double vOffset() const { return offsets_[1]; }
  // The offsets alone: a pcurve that names another curve reads and writes them itself.
  void readOffsets(StreamIn& in);
  void writeOffsets(StreamOut& out) const;
  // The definition made to hold the subtype (the file's) with the reversed logical and no
  // offsets.
  void setCurve(SubtypeObject* subtype, bool reversed);

 private:
  Logical reversed_{kReversedForward};
  SubtypeObject* subtype_ = nullptr;  // the file's; shared subtypes are written by reference
  double offsets_[2] = {0.0, 0.0};
};

// No parameter-space curve: nothing in the file.
class Null_pcurveDef : public PCurveDef {
 public:
  using PCurveDef::PCurveDef;
  const char* keyword() const override { return "null_pcurve"; }
  void importFields(StreamIn&) override {}
  void exportFields(StreamOut&) override {}
};

// A definition inline: the keyword ("pcurve" or "null_pcurve", any case), then the fields;
// code 6 for any other keyword.
std::unique_ptr<PCurveDef> readPCurveDef(File& file, StreamIn& in);
void writePCurveDef(PCurveDef& definition, StreamOut& out);

class PCurve : public Entity {
 public:
  explicit PCurve(File& file) : Entity(file), definition_(file) {}
  std::string typeName(std::int32_t) const override { return "pcurve"; }
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences(bool collect) override;

  PCurveDef& definition() { return definition_; }
  // 0: the pcurve owns its definition; 1 or -1 (2 or -2): it is the first (second)
  // parameter-space curve of the intersection curve record refCurve names.
  std::int32_t refKind() const { return refKind_; }
  Entity* refCurve() const { return refCurve_.get(); }
  // The curve as a kit 2D NURBS curve: the definition's own (reversed when the definition is,
  // then moved by the offsets), or the named intersection curve's first or second
  // parameter-space curve as it stands; false when there is none.
  bool getParamCurve(QvGeNurbCurve2d& out) const;
  // The pcurve made to own a straight line in the surface's parameter space: from start to end
  // over the interval (degree 1, weights 1, knots low, low, high, high), an explicit curve on
  // the surface definition (handed over); reversed as asked, no offsets, naming no curve.
  void initLine(bool reversed, const QvGeInterval& interval, const QvGePoint2d& start, const QvGePoint2d& end,
                std::unique_ptr<SurfaceDef> surface);

 private:
  Pointer extraRef_;             // from version 700
  std::int32_t refKind_ = 0;
  Pointer refCurve_;
  PCurveDef definition_;
  std::int32_t keptLong_ = 1;    // only in streams not of the standard form
};

}  // namespace ACIS
