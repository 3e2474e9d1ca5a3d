// The plain world draw: a world draw, its world geometry and its sub-entity traits in one
// object, with one traits record and a drawing context (the dummy context while none is
// attached). The geometry, regeneration kind, abort and deviation queries are the deriving
// class's. It does not count references: it lives on the stack or inside its owner.
#pragma once

#include "kit/gi/context.h"
#include "kit/gi/geometry.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"

class QvGiWorldDrawImpl : public QvGiWorldDraw,
                          public QvGiWorldGeometry,
                          public QvGiSubEntityTraitsRecord {
 public:
  QvGiWorldDrawImpl() = default;
  QvGiWorldDrawImpl(const QvGiWorldDrawImpl&) = delete;
  QvGiWorldDrawImpl& operator=(const QvGiWorldDrawImpl&) = delete;

  // The world draw, then the world geometry, then the traits.
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;
  QvRxClass* runtimeClass() const override { return QvGiWorldDraw::staticClass(); }
  void addReference() override {}
  void releaseReference() override {}
  long referenceCount() const override { return 1; }

  QvGiSubEntityTraits& subEntityTraits() override { return *this; }
  QvGiGeometry& primitiveSink() override { return static_cast<QvGiWorldGeometry&>(*this); }
  QvGiWorldGeometry& geometry() override { return *this; }
  std::int32_t isolinesCount() const override { return context_->isolinesCount(); }
  QvGiContext* context() const override { return context_; }
  // Null attaches the dummy context.
  virtual void setContext(QvGiContext* context);

 private:
  QvGiContext* context_ = qvGiDummyContext();
};
