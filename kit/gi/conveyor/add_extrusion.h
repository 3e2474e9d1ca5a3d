// The extrusion stage: gives every stroke that passes (polylines, circles, arcs, elliptic arcs)
// its own extrusion vector in place of the one the stroke carries, so that a shape font's
// glyphs drawn flat stand up as walls when their text has a thickness. Everything else passes
// unchanged. Without a vector the stage is left out of the chain: its sources deliver straight
// into its sink. Set the vector before connecting anything; the stage keeps a pointer to it.
#pragma once

#include "kit/gi/conveyor/conveyor_node.h"

class QvGiAddExtrusion : public QvGiConveyorNodeImpl, public QvGiConveyorGeometry {
 public:
  QvGiAddExtrusion() = default;
  // The vector (not owned; null for none); sources are re-pointed.
  void setExtrusion(const QvGeVector3d* extrusion);
  const QvGeVector3d* extrusion() const { return extrusion_; }

  QV_GI_CONVEYOR_GEOMETRY_OVERRIDES;

 protected:
  QvGiConveyorGeometry* intakeGeometry() override { return extrusion_ != nullptr ? this : nullptr; }

 private:
  const QvGeVector3d* extrusion_ = nullptr;
};
