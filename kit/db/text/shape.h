// The shape: one numbered shape of a shape font, placed at a point with a size, rotation,
// width factor, obliquing angle, thickness and normal. The font is named by a text style record
// that describes a shape file. The point is kept in the object coordinate system of the normal.
#pragma once

#include <cstdint>
#include <string>

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/entity_2d.h"

class QvDbShapeImpl : public QvDbEntityImpl, public QvDb2dEntityImpl {
 public:
  double thickness() const override { return thicknessValue; }
  void storeThickness(double value) override { thicknessValue = value; }
  // The entity's audit, then a missing shape style and a shape number 0: each one error
  // ("Removed"); when fixing, the shape is erased.
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // A shape read by a name its font did not resolve is resolved again; one still without its
  // number is erased for the save, DWG or DXF (the save's undo gives it back), told to the host
  // with its class and handle.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;

  QvGePoint3d position;  // entity coordinates
  double size = 1.0;
  double rotation = 0.0;
  double widthFactor = 1.0;  // negative: drawn backward
  double oblique = 0.0;
  std::int16_t shapeNumber = 0;
  QvDbObjectId shapeStyleId;
  QvString shapeName;  // cache of the name in the style's font
  std::string r12StyleFile;  // while an R12 record is read: its style's file, when given
};

class QvDbShape : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbShape)

  explicit QvDbShape(QvDbShapeImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbShapeImpl* shapeImpl() const { return static_cast<QvDbShapeImpl*>(impl()); }

  // Getters require read access (61), setters write access (62).
  // The stored point in world coordinates.
  QvGePoint3d position() const;
  void assignPosition(const QvGePoint3d& point);
  double size() const;
  void assignSize(double size);
  double rotation() const;
  void assignRotation(double angle);
  double widthFactor() const;
  void assignWidthFactor(double factor);
  double oblique() const;
  void assignOblique(double angle);
  QvGeVector3d normal() const;
  // 5 for a vector too short to normalise.
  void assignNormal(const QvGeVector3d& normal);
  double thickness() const;
  void assignThickness(double thickness);
  int shapeNumber() const;
  void assignShapeNumber(int number);
  QvDbObjectId shapeStyleId() const;
  void assignShapeStyleId(QvDbObjectId id);
  // The cached name; while empty, the name of the number in the style's font (empty when no
  // font can tell it).
  QvString shapeName() const;
  // Number 0 and the name cached, then the number of the name in the style's font, else in the
  // first shape-file style whose font knows it (that style taken too); 128 when none does.
  QvResultCode assignShapeName(const QvString& name);

  // DWG: the same record in every version. DXF: a shape whose name is unknown is left out of
  // the file with a warning; one an R12 file can only give by its number, whose style a
  // reading cannot tell (the drawing has several shape-file styles), is written so and told.
  QvResultCode writeDxf(QvDbDxfFiler* filer) const override;
  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;

  bool liesInPlane() const override { return true; }
  // Any matrix: what does not keep the shape's axes square goes into the width factor and the
  // obliquing angle.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
};

using QvDbShapePtr = QvSmartPtr<QvDbShape>;

// Whether the drawing's shape of the handle has for its style a record of that name (any
// case), shape-file kind and file name (compared without their extension, in any case: an
// R12 file names a shape file without it). False for a handle of no shape.
bool qvShapeHasStyle(QvDbDatabase& database, std::uint64_t shape, const std::string& styleName,
                     const std::string& fileName, bool shapeFile);
