// Texture coordinates of a material's maps. A mapper item entry keeps one channel's effective
// mapping (projection, tiling, auto-fit, transform) and the transforms between incoming
// vertices and mapper space, and maps the vertices of a triangle to texture coordinates by a
// planar, box, cylinder or sphere projection. A mapper item owns the diffuse channel's entry and
// remembers what it was set up from; a mapper render item adds an entry per further channel.
//
// An own mapper (given with the drawing traits) is merged over the material's mapping: its
// zero fields take the material's. Where the set-ups below take an own mapper or a fit
// transform by pointer, null means none.
#pragma once

#include <array>
#include <cstdint>

#include "kit/ge/extents3d.h"
#include "kit/ge/point2d.h"
#include "kit/ge/transform3d.h"
#include "kit/gi/material_traits.h"
#include "kit/gi/materials/material_item.h"
#include "kit/rx/rx_members.h"

// Projections and auto-fit modes of a mapping.
enum : std::int32_t { kQvGiMapInherit = 0, kQvGiMapPlanar = 1, kQvGiMapBox = 2, kQvGiMapCylinder = 3, kQvGiMapSphere = 4 };
enum : std::int32_t { kQvGiFitInherit = 0, kQvGiFitNone = 1, kQvGiFitObject = 2, kQvGiFitModel = 4 };

class QvGiMapperItemEntry : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvGiMapperItemEntry)

  const QvGiMappingSettings& mapping() const { return mapping_; }
  // The mapping as it stands, no own mapper; then the fit transform when given.
  void setMapping(const QvGiMappingSettings& mapping, const QvGeTransform3d* fit = nullptr);
  // own over inherited (an own auto-fit of 0 takes the inherited one and places the vertices
  // by the inverse of own's transform); then the fit transform when given. Code 147 when own's
  // transform has no inverse.
  void mergeMapping(const QvGiMappingSettings& own, const QvGiMappingSettings& inherited,
                    const QvGeTransform3d* fit = nullptr);

  const QvGeTransform3d& vertexToMapper() const { return vertexToMapper_; }
  void setVertexToMapper(const QvGeTransform3d& m);
  // What the incoming vertices have undergone; undone before mapping.
  const QvGeTransform3d& vertexTransform() const { return vertexTransform_; }
  void setVertexTransform(const QvGeTransform3d& m);
  const QvGeTransform3d& fitTransform() const { return fitTransform_; }
  void setFitTransform(const QvGeTransform3d& m) { fitTransform_ = m; }
  // The transform taking the unit cube onto the box (a flat axis scaled by 1).
  void setFitExtents(const QvGeExtents3d& extents);
  // setFitExtents of the points' box.
  void setFitPoints(std::int32_t count, const QvGePoint3d* points);
  const QvGeTransform3d& uvTransform() const { return uvTransform_; }
  void setUvTransform(const QvGeTransform3d& m) { uvTransform_ = m; }

  // Derives the coordinates' and vertices' transforms from the mapping and the fit transform
  // (code 147 when an object or model fit has no inverse).
  void recompute();
  // The texture coordinates of three vertices of a face with normal n.
  void mapCoords(const QvGePoint3d (&points)[3], const QvGeVector3d& normal, QvGePoint2d (&out)[3]);
  // As mapCoords with the triangle's own unit normal (zero for a degenerate triangle).
  void mapTriangle(const QvGePoint3d (&points)[3], QvGePoint2d (&out)[3]);

  bool hasOwnMapper() const { return hasOwnMapper_; }
  bool isObjectFit() const { return mapping_.autoTransform == kQvGiFitObject; }
  bool isModelFit() const { return mapping_.autoTransform == kQvGiFitModel; }
  // Places the vertices by -v, or by minus the points' smallest coordinates (none: identity).
  void setOriginOffset(const QvGeVector3d& v);
  void setOriginFromPoints(std::int32_t count, const QvGePoint3d* points);

  // Code 4 from an object of another class.
  void assignFrom(const QvRxObject* other) override;

 private:
  void refreshCache();

  QvGiMappingSettings mapping_;
  QvGeTransform3d vertexToMapper_, vertexTransform_, fitTransform_, uvTransform_, combined_;
  bool hasOwnMapper_ = false;
  bool combinedValid_ = false;
};
using QvGiMapperItemEntryPtr = QvSmartPtr<QvGiMapperItemEntry>;

// When two u values of a triangle lie across the seam (more than 0.75 apart), the first and
// last take the middle one's.
void qvFixUvSeam(QvGePoint2d (&uv)[3]);

