// The modeler module's bodies and their creator: each body holds one ACIS model, read from
// and written to SAT or SAB, and answers the entities' queries and changes from it.
#pragma once

#include <functional>
#include <memory>

#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/modeler_geometry.h"
#include "kit/modeler/modeler_module.h"
#include "kit/modeler/render/brep_renderer.h"

class QvModelerGeometryNRImpl : public QvModelerGeometry {
  QV_RX_DECLARE_MEMBERS(QvModelerGeometryNRImpl)

  // A stream: a new model read from it (one body), replacing the one held; 5 when the data
  // cannot be read (the held model stays), 9 out of memory, 144 for any other failure. No
  // stream: the held model's word into formVersion (144 without a model).
  QvResultCode readFromStream(QvStreamBuf* stream, std::uint32_t* formVersion, bool flag) override;
  // The model in the form and version of the word (0 parts: its own); nothing without a model.
  // 144 when the writing fails; 3, nothing written, for another version of a model holding
  // records that are not built yet.
  QvResultCode writeToStream(QvStreamBuf* stream, std::uint32_t formVersion, bool flag) override;
  void setSaveTime(const QvDateTime& time) override { saveTime_ = time; }

  bool getBodyTransform(QvGeTransform3d& transform) override;
  // Composes the transform before every body's own.
  void applyTransform(const QvGeTransform3d& transform) override;
  bool hasTrueColorParts() override;
  // The plane of a region's face, placed by the body's transform; 147 for a body that is no
  // planar region.
  QvResultCode planeOfRegion(QvGePlane& plane) override;
  int bodyKind() override { return model_ ? model_->modelKind() : 0; }
  // The lengths of the edges whose curves are bounded, added up (0 without a body): 0.
  QvResultCode getEdgeLengthSum(double& length) override;
  // Booleans come with the body builders.
  QvResultCode combine(int, QvModelerGeometry*) override { return eQvNotImplementedYet; }
  QvResultCode clearBody() override;
  // The profile's data read into a scratch model that the builder turns into the new body; the
  // held model is replaced only when the whole operation succeeds: 0; 5 when the profile is
  // no planar region the builder can sweep (a taper, edges other than lines, elliptic arcs and
  // NURBS curves).
  QvResultCode extrudeProfile(QvModelerGeometry* profile, double height, double taper) override;
  // As extrudeProfile: 5 when the profile cannot be turned so (it reaches the axis's both
  // sides or lies on it, the axis is perpendicular to it, edges other than lines, elliptic
  // arcs and NURBS curves), the held model as it was.
  QvResultCode revolveProfile(QvModelerGeometry* profile, const QvGePoint3d& axisPoint,
                              const QvGeVector3d& axisDirection, double angle) override;

  // A new model holding the primitive replaces the one held.
  QvResultCode makePrimitive(const QvModelerPrimitive& primitive) override;

  bool explodeToEntities(QvArray<QvRxObjectPtr>& pieces) override;
  QvResultCode subentityAsEntity(std::int32_t kind, std::int32_t index, QvSmartPtr<QvDbEntity>& out) override;
  QvResultCode assignSubentityColor(std::int32_t kind, std::int32_t index, const QvCmColor& color) override;
  QvResultCode readSubentityColor(std::int32_t kind, std::int32_t index, QvCmColor& out) override;
  bool brepOfBody(QvBrBrep& out) override;
  QvResultCode subentityPathsAtMarker(std::int32_t kind, std::int32_t marker, const QvGePoint3d& pick,
                                      const QvGeTransform3d& view, QvArray<QvDbSubentityPath>& paths,
                                      const QvArray<QvDbObjectId>& ids) override;
  QvResultCode subentityWithEdges(const QvDbSubentityPath& path, QvArray<std::int32_t>& markers) override;
  bool collectEdges(std::vector<std::shared_ptr<QvGeCurve3d>>& curves) override;
  QvResultCode assignSubentityMaterial(std::int32_t kind, std::int32_t index, QvDbHandle material) override;
  QvResultCode readSubentityMaterial(std::int32_t kind, std::int32_t index, QvDbHandle& material) override;
  QvResultCode assignSubentityMapping(std::int32_t kind, std::int32_t index, const QvGeTransform3d& matrix,
                                      std::uint8_t projection, std::uint8_t tiling, std::uint8_t autoTransform) override;
  QvResultCode readSubentityMapping(std::int32_t kind, std::int32_t index, QvGeTransform3d& matrix,
                                    std::uint8_t& projection, std::uint8_t& tiling, std::uint8_t& autoTransform) override;
  // A line, an ellipse or a spline of the curve (null for other kinds); a region or a solid
  // whose body holds the model.
  static QvSmartPtr<QvDbEntity> curveToEntity(const QvGeCurve3d& curve);
  static QvSmartPtr<QvDbEntity> modelToEntity(std::unique_ptr<ACIS::File> model);

