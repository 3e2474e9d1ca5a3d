// The drawable: what the graphics system draws. Every database object is one, and so are
// objects such as layers and materials that only hand over attributes. Whoever draws one goes
// through the three dispatch operations below, in order (traits, world, then viewport only when
// the world drawing is not complete), so that a registered drawable overrule can take the call
// while overruling is switched on.
#pragma once

#include <cstdint>

#include "kit/rx/result_codes.h"
#include "kit/rx/rx_object.h"

class QvDbStub;
class QvGeExtents3d;
class QvGiDrawableTraits;
class QvGiWorldDraw;
class QvGiViewportDraw;
class QvGsNode;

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
  // The id (its stub) of the database object this drawable is; null for others. The drawing
  // interfaces sit below the database, so the id travels as its stub pointer.
  virtual QvDbStub* drawableId() const = 0;
  // The graphics system's cache node kept for this drawable (null when none).
  virtual void setGraphicsCache(QvGsNode* node) = 0;
  virtual QvGsNode* graphicsCache() const = 0;
  // Drawing flags; none by default.
  virtual std::uint32_t drawFlags() const { return 0; }
  // Sets the traits before drawing; answers the draw flags (kQvGiDraw...).
  virtual std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const = 0;
  // Draws what does not depend on the viewport; true when nothing is left for drawViewport.
  virtual bool drawWorld(QvGiWorldDraw* draw) const = 0;
  // Draws what depends on the viewport.
  virtual void drawViewport(QvGiViewportDraw* draw) const = 0;

  // The three drawing steps, through the overrule chain of the drawable's class while
  // overruling is on, else straight to the drawable.
  static std::uint32_t dispatchSetDrawTraits(const QvGiDrawable& drawable, QvGiDrawableTraits* traits);
  static bool dispatchDrawWorld(const QvGiDrawable& drawable, QvGiWorldDraw* draw);
  static void dispatchDrawViewport(const QvGiDrawable& drawable, QvGiViewportDraw* draw);
  // The box of what the drawable draws, in world coordinates. One that cannot tell answers 35
  // (invalid extents) and leaves the box as it was.
  virtual QvResultCode drawableExtents(QvGeExtents3d& extents) const;
  // A query the vectorizer may ask; 0 by default.
  virtual std::uint32_t auxiliaryQuery() const { return 0; }
};

// Draw flags a drawable's setDrawTraits answers.
inline constexpr std::uint32_t kQvGiDrawEntity = 0x1;
inline constexpr std::uint32_t kQvGiDrawVisibleOnOffLayer = 0x2;
inline constexpr std::uint32_t kQvGiDrawPassesByBlock = 0x4;
inline constexpr std::uint32_t kQvGiDrawInvisible = 0x10;
inline constexpr std::uint32_t kQvGiDrawDimension = 0x80;
inline constexpr std::uint32_t kQvGiDrawBaseLayer = 0x200;  // material: the by-block one
inline constexpr std::uint32_t kQvGiDrawFrozen = 0x400;     // material: the by-layer one
inline constexpr std::uint32_t kQvGiDrawOff = 0x800;
inline constexpr std::uint32_t kQvGiDrawPlotted = 0x1000;