class QvGiMapperItem : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvGiMapperItem)

  // With the diffuse channel present: the entry (made when missing) set up from the diffuse
  // map's mapping (merged under own when given, then the fit transform) and recomputed;
  // without it the entry goes.
  virtual void updateFromMaterial(const QvGiMappingSettings* own, const QvGiMaterialTraitsData& traits,
                                  const QvGeTransform3d* fit = nullptr);
  // updateFromMaterial, then remembers the own mapper, the material and the fit transform.
  virtual void setFromMaterial(const QvGiMappingSettings* own, const QvGiMaterialTraitsData& traits,
                               const QvGeTransform3d* fit, std::uint32_t materialId);
  virtual QvGiMapperItemEntryPtr diffuseEntry() const { return entry_; }

  // Each reaches the entry only in its fit mode (the vertex transform in any) and recomputes
  // when asked.
  virtual void setModelTransform(const QvGeTransform3d& m, bool recompute);
  virtual void setObjectExtents(const QvGeExtents3d& extents, bool recompute);
  virtual void setObjectPoints(std::int32_t count, const QvGePoint3d* points, bool recompute);
  virtual void setObjectTransform(const QvGeTransform3d& m, bool recompute);
  virtual void setVertexTransform(const QvGeTransform3d& m, bool recompute);

  virtual bool isSameAppliedTransform(const QvGeTransform3d& m) const { return appliedTransform_ == m; }
  // The same own mapper (or none on both sides), material and, when given, applied transform.
  virtual bool isSameSetup(const QvGiMappingSettings* own, std::uint32_t materialId,
                           const QvGeTransform3d* applied = nullptr) const;
  virtual bool isSameMaterial(std::uint32_t materialId) const { return materialId_ == materialId; }

  // Without an entry: an own mapper, and no fit.
  virtual bool hasOwnMapper() const { return !entry_ || entry_->hasOwnMapper(); }
  virtual bool isObjectFit() const { return entry_ && entry_->isObjectFit(); }
  virtual bool isModelFit() const { return entry_ && entry_->isModelFit(); }
  // Only an entry with the material's own mapping and no fit takes an origin.
  virtual void setOriginOffset(const QvGeVector3d& v);
  virtual void setOriginFromPoints(std::int32_t count, const QvGePoint3d* points);

  // Code 4 from an object of another class; the entry is copied, not shared.
  void assignFrom(const QvRxObject* other) override;

 protected:
  QvGiMapperItemEntryPtr entry_;

 private:
  bool hasInputMapper_ = false;
  QvGiMappingSettings inputMapper_;
  std::uint32_t materialId_ = 0;
  QvGeTransform3d appliedTransform_;
};
using QvGiMapperItemPtr = QvSmartPtr<QvGiMapperItem>;

class QvGiMapperRenderItem : public QvGiMapperItem {
  QV_RX_DECLARE_MEMBERS(QvGiMapperRenderItem)
  // Makes the diffuse channel's item (code 254 while its class is not registered).
  QvGiMapperRenderItem();

  void updateFromMaterial(const QvGiMappingSettings* own, const QvGiMaterialTraitsData& traits,
                          const QvGeTransform3d* fit = nullptr) override;
  void setFromMaterial(const QvGiMappingSettings* own, const QvGiMaterialTraitsData& traits,
                       const QvGeTransform3d* fit, std::uint32_t materialId) override;
  QvGiMapperItemEntryPtr diffuseEntry() const override { return diffuse_->diffuseEntry(); }
  void setModelTransform(const QvGeTransform3d& m, bool recompute) override;
  void setObjectExtents(const QvGeExtents3d& extents, bool recompute) override;
  void setObjectPoints(std::int32_t count, const QvGePoint3d* points, bool recompute) override;
  void setObjectTransform(const QvGeTransform3d& m, bool recompute) override;
  void setVertexTransform(const QvGeTransform3d& m, bool recompute) override;
  bool isSameAppliedTransform(const QvGeTransform3d& m) const override { return diffuse_->isSameAppliedTransform(m); }
  bool isSameSetup(const QvGiMappingSettings* own, std::uint32_t materialId,
                   const QvGeTransform3d* applied = nullptr) const override {
    return diffuse_->isSameSetup(own, materialId, applied);
  }
  bool isSameMaterial(std::uint32_t materialId) const override { return diffuse_->isSameMaterial(materialId); }
  // True when the diffuse item and every channel entry answer true.
  bool hasOwnMapper() const override;
  // True when the diffuse item or any channel entry answers true.
  bool isObjectFit() const override;
  bool isModelFit() const override;
  void setOriginOffset(const QvGeVector3d& v) override;
  void setOriginFromPoints(std::int32_t count, const QvGePoint3d* points) override;

  // With the channel's bit in the traits' channel mask: its entry (made when missing) set up
  // from the channel map's mapping and recomputed; without it the entry goes.
  virtual void setChannelMapper(QvGiMaterialChannel channel, const QvGiMappingSettings* own,
                                const QvGiMaterialTraitsData& traits, const QvGeTransform3d* fit = nullptr);
  virtual QvGiMapperItemEntryPtr channelEntry(QvGiMaterialChannel channel) const;

  void assignFrom(const QvRxObject* other) override;

 private:
  template <class Step>
  void eachEntry(Step&& step) const;

  QvGiMapperItemPtr diffuse_;
  std::array<QvGiMapperItemEntryPtr, kQvGiFurtherChannels> channels_;
};
using QvGiMapperRenderItemPtr = QvSmartPtr<QvGiMapperRenderItem>;
