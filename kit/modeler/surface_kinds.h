// The lofted, extruded, revolved and swept surfaces: surfaces that also keep how their body
// was made (the profiles, the numbers of the construction and the options), filed after the
// surface's part so that they survive a re-save. The body stays the only thing drawn. They
// are newer than R2000: an R2000 copy lists them in its classes with recorded graphics.
#pragma once

#include <vector>

#include "kit/ge/point3d.h"
#include "kit/modeler/surface.h"
#include "kit/modeler/surface_options.h"
#include "kit/modeler/surface_profile.h"

class QvDbLoftedSurfaceImpl : public QvDbSurfaceImpl {
 public:
  QvGeTransform3d transform;
  bool solidFlag = false;
  std::vector<QvSurfaceProfile> crossSections;
  std::vector<QvSurfaceProfile> guides;
  QvSurfaceProfile path;
  QvLoftOptions settings;
};

class QvDbExtrudedSurfaceImpl : public QvDbSurfaceImpl {
 public:
  QvSurfaceProfile profile;
  QvGeVector3d extrusionVector = {0.0, 0.0, 0.0};
  QvGeTransform3d transform;
  QvSweepOptions settings;

  // The saved-by marker of older files in place of the entity's round-trip items.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  void convertForVersion(QvDbObject* object, int context, int version) override;
};

class QvDbRevolvedSurfaceImpl : public QvDbSurfaceImpl {
 public:
  QvRevolveOptions settings;
  QvGePoint3d axisPoint = {0.0, 0.0, 0.0};
  QvGeVector3d axisDirection = {0.0, 0.0, 0.0};
  QvSurfaceProfile profile;
  double revolveAngle = 0.0;  // radians, as the start angle
  double startAngle = 0.0;
  QvGeTransform3d transform;
  double startDraftDistance = 0.0;
  double endDraftDistance = 0.0;
  bool solidFlag = false;
};

class QvDbSweptSurfaceImpl : public QvDbSurfaceImpl {
 public:
  QvSurfaceProfile profile;
  QvSurfaceProfile path;
  QvSweepOptions settings;
  QvGeTransform3d profileTransform;
  QvGeTransform3d pathTransform;

  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  void convertForVersion(QvDbObject* object, int context, int version) override;
};

// Each kind: DWG, the surface's part then the kind's items; DXF, the surface's part, the
// kind's marker (its class name) and its groups. A record without the marker keeps the kind's
// values. A profile or matrix the DXF record breaks (a profile block not opened by group 90, a
// lofted or revolved matrix of fewer than 16 groups) gives 69 and the record is not taken.
// applyTransform moves the body as the surface does, then the kept profiles' bodies, points,
// vectors and matrices (the matrices multiplied by the transform on the right); a profile kept
// as a geometry block stays as it was filed.
// build makes the body and, only when that succeeded, keeps copies of what it was made from
// (qvStoreProfiles, QvSurfaceProfile::fromEntity): with a stream the body is read from its SAT
// or SAB data (the body's code on failure); without one the modeler would have to loft, extrude,
// turn or sweep the profiles, which it does not: 3. Either failure keeps every value as it was.
// The kept matrices start as the identity, a revolved surface's draft distances at 0 and its
// solid flag clear, a lofted surface's solid flag clear.
#define QV_DECLARE_SURFACE_KIND(Kind, ...)                                \
  class QvDb##Kind : public QvDbSurface {                                 \
    QV_RX_DECLARE_MEMBERS(QvDb##Kind)                                     \
                                                                          \
    explicit QvDb##Kind(QvDb##Kind##Impl* impl) : QvDbSurface(impl) {}    \
    static QvRxObject* constructInstance();                               \
    QvDb##Kind##Impl* kindImpl() const {                                  \
      return static_cast<QvDb##Kind##Impl*>(impl());                      \
    }                                                                     \
                                                                          \
    QvResultCode readDwgFields(QvDbDwgFiler* filer) override;             \
    QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;      \
    QvResultCode readDxfFields(QvDbDxfFiler* filer) override;             \
    QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;      \
    QvResultCode applyTransform(const QvGeTransform3d& matrix) override;  \
    __VA_ARGS__;                                                          \
  };                                                                      \
  using QvDb##Kind##Ptr = QvSmartPtr<QvDb##Kind>;

QV_DECLARE_SURFACE_KIND(LoftedSurface,
                        QvResultCode build(const std::vector<const QvDbEntity*>& crossSections,
                                           const std::vector<const QvDbEntity*>& guides, const QvDbEntity* path,
                                           const QvLoftOptions& settings, QvStreamBuf* stream))
QV_DECLARE_SURFACE_KIND(ExtrudedSurface,
                        QvResultCode build(const QvDbEntity* profile, const QvGeVector3d& extrusionVector,
                                           const QvSweepOptions& settings, QvStreamBuf* stream))
QV_DECLARE_SURFACE_KIND(RevolvedSurface,
                        QvResultCode build(const QvDbEntity* profile, const QvGePoint3d& axisPoint,
                                           const QvGeVector3d& axisDirection, double revolveAngle, double startAngle,
                                           const QvRevolveOptions& settings, QvStreamBuf* stream))
QV_DECLARE_SURFACE_KIND(SweptSurface,
                        QvResultCode build(const QvDbEntity* profile, const QvDbEntity* path,
                                           const QvSweepOptions& settings, QvStreamBuf* stream))

#undef QV_DECLARE_SURFACE_KIND
