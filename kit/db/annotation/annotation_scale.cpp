/*
 * Answers a scale's name, units and ratio either from a scale object in the drawing or from values
 * held in the context. The getters go through openScale on each call and fall back to the stored
 * fields when it returns null. The setters write only the stored fields, so a bound context goes
 * on answering the scale object's values after a successful set.
 */
#include "kit/db/annotation/annotation_scale.h"

#include <cmath>

#include "kit/db/annotation/scale.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/rx/common_messages.h"

QV_RX_DEFINE_MEMBERS(QvDbAnnotationScale, QvDbObjectContext, QvDbAnnotationScale::constructInstance)
QV_RX_DEFINE_MEMBERS(QvDbAnnotationScaleView, QvDbAnnotationScale, QvDbAnnotationScaleView::constructInstance)

namespace {

// Drawing units of exactly 1e-10 still count as zero in scale(); 2e-10 is divided by.
constexpr double kUnitTolerance = 1e-10;

// The bound scale object open for read; null while the context is unbound.
QvDbScalePtr openScale(QvDbObjectId id) {
  if (!id.hasObject()) return QvDbScalePtr();
  const QvDbObjectPtr opened = id.safeOpenObject(kQvDbForRead);
  return QvDbScalePtr(QvDbScale::castOrThrow(opened.get()));
}

}  // namespace

QvRxObject* QvDbAnnotationScale::constructInstance() {
  return QvRxObjectImpl<QvDbAnnotationScale>::createObject().detach();
}

QvRxObject* QvDbAnnotationScaleView::constructInstance() {
  return QvRxObjectImpl<QvDbAnnotationScaleView>::createObject().detach();
}

// Copying from another context takes its binding and its stored fields, not the live values of its
// scale object. Copying from a scale object takes the values and leaves this context unbound.
void QvDbAnnotationScale::assignFrom(const QvRxObject* other) {
  if (other == nullptr) return;
  if (qvIsKindOf(other, QvDbAnnotationScale::staticClass())) {
    const auto& source = static_cast<const QvDbAnnotationScale&>(*other);
    name_ = source.name_;
    paperUnits_ = source.paperUnits_;
    drawingUnits_ = source.drawingUnits_;
    unitScale_ = source.unitScale_;
    flag70_ = source.flag70_;
    scaleId_ = source.scaleId_;
    return;
  }
  // An exact class match: an object of a class derived from QvDbScale, or of an unrelated one,
  // leaves this context unchanged.
  if (other->runtimeClass() != QvDbScale::staticClass()) return;
  const QvDbScaleImpl& scale = *static_cast<const QvDbScale&>(*other).scaleImpl();
  name_ = scale.name;
  paperUnits_ = scale.paperUnits;
  drawingUnits_ = scale.drawingUnits;
  unitScale_ = scale.unitScale;
  flag70_ = scale.flag70;
  // Without this, a context bound earlier would go on answering its old scale object and hide the
  // values just copied.
  scaleId_ = QvDbObjectId();
}

QvString QvDbAnnotationScale::getName() const {
  const QvDbScalePtr scale = openScale(scaleId_);
  return scale ? scale->scaleName() : name_;
}

QvResultCode QvDbAnnotationScale::setName(const QvString& name) {
  name_ = name;
  return eQvOk;
}

// QvDbScaleCollectionBase::contextById turns this value back into an object id.
std::uintptr_t QvDbAnnotationScale::uniqueIdentifier() const {
  return reinterpret_cast<std::uintptr_t>(scaleId_.stub());
}

QvString QvDbAnnotationScale::collectionName() const { return QvString(kQvAnnotationScalesCollection); }
QvString QvDbAnnotationScaleView::collectionName() const { return QvString(kQvAnnotationScaleViewsCollection); }

double QvDbAnnotationScale::paperUnits() const {
  const QvDbScalePtr scale = openScale(scaleId_);
  return scale ? scale->paperUnits() : paperUnits_;
}

double QvDbAnnotationScale::drawingUnits() const {
  const QvDbScalePtr scale = openScale(scaleId_);
  return scale ? scale->drawingUnits() : drawingUnits_;
}

QvResultCode QvDbAnnotationScale::setPaperUnits(double value) {
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (!(value > 0.0)) return eQvInvalidInput;
  paperUnits_ = value;
  return eQvOk;
}

QvResultCode QvDbAnnotationScale::setDrawingUnits(double value) {
  if (!(value > 0.0)) return eQvInvalidInput;
  drawingUnits_ = value;
  return eQvOk;
}

QvResultCode QvDbAnnotationScale::scale(double& out) const {
  if (const QvDbScalePtr scale = openScale(scaleId_)) {
    out = scale->scale();
    return eQvOk;
  }
  // Still needed behind the setter's check: 1e-11 passes that one, and assignFrom copies a scale
  // object's units unchecked. With paper units 1 and drawing units 50 the result is 0.02.
  if (std::fabs(drawingUnits_) <= kUnitTolerance) return eQvArithmeticOverflow;
  out = paperUnits_ / drawingUnits_;
  return eQvOk;
}

bool QvDbAnnotationScale::flag70() const { return flag70_; }

// Compares ids without opening anything, so a null id matches an unbound context.
bool QvDbAnnotationScale::matchesScaleId(QvDbObjectId id) const { return id == scaleId_; }
