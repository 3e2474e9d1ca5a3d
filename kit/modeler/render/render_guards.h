// Scope guards for what the renderer changes while it draws a body: the colour of a face or
// edge with a colour of its own, the material and mapper of a face, and the body's transform.
// Each puts back what it changed when it ends, also when the drawing in between throws.
#pragma once

#include <cstdint>

#include "kit/ge/brep_handles.h"
#include "kit/gi/sub_entity_traits.h"

class QvGiCommonDraw;
class QvGiGeometry;

// The traits' colour while an element with a colour of its own draws.
class QvBrepAutoColor {
 public:
  QvBrepAutoColor(const QvBrEdge& edge, QvGiSubEntityTraits& traits);
  QvBrepAutoColor(const QvBrFace& face, QvGiSubEntityTraits& traits);
  // A word of method none (200), or by colour index with index 257, changes nothing.
  QvBrepAutoColor(std::uint32_t word, QvGiSubEntityTraits& traits);
  ~QvBrepAutoColor();
  QvBrepAutoColor(const QvBrepAutoColor&) = delete;
  QvBrepAutoColor& operator=(const QvBrepAutoColor&) = delete;

 private:
  void apply(std::uint32_t word);

  QvGiSubEntityTraits& traits_;
  std::uint32_t saved_;
};

// The traits' material and mapper, set back at the end whether or not they changed.
class QvBrepAutoMaterial {
 public:
  explicit QvBrepAutoMaterial(QvGiCommonDraw* context);
  virtual ~QvBrepAutoMaterial();
  QvBrepAutoMaterial(const QvBrepAutoMaterial&) = delete;
  QvBrepAutoMaterial& operator=(const QvBrepAutoMaterial&) = delete;

 private:
  QvGiCommonDraw* context_;
  QvDbStub* material_ = nullptr;
  QvGiMappingSettings mapper_;
  bool hadMapper_ = false;
};

// The body's transform pushed for the guard's life; nothing pushed without a geometry, for a
// body without a transform or for a matrix equal to the identity.
class QvBrepAutoModelTransform {
 public:
  QvBrepAutoModelTransform(const QvBrBrep& brep, QvGiGeometry* geometry);
  QvBrepAutoModelTransform(const QvGeTransform3d& matrix, QvGiGeometry& geometry);
  ~QvBrepAutoModelTransform();
  QvBrepAutoModelTransform(const QvBrepAutoModelTransform&) = delete;
  QvBrepAutoModelTransform& operator=(const QvBrepAutoModelTransform&) = delete;

 private:
  QvGiGeometry* pushed_ = nullptr;
};

// A colour word the guards take as no colour.
bool qvBrepColorWordIsEmpty(std::uint32_t word);
