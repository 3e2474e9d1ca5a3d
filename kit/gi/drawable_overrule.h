// Drawable overrules: overrules (kit/rx/overrule.h) of a drawable class that take over its
// three drawing steps. Each overrule's default passes the call on to the next overrule of the
// chain, and the last one to the drawable itself.
#pragma once

#include <cstdint>

#include "kit/rx/overrule.h"

class QvGiDrawable;
class QvGiDrawableTraits;
class QvGiViewportDraw;
class QvGiWorldDraw;

class QvGiDrawableOverrule : public QvRxOverrule {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual std::uint32_t setDrawTraits(const QvGiDrawable& drawable, QvGiDrawableTraits* traits);
  virtual bool drawWorld(const QvGiDrawable& drawable, QvGiWorldDraw* draw);
  virtual void drawViewport(const QvGiDrawable& drawable, QvGiViewportDraw* draw);

  // The chain link, set when the chain is read.
  void linkNext(QvGiDrawableOverrule* next) { next_ = next; }

 private:
  QvGiDrawableOverrule* next_ = nullptr;
};

// The process-wide overruling switch (the run time's).
inline void qvGiSetOverruling(bool on) { qvRxSetOverruling(on); }
inline bool qvGiIsOverruling() { return qvRxIsOverruling(); }

// Adds overrule at the end of the drawable overrule chain of cls (a registered descriptor);
// the chain holds a reference. Removing one that is not in the chain does nothing.
void qvGiAddDrawableOverrule(QvRxClass* cls, QvGiDrawableOverrule* overrule);
void qvGiRemoveDrawableOverrule(QvRxClass* cls, QvGiDrawableOverrule* overrule);

// The first overrule to ask for drawable, its chain links set; null while overruling is off or
// the drawable's class has none.
QvGiDrawableOverrule* qvGiFirstDrawableOverrule(const QvGiDrawable& drawable);
