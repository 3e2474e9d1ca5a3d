// Drawable overrules: an object registered on a drawable class that takes over its three
// drawing steps while the process-wide overruling switch is on (off when the kit starts; while
// it is off the chains are never looked at). Each overrule's default passes the call on to the
// next overrule of the chain, and the last one to the drawable itself.
#pragma once

#include <cstdint>

#include "kit/rx/rx_object.h"

class QvGiDrawable;
class QvGiDrawableTraits;
class QvGiViewportDraw;
class QvGiWorldDraw;

class QvGiDrawableOverrule : public QvRxObject {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual std::uint32_t setDrawTraits(const QvGiDrawable& drawable, QvGiDrawableTraits* traits);
  virtual bool drawWorld(const QvGiDrawable& drawable, QvGiWorldDraw* draw);
  virtual void drawViewport(const QvGiDrawable& drawable, QvGiViewportDraw* draw);

 private:
  friend QvGiDrawableOverrule* qvGiFirstDrawableOverrule(const QvGiDrawable& drawable);
  QvGiDrawableOverrule* next_ = nullptr;  // the chain link, set when the chain is read
};

// The process-wide overruling switch.
void qvGiSetOverruling(bool on);
bool qvGiIsOverruling();

// Adds overrule at the end of the drawable overrule chain of cls (a registered descriptor);
// the chain holds a reference. Removing one that is not in the chain does nothing.
void qvGiAddDrawableOverrule(QvRxClass* cls, QvGiDrawableOverrule* overrule);
void qvGiRemoveDrawableOverrule(QvRxClass* cls, QvGiDrawableOverrule* overrule);

// The first overrule to ask for drawable, its chain links set; null while overruling is off or
// the drawable's class has none.
QvGiDrawableOverrule* qvGiFirstDrawableOverrule(const QvGiDrawable& drawable);
