// The planar part shared by the flat entities (circle, arc, solid, trace and the polylines):
// the normal of their plane and the thickness along it. Their records keep points in world
// coordinates; files keep them in the object coordinate system of the normal, which the
// helpers here convert both ways. Also the one reader of the R12 DXF coordinate groups these
// entities give one value at a time.
#pragma once

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/ge/point3d.h"
#include "kit/ge/transform3d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/result_codes.h"

class QvDb2dEntityImpl {
 public:
  virtual ~QvDb2dEntityImpl() = default;

  // The base form: the normal turned by the matrix (the thickness scales with its length,
  // which is kept unit; a normal flattened to nothing keeps the old one); 0.
  virtual QvResultCode transformGeometry(const QvGeTransform3d& matrix);

  // Whether the normal is (0, 0, 1) within the global tolerance: points need no conversion.
  bool hasWorldPlane() const;
  // A point of the object coordinate system in world coordinates, and back.
  QvGePoint3d planeToWorld(const QvGePoint3d& point) const;
  QvGePoint3d worldToPlane(const QvGePoint3d& point) const;
  // Stores a normal given through the API: 5 (thrown) for a vector too short to normalise or
  // not finite, else the unit vector.
  void assignNormal(const QvGeVector3d& vector);

  QvGeVector3d normal{0.0, 0.0, 1.0};
  double thicknessValue = 0.0;
};

// Throws 5 unless every coordinate of point is finite (what setters take).
void qvRequireFinitePoint(const QvGePoint3d& point);
void qvRequireFiniteValue(double value);

// The coordinates of an R12 DXF record: points 0 to 4 by groups 10-14, 20-24, 30-34, the
// elevation by 38 and the normal by 210, 220, 230 (starting from (0, 0, 0)).
struct QvDxfR12Coordinates {
  double points[5][3] = {};
  bool zRead[5] = {};
  double elevation = 0.0;
  QvGeVector3d normal{0.0, 0.0, 0.0};

  // Reads the value of code when it is one of these groups; false otherwise.
  bool take(QvDbDxfFiler* filer, int code);
  QvGePoint3d point(int index) const { return {points[index][0], points[index][1], points[index][2]}; }
  // Whether the elevation stands for the z of points read without one.
  bool hasElevation() const;
  // The normal read, audited, when one was read (not zero); otherwise current.
  QvGeVector3d normalOr(const QvGeVector3d& current, QvAuditInfo* info, QvDbObjectId id) const;
};

// A point of an R12 record: x and y only for the flat versions (qvDxfR12WritesFlatPoints).
void qvDxfR12WritePoint(QvDbDxfFiler* filer, int group, const QvGePoint3d& point);
// The normal, left out at (0, 0, 1) (written with 16 digits).
void qvDxfWriteNormal(QvDbDxfFiler* filer, int group, const QvGeVector3d& normal);

// The normal as a row's hand code for records with the 2D part: written unless (0, 0, 1),
// audited when read.
template <class Impl>
void qvWriteNormalRow(const QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group) {
  qvDxfWriteNormal(filer, group, context.impl.normal);
}
template <class Impl>
bool qvReadNormalRow(QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.normal = qvAuditNormalVector(filer->readVector3d(), filer->auditRecord(), context.record->objectId());
  return true;
}
