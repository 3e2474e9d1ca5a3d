// The drawable: what the graphics system draws. Every database object is one. Only the slots
// the object base uses are declared here; the draw contexts and traits stay forward
// declarations until the vectorizer is built.
#pragma once

#include <cstdint>

#include "kit/rx/rx_object.h"

class QvDbObjectId;
class QvGiDrawableTraits;
class QvGiWorldDraw;
class QvGiViewportDraw;
class QvGsCacheNode;

class QvGiDrawable : public QvRxObject {
 public:
  // The descriptor "AcGiDrawable" lives in the run time's core-class table; null while the kit
  // is stopped.
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  // What kind of drawable this is; 0 for a plain (database) object.
  virtual int drawableKind() const { return 0; }
  // True when the drawable lives in a database.
  virtual bool isResident() const = 0;
  // The id of the database object this drawable is; the null id for others.
  virtual QvDbObjectId drawableId() const = 0;
  // The graphics system's cache node kept for this drawable (null when none).
  virtual void setGraphicsCache(QvGsCacheNode* node) = 0;
  virtual QvGsCacheNode* graphicsCache() const = 0;
  // Drawing flags; none by default.
  virtual std::uint32_t drawFlags() const { return 0; }
  // Sets the traits before drawing; answers the traits flags (0 by default).
  virtual std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const = 0;
  // Draws what does not depend on the viewport; true when nothing is left for drawViewport.
  virtual bool drawWorld(QvGiWorldDraw* draw) const = 0;
  // Draws what depends on the viewport.
  virtual void drawViewport(QvGiViewportDraw* draw) const = 0;
  // A query the vectorizer may ask; 0 by default.
  virtual std::uint32_t auxiliaryQuery() const { return 0; }
};
