// What the stages of a conveyor ask the vectorizer that feeds them: the drawing context, the
// traits as set and as resolved, the drawable being drawn, and the deviations.
#pragma once

#include "kit/gi/conveyor/deviation.h"
#include "kit/gi/geometry.h"
#include "kit/gi/sub_entity_traits.h"

class QvGiContext;
class QvGiDrawable;
struct QvGiDrawableDesc;
class QvGiViewport;
class QvRxObject;

class QvGiConveyorContext {
 public:
  virtual ~QvGiConveyorContext() = default;
  virtual QvGiContext* giContext() const = 0;
  // The traits as the drawable set them.
  virtual QvGiSubEntityTraits& subEntityTraits() = 0;
  // The effective traits, resolved first when a trait changed since.
  virtual const QvGiSubEntityTraitsData& resolvedTraits() = 0;
  virtual const QvGiDrawableDesc* currentDrawableDesc() const = 0;
  virtual const QvGiDrawable* currentDrawable() const = 0;
  // Told right before every primitive is forwarded.
  virtual void beforeGeometry() {}
  virtual bool conveyorDrawAborted() const = 0;
  virtual const QvGiPathNode* currentDrawableDescMarked() = 0;
  virtual const QvGiDeviation& drawDeviation() const = 0;
  virtual const QvGiDeviation& modelDeviation() const = 0;
  virtual const QvGiDeviation& eyeDeviation() const = 0;
  // The viewport being drawn (none outside a view), and the render mode of the view that feeds
  // the conveyor (0, two-dimensional wireframe, without a view).
  virtual const QvGiViewport* giViewport() const { return nullptr; }
  // The graphics-system view that feeds the conveyor (none without one).
  virtual QvRxObject* gsView() const { return nullptr; }
  virtual std::int32_t viewRenderMode() const { return 0; }
};
