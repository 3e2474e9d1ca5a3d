// The point record a vertex stands on and the transform record that places a body: its matrix
// kept free of scale, the uniform scale apart.
#pragma once

#include "kit/ge/point3d.h"
#include "kit/ge/transform3d.h"
#include "kit/modeler/acis/acis_entity.h"

namespace ACIS {

class Point : public Entity {
 public:
  using Entity::Entity;
  Point(File& file, const QvGePoint3d& position) : Entity(file), position_(position) {}
  RecordKind recordKind() const override { return RecordKind::kPoint; }
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t) const override { return "point"; }
  void resolveReferences(bool collect) override;
  const QvGePoint3d& position() const { return position_; }

 private:
  Pointer extraRef_;  // from version 700
  QvGePoint3d position_;
  std::int32_t keptLong_ = 0;  // only in streams not of the standard form
};

// A transform as records write it: the matrix free of scale, the scale, and whether it
// rotates, reflects and shears.
struct TransformFields {
  QvGeTransform3d matrix;
  double scale = 1.0;
  Logical rotate{{"rotate", "no_rotate"}};
  Logical reflect{{"reflect", "no_reflect"}};
  Logical shear{{"shear", "no_shear"}};
  void read(StreamIn& in);
  // SAB keeps the values as tagged tokens, as the SAB data of the drawings holds them (a reader
  // also takes them from a text block).
  void write(StreamOut& out) const;
};

class Transform : public Entity {
 public:
  using Entity::Entity;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t) const override { return "transform"; }

  const QvGeTransform3d& matrix() const { return fields_.matrix; }
  double scale() const { return fields_.scale; }
  bool reflects() const { return fields_.reflect.value(); }
  // The matrix with the scale applied.
  QvGeTransform3d fullMatrix() const;
  // Takes m split into a matrix free of scale (when its largest axis is longer than 1e-10) and
  // the scale, reflecting when the matrix turns space over; rotate and shear stay.
  void setFullMatrix(const QvGeTransform3d& m);
  // Composes m before the present transform.
  void applyTransform(const QvGeTransform3d& m) { setFullMatrix(m * fullMatrix()); }

 private:
  TransformFields fields_;
};

}  // namespace ACIS
