// The B-rep renderer: draws one body, walked through the B-rep handles and traversers, into a
// draw context, as every edge once, as the edges of every face loop with their exact curve
// kinds, or as isolines trimmed to the faces. The owner of a body makes one renderer, points it
// at the body's B-rep and at its tessellation settings, and calls draw whenever the body draws.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/ge/brep_handles.h"
#include "kit/ge/transform3d.h"
#include "kit/modeler/render/brep_walks.h"
#include "kit/modeler/render/face_mesh.h"
#include "kit/modeler/render/isoline_drawer.h"
#include "kit/modeler/render/render_cache.h"
#include "kit/modeler/render/tessellation_settings.h"
#include "kit/rx/wide_string.h"

class QvGiCommonDraw;
class QvGiViewportDraw;

// The draw modes: draw acts on the first bit set in this order.
inline constexpr std::uint32_t kQvBrepDrawShaded = 0x4;          // faces meshed, then the wire edges
inline constexpr std::uint32_t kQvBrepDrawIsolinesGiven = 0x10;  // isolines of the counts handed in
inline constexpr std::uint32_t kQvBrepDrawIsolines = 0x1;        // isolines of the context's count
inline constexpr std::uint32_t kQvBrepDrawLoopEdges = 0x8;       // every loop's edges, exact kinds
inline constexpr std::uint32_t kQvBrepDrawAllEdges = 0x2;        // every edge of the body once

class QvBrepRenderer {
 public:
  virtual ~QvBrepRenderer() = default;
  // The B-rep to draw (not owned; it must outlive the calls).
  virtual void setBrepSource(const QvBrBrep* brep) = 0;
  virtual void turnCacheOn() = 0;
  virtual void turnCacheOff(bool freeCache) = 0;
  virtual bool isCacheOn() const = 0;
  // Null means the defaults of QvBrepTessellationSettings; the record is not copied.
  virtual void setTessellationSettings(const QvBrepTessellationSettings* settings) = 0;
  virtual const QvBrepTessellationSettings* tessellationSettings() const = 0;
  // Draws in the mode of the first flag set (kQvBrepDraw…); counts (u then v, read only by
  // the counts-given mode, may be null: the context's count) gives the isoline counts. True,
  // also when there is nothing to draw; false for flags of no mode.
  virtual bool draw(QvGiCommonDraw* context, std::uint32_t flags, const std::int32_t* counts) = 0;
  virtual bool drawCache(QvGiViewportDraw* context) = 0;
  virtual void transformCache(const QvGeTransform3d& matrix) = 0;
};

class QvBrepRendererImpl : public QvBrepRenderer {
 public:
  QvBrepRendererImpl() = default;
  QvBrepRendererImpl(const QvBrepRendererImpl&) = delete;
  QvBrepRendererImpl& operator=(const QvBrepRendererImpl&) = delete;

  void setBrepSource(const QvBrBrep* brep) override { source_ = brep; }
  void turnCacheOn() override { cacheOn_ = true; }
  void turnCacheOff(bool freeCache) override {
    cacheOn_ = false;
    if (freeCache) cache_.reset();
  }
  bool isCacheOn() const override { return cacheOn_; }
  void setTessellationSettings(const QvBrepTessellationSettings* settings) override { settings_ = settings; }
  const QvBrepTessellationSettings* tessellationSettings() const override { return settings_; }
  bool draw(QvGiCommonDraw* context, std::uint32_t flags, const std::int32_t* counts) override;
  bool drawCache(QvGiViewportDraw* context) override;
  void transformCache(const QvGeTransform3d& matrix) override;
  // What the last draw left out (faces skipped, the vertex budget reached), for the owner to
  // report once per body.
  const QvBrepDrawReport& lastReport() const { return report_; }
  // The entity the body draws for, by its kind and handle, named when a draw leaves faces out
  // (empty texts: the body is not named).
  void setOwner(const QvString& kind, const QvString& handle) {
    ownerKind_ = kind;
    ownerHandle_ = handle;
  }
  // The silhouette of the body's meshes seen along the view direction, from the cache (made
  // first when there is none, and dropped again afterwards while caching is off): false when
  // no cache could be made.
  bool drawSilhouettes(QvGiCommonDraw* context, const QvGeVector3d& viewDirection);
  // The cache, null when there is none.
  const QvBrepRenderCache* cache() const { return cache_.get(); }
  // How many times the renderer has meshed its source's faces.
  std::int32_t meshings() const { return meshings_; }

 private:
  QvBrepDrawReport report_;
  QvString ownerKind_, ownerHandle_;
  const QvBrBrep* source_ = nullptr;
  bool cacheOn_ = false;
  const QvBrepTessellationSettings* settings_ = nullptr;
  std::unique_ptr<QvBrepRenderCache> cache_;
  std::int32_t meshings_ = 0;

  // The cache made anew from the source with the settings given.
  void fillCache(const QvBrepTessellationSettings& settings, QvGiCommonDraw* context);
  void drawShaded(QvGiCommonDraw* context);
};
