// The draw contexts a drawable is handed: QvGiCommonDraw (what both share: the traits, the
// geometry, the drawing context and a few queries), QvGiWorldDraw for what does not depend on
// the viewport and QvGiViewportDraw for what does.
#pragma once

#include <cstdint>

#include "kit/ge/point3d.h"
#include "kit/rx/rx_object.h"

class QvDbStub;
class QvGiContext;
class QvGiGeometry;
class QvGiSubEntityTraits;
class QvGiViewport;
class QvGiViewportGeometry;
class QvGiWorldGeometry;

// Regeneration kinds a drawable may test.
inline constexpr std::uint32_t kQvGiRegenStandard = 2;
inline constexpr std::uint32_t kQvGiRegenHidden = 3;
inline constexpr std::uint32_t kQvGiRegenRendered = 4;
inline constexpr std::uint32_t kQvGiRegenExplode = 5;
inline constexpr std::uint32_t kQvGiRegenProxyGraphics = 6;
inline constexpr std::uint32_t kQvGiRegenExtents = 7;

class QvGiCommonDraw : public QvRxObject {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual std::uint32_t regenerationKind() const = 0;
  virtual bool isDrawAborted() const = 0;
  virtual QvGiSubEntityTraits& subEntityTraits() = 0;
  virtual QvGiGeometry& primitiveSink() = 0;
  virtual bool queryFlag15() const { return false; }
  virtual double deviation(std::uint32_t kind, const QvGePoint3d& point) const = 0;
  virtual std::int32_t isolinesCount() const = 0;
  virtual QvGiContext* context() const = 0;
};

class QvGiWorldDraw : public QvGiCommonDraw {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual QvGiWorldGeometry& geometry() = 0;
};

class QvGiViewportDraw : public QvGiCommonDraw {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  // The viewport being drawn; code 4 where there is none.
  virtual QvGiViewport& viewport() const = 0;
  virtual QvGiViewportGeometry& viewportGeometry() = 0;
  virtual std::uint32_t sequenceNumber() const { return 0; }
  virtual bool isIdVisible(std::uint32_t) const { return false; }
  virtual QvDbStub* viewportObjectId() const { return nullptr; }
};
