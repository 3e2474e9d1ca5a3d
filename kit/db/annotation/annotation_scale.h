// The context through which the kit speaks about one annotation scale. A context is bound to
// a scale object of the drawing's scale list (it then answers that object's name and units) or
// unbound (null scale id: it answers the values it holds itself); new contexts are unbound.
// Binding is never cached: erasing the scale object unbinds the context at once.
#pragma once

#include <cstdint>

#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/object/object_context_manager.h"

class QvDbAnnotationScale : public QvDbObjectContext {
  QV_RX_DECLARE_MEMBERS(QvDbAnnotationScale)

  static QvRxObject* constructInstance();

  void assignFrom(const QvRxObject* other) override;

  // Bound: the scale object's name (63 when the id holds another class, the open's code when
  // it does not open); unbound: the stored name.
  QvString getName() const override;
  // Stores the name in the context itself, never in the scale object; 0.
  QvResultCode setName(const QvString& name) override;
  // The value of the stored scale id (0 for none), live or not.
  std::uintptr_t uniqueIdentifier() const override;
  QvString collectionName() const override;

  // Bound: the scale object's values; unbound: the stored ones.
  virtual double paperUnits() const;
  // 5 (stored value kept) unless value > 0; stores it in the context only.
  virtual QvResultCode setPaperUnits(double value);
  virtual double drawingUnits() const;
  virtual QvResultCode setDrawingUnits(double value);
  // Paper units over drawing units. Bound: the scale object's ratio (0.0 for drawing units
  // within 1e-10 of zero); unbound with such drawing units: 308, out not written.
  QvResultCode scale(double& out) const override;
  virtual bool flag70() const;
  virtual bool matchesScaleId(QvDbObjectId id) const;

  // The bound scale object's id (null: unbound). Binding is the makers' business: the
  // collections, the default scale list and the context data.
  QvDbObjectId scaleId() const { return scaleId_; }
  void bindScale(QvDbObjectId id) { scaleId_ = id; }

 private:
  QvString name_;
  double paperUnits_ = 1.0;
  double drawingUnits_ = 1.0;
  bool unitScale_ = false;
  bool flag70_ = true;
  QvDbObjectId scaleId_;
};
using QvDbAnnotationScalePtr = QvSmartPtr<QvDbAnnotationScale>;

// A context of the annotation-scale view collection: an annotation scale in all but its class
// and collection name.
class QvDbAnnotationScaleView : public QvDbAnnotationScale {
  QV_RX_DECLARE_MEMBERS(QvDbAnnotationScaleView)

  static QvRxObject* constructInstance();
  QvString collectionName() const override;
};
