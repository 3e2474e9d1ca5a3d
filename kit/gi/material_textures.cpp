/*
 * Creates, compares and copies the material textures behind their common base interface.
 * Comparison takes a base reference, so each override first casts it to its own class and answers
 * false when the cast fails. Wood and marble copy through their copy constructor, while the image
 * file and generic textures fill a new object with assignFrom, which throws on a source of another
 * class.
 */
#include "kit/gi/material_textures.h"

#include "kit/gi/core_class_members.h"
#include "kit/rx/error.h"

QV_GI_CORE_CLASS_MEMBERS(QvGiMaterialTexture, QvGiMaterialTexture, QvRxObject)
QV_GI_CORE_CLASS_MEMBERS(QvGiImageTexture, QvGiImageTexture, QvGiMaterialTexture)
QV_GI_CORE_CLASS_MEMBERS(QvGiImageFileTexture, QvGiImageFileTexture, QvGiImageTexture)
QV_GI_CORE_CLASS_MEMBERS(QvGiGenericTexture, QvGiGenericTexture, QvGiProceduralTexture)
QV_GI_CORE_CLASS_MEMBERS(QvGiProceduralTexture, QvGiProceduralTexture, QvGiMaterialTexture)
QV_GI_CORE_CLASS_MEMBERS(QvGiWoodTexture, QvGiWoodTexture, QvGiProceduralTexture)
QV_GI_CORE_CLASS_MEMBERS(QvGiMarbleTexture, QvGiMarbleTexture, QvGiProceduralTexture)

bool operator==(const QvGiMaterialChannelColor& a, const QvGiMaterialChannelColor& b) {
  // Factor is compared exactly, without tolerance, and colours that differ only in method are
  // unequal even when their colour words match.
  return a.method == b.method && a.factor == b.factor && a.color == b.color;
}

QvSmartPtr<QvGiWoodTexture> QvGiWoodTexture::newInstance() {
  return QvRxObjectImpl<QvGiWoodTexture>::createObject();
}

bool QvGiWoodTexture::isEqualTo(const QvGiMaterialTexture& other) const {
  const auto* wood = dynamic_cast<const QvGiWoodTexture*>(&other);
  // The null test has to stay first: && then stops before a field is read through a failed cast.
  return wood != nullptr && firstColor == wood->firstColor && secondColor == wood->secondColor &&
         noiseAmount == wood->noiseAmount && ringDensity == wood->ringDensity &&
         ringSpacing == wood->ringSpacing;
}

QvRxObjectPtr QvGiWoodTexture::duplicate() const {
  // The copy constructor carries all five fields over. A field added to the class is copied here
  // without a change, but isEqualTo has to be extended by hand.
  auto copy = QvRxObjectImpl<QvGiWoodTexture>::createObject(*this);
  return QvRxObjectPtr(copy.get());
}

QvSmartPtr<QvGiMarbleTexture> QvGiMarbleTexture::newInstance() {
  return QvRxObjectImpl<QvGiMarbleTexture>::createObject();
}

bool QvGiMarbleTexture::isEqualTo(const QvGiMaterialTexture& other) const {
  const auto* marble = dynamic_cast<const QvGiMarbleTexture*>(&other);
  return marble != nullptr && firstColor == marble->firstColor && secondColor == marble->secondColor &&
         turbulenceAmount == marble->turbulenceAmount && turbulenceScale == marble->turbulenceScale;
}

QvRxObjectPtr QvGiMarbleTexture::duplicate() const {
  auto copy = QvRxObjectImpl<QvGiMarbleTexture>::createObject(*this);
  return QvRxObjectPtr(copy.get());
}

namespace {

// other as a texture of class T; code 4 when it is none.
template <class T>
const T& sameClass(const QvRxObject* other) {
  // A null other ends in the throw too, since dynamic_cast of a null pointer gives null.
  const auto* texture = dynamic_cast<const T*>(other);
  if (texture == nullptr) throw QvError(eQvNotApplicable);
  return *texture;
}

}  // namespace

QvSmartPtr<QvGiImageFileTexture> QvGiImageFileTexture::newInstance() {
  return QvRxObjectImpl<QvGiImageFileTexture>::createObject();
}

bool QvGiImageFileTexture::isEqualTo(const QvGiMaterialTexture& other) const {
  const auto* file = dynamic_cast<const QvGiImageFileTexture*>(&other);
  return file != nullptr && file->fileName_ == fileName_;
}

void QvGiImageFileTexture::assignFrom(const QvRxObject* other) {
  setFileName(sameClass<QvGiImageFileTexture>(other).fileName());
}

QvRxObjectPtr QvGiImageFileTexture::duplicate() const {
  auto copy = newInstance();
  copy->assignFrom(this);
  return QvRxObjectPtr(copy.get());
}

QvSmartPtr<QvGiGenericTexture> QvGiGenericTexture::newInstance() {
  return QvRxObjectImpl<QvGiGenericTexture>::createObject();
}

void QvGiGenericTexture::setParameters(const QvGiVariant& parameters) {
  // A held variant is changed in place, so a pointer handed out earlier by parameters() sees the
  // new values.
  if (parameters_)
    parameters_->copyFrom(parameters);
  else
    parameters_ = qvNewGiVariantCopy(parameters);
}

QvGiVariantPtr QvGiGenericTexture::parametersCopy() const {
  return parameters_ ? qvNewGiVariantCopy(*parameters_) : QvGiVariant::newInstance();
}

bool QvGiGenericTexture::isEqualTo(const QvGiMaterialTexture& other) const {
  const auto* generic = dynamic_cast<const QvGiGenericTexture*>(&other);
  if (generic == nullptr) return false;
  // Settles a missing variant on either side before the dereference below: both missing is equal,
  // one missing is not.
  if (!parameters_ || !generic->parameters_) return !parameters_ && !generic->parameters_;
  return parameters_->isEqualTo(*generic->parameters_);
}

void QvGiGenericTexture::assignFrom(const QvRxObject* other) {
  const QvGiGenericTexture& source = sameClass<QvGiGenericTexture>(other);
  if (source.parameters_) setParameters(*source.parameters_);
}

QvRxObjectPtr QvGiGenericTexture::duplicate() const {
  auto copy = newInstance();
  copy->assignFrom(this);
  return QvRxObjectPtr(copy.get());
}