  bool setUnitsScale(double scale) override;
  bool unitsScale(double* scale) override;
  void removeColorAttributes() override;
  void removeMaterialAttributes() override;
  void removeMaterialMapperAttributes() override;
  QvResultCode brepEntityForPath(QvBrEntity& handle, const QvDbSubentityPath& path) override;

  // Every change of the model starts here: a body that keeps a renderer lets go of its B-rep
  // handle and of its cached mesh. Nothing to let go of here.
  virtual void refreshCaches() {}
  bool hasNoBody() const { return !model_; }
  ACIS::File* acisFile() const { return model_.get(); }
  // Holds model (null for none) in place of the model held.
  void setAcisFile(std::unique_ptr<ACIS::File> model) {
    refreshCaches();
    model_ = std::move(model);
  }
  // The render cache's switches: nothing here, and never on.
  virtual void turnRenderCacheOn() {}
  virtual void turnRenderCacheOff(bool freeCache) { static_cast<void>(freeCache); }
  virtual bool isRenderCacheOn() const { return false; }

 private:
  // The entity placed by the body's transform when it has one other than the identity.
  void placeByBody(QvDbEntity& entity);
  QvResultCode profileOperation(QvModelerGeometry* profile, const std::function<bool(ACIS::File&)>& build);

  std::unique_ptr<ACIS::File> model_;
  QvDateTime saveTime_;
};

// A body that keeps its renderer and the B-rep handle the renderer walks between draws, so that
// a body drawn again unchanged is not meshed again; every change of the model drops both.
class QvModelerGeometryImpl : public QvModelerGeometryNRImpl {
  QV_RX_DECLARE_MEMBERS(QvModelerGeometryImpl)

  // The base's move, then the cached mesh's.
  void applyTransform(const QvGeTransform3d& transform) override;
  bool updateViewDeviation(double facetRes) override;
  // The renderer prepared (its cache on) and drawing in mode; given isoline counts reach it
  // with their two numbers exchanged. False when the draw fails.
  bool drawBody(QvGiCommonDraw* context, std::uint32_t mode, const std::int32_t* isolines) override;
  bool drawFromRenderCache(QvGiCommonDraw* context) override;
  void refreshCaches() override;
  void turnRenderCacheOn() override { renderer_.turnCacheOn(); }
  void turnRenderCacheOff(bool freeCache) override { renderer_.turnCacheOff(freeCache); }
  bool isRenderCacheOn() const override { return renderer_.isCacheOn(); }

  // The renderer bound to the kept B-rep handle (bound anew after a change), its cache on,
  // drawing with settings (copied: the cache compares them with those its mesh was made
  // with). False when the body gives no B-rep.
  bool prepareRenderer(const QvBrepTessellationSettings& settings);
  QvBrepRendererImpl& renderer() { return renderer_; }

 private:
  QvModelerModuleUse use_;  // the module stays while the body holds its renderer
  QvBrepRendererImpl renderer_;
  QvBrBrep brep_;
  QvBrepTessellationSettings settings_;
};

// The process's settings as the renderer takes them.
QvBrepTessellationSettings qvRendererSettings();

class QvModelerGeometryCreatorImpl : public QvModelerGeometryCreator {
  QV_RX_DECLARE_MEMBERS(QvModelerGeometryCreatorImpl)

  // One body per body of the data; 5 when it cannot be read, 9 out of memory, 144 for any
  // other failure (the bodies made so far stay appended).
  QvResultCode createFromStream(std::vector<QvModelerGeometryPtr>& bodies, QvStreamBuf* stream,
                                bool flag) override;
  QvResultCode writeModels(const std::vector<QvModelerGeometryPtr>& bodies, QvStreamBuf* stream,
                           std::uint32_t formVersion, bool flag) override;
  QvResultCode writeEntities(const std::vector<QvDbEntity*>& entities, QvStreamBuf* stream,
                             std::uint32_t formVersion, bool flag) override;
  QvResultCode regionsFromCurves(const std::vector<QvDbEntity*>& curves,
                                 std::vector<QvModelerGeometryPtr>& regions) override;
  // None: the bodies come from a creator that makes them (the reading and the regions of this
  // one fail for want of a body, 9).
  QvModelerGeometryPtr newModelerGeometry() override { return QvModelerGeometryPtr(); }
};

// The creator the module publishes: its bodies keep their renderer. It holds a use of the
// module for its life.
class QvModelerGeometryCreatorABImpl : public QvModelerGeometryCreatorImpl {
  QV_RX_DECLARE_MEMBERS(QvModelerGeometryCreatorABImpl)

  // A new renderer-keeping body without a model; an object made that is no body of this
  // modeler raises 63.
  QvModelerGeometryPtr newModelerGeometry() override;

 private:
  QvModelerModuleUse use_;
};

// The body of a 3D solid, a body or a region; null for any other entity.
QvModelerGeometry* qvBodyOfEntity(const QvDbEntity* entity);

// The classes the module registers, and their end.
void qvRegisterModelerGeometryClasses();
void qvUnregisterModelerGeometryClasses();
