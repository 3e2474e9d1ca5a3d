/*
 * Holds a layer's values in an impl and exposes them through a public record whose accessors check
 * read or write access before forwarding. The linetype and material are resolved lazily: a null id
 * is filled from the database's default on reading and then kept. The draw traits are gathered
 * through the same public getters, so these defaults and the "Defpoints" plotting rule reach
 * drawing too. Renaming and erasing both rely on one test for layer "0". The description has no
 * field; it is kept in the record's extended data.
 */
#include "kit/db/symtab/layer_table_record.h"


#include "kit/db/core/database/database.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/symtab/standard_record_ids.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/gi/drawable.h"
#include "kit/gi/layer_traits.h"

QV_RX_DEFINE_MEMBERS(QvDbLayerTableRecord, QvDbSymbolTableRecord,
                     QvDbLayerTableRecord::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbLayerTableRecord, QvDbLayerTableRecordImpl)

namespace {

const char16_t kLayerStandardApp[] = u"AcAecLayerStandard";

// The nth (from 0) text item of chain, appended empty (with those before it) when missing.
QvResBuf* textItem(QvResBuf* chain, int nth) {
  // The chain must not be null, since last starts there and new items are linked to it.
  QvResBuf* last = chain;
  for (QvResBuf* item = chain; item != nullptr; item = item->next().get()) {
    last = item;
    // The count goes down on text items only, because the type test comes first; other items are
    // passed over.
    if (item->typeCode() == kQvXDataText && nth-- == 0) return item;
  }
  // With nth 1 and a chain of an application name alone, nth is still 1 here, so two texts are
  // added and the second is returned. With one text present nth has dropped to 0 and one is added.
  for (; nth >= 0; --nth) last = last->setNext(QvResBuf::create(kQvXDataText).get());
  return last;
}

}  // namespace

// Reading may write linetypeId_, so the method is not const. Without a database nothing is stored,
// and a later call tries again once there is one.
QvDbObjectId QvDbLayerTableRecordImpl::linetypeId() {
  if (linetypeId_.isNull() && database() != nullptr) linetypeId_ = qvContinuousLinetypeIdOf(database());
  return linetypeId_;
}

QvDbObjectId QvDbLayerTableRecordImpl::materialId() {
  if (materialId_.isNull() && database() != nullptr) materialId_ = database()->globalMaterialId();
  return materialId_;
}

QvString QvDbLayerTableRecordImpl::linetypeName() { return qvRecordNameOfId(linetypeId()); }

// Index 7 on a layer that is off gives -7 with signOff and 7 without it.
std::int16_t QvDbLayerTableRecordImpl::signedColorIndex(bool signOff) const {
  const auto index = std::int16_t(color.colorIndex());
  return signOff && off ? std::int16_t(-index) : index;
}

// The plottable field itself is left alone, so a layer renamed away from "Defpoints" plots again
// as its field says.
bool QvDbLayerTableRecordImpl::plotsOut() const {
  return plottable && !qvSameIgnoringCase(name(), u"Defpoints");
}

// A record without an object id does not count, so a new record can be named "0" and renamed
// freely until it is resident.
bool QvDbLayerTableRecordImpl::isLayerZero() const {
  return database() != nullptr && !objectId().isNull() && name() == qvDbNameLayerZero;
}

void QvDbLayerTableRecordImpl::setName(const QvString& name) {
  // The test looks at the current name, so it must run before the base stores the new one. Setting
  // "0" to "0" again passes.
  if (isLayerZero() && name != qvDbNameLayerZero) qvRaise(eQvInvalidInput);
  QvPlotStyleRef<QvDbSymbolTableRecordImpl>::setName(name);
}

bool QvDbLayerTableRecord::isFrozen() const {
  requireReadAccess();
  return (layerImpl()->flags() & QvDbLayerTableRecordImpl::kFrozen) != 0;
}
void QvDbLayerTableRecord::setIsFrozen(bool frozen) {
  requireWriteAccess();
  layerImpl()->setFlag(QvDbLayerTableRecordImpl::kFrozen, frozen);
}
bool QvDbLayerTableRecord::isOff() const {
  requireReadAccess();
  return layerImpl()->off;
}
void QvDbLayerTableRecord::setIsOff(bool off) {
  requireWriteAccess();
  layerImpl()->off = off;
}
bool QvDbLayerTableRecord::isLocked() const {
  requireReadAccess();
  return (layerImpl()->flags() & QvDbLayerTableRecordImpl::kLocked) != 0;
}
void QvDbLayerTableRecord::setIsLocked(bool locked) {
  requireWriteAccess();
  layerImpl()->setFlag(QvDbLayerTableRecordImpl::kLocked, locked);
}
bool QvDbLayerTableRecord::isFrozenInNewViewports() const {
  requireReadAccess();
  return (layerImpl()->flags() & QvDbLayerTableRecordImpl::kFrozenInNewViewports) != 0;
}
void QvDbLayerTableRecord::setIsFrozenInNewViewports(bool frozen) {
  requireWriteAccess();
  layerImpl()->setFlag(QvDbLayerTableRecordImpl::kFrozenInNewViewports, frozen);
}
bool QvDbLayerTableRecord::isHidden() const {
  requireReadAccess();
  const QvString& name = layerImpl()->name();
  // The emptiness test comes first so that the first character is read only when there is one.
  return !name.isEmpty() && name.c_str()[0] == u'*';
}
bool QvDbLayerTableRecord::isInUse() const {
  requireReadAccess();
  return layerImpl()->inUse;
}
QvCmColor QvDbLayerTableRecord::color() const {
  requireReadAccess();
  return layerImpl()->color;
}
void QvDbLayerTableRecord::setColor(const QvCmColor& color) {
  requireWriteAccess();
  layerImpl()->color = color;
}
std::uint16_t QvDbLayerTableRecord::colorIndex() const {
  requireReadAccess();
  return layerImpl()->color.colorIndex();
}
// Read access is enough although the call may store the default linetype in the impl; for that
// reason the method is not const.
QvDbObjectId QvDbLayerTableRecord::linetypeObjectId() {
  requireReadAccess();
  return layerImpl()->linetypeId();
}
void QvDbLayerTableRecord::setLinetypeObjectId(QvDbObjectId id) {
  requireWriteAccess();
  layerImpl()->storeLinetypeId(id);
}
std::int16_t QvDbLayerTableRecord::lineWeight() const {
  requireReadAccess();
  return layerImpl()->lineWeight;
}
void QvDbLayerTableRecord::setLineWeight(std::int16_t lineWeight) {
  requireWriteAccess();
  layerImpl()->lineWeight = lineWeight;
}
QvDbObjectId QvDbLayerTableRecord::materialId() {
  requireReadAccess();
  return layerImpl()->materialId();
}
void QvDbLayerTableRecord::setMaterialId(QvDbObjectId id) {
  requireWriteAccess();
  layerImpl()->storeMaterialId(id);
}
bool QvDbLayerTableRecord::isPlottable() const {
  requireReadAccess();
  return layerImpl()->plotsOut();
}
void QvDbLayerTableRecord::setIsPlottable(bool plottable) {
  requireWriteAccess();
  layerImpl()->plottable = plottable;
}
QvDbObjectId QvDbLayerTableRecord::plotStyleNameId() const {
  requireReadAccess();
  return layerImpl()->plotStyleNameId;
}
void QvDbLayerTableRecord::setPlotStyleNameId(QvDbObjectId id) {
  requireWriteAccess();
  layerImpl()->plotStyleNameId = id;
}

std::uint32_t QvDbLayerTableRecord::setDrawTraits(QvGiDrawableTraits* traits) const {
  requireReadAccess();
  const QvDbLayerTableRecordImpl& layer = *layerImpl();
  std::uint32_t flags = 0;
  if (layer.isLayerZero()) flags |= kQvGiDrawBaseLayer;
  if (isFrozen()) flags |= kQvGiDrawFrozen;
  if (isOff()) flags |= kQvGiDrawOff;
  if (isPlottable()) flags |= kQvGiDrawPlotted;
  auto taker = QvSmartPtr<QvGiLayerTraits>::cast(traits);
  // A taker that is not a layer traits object gets the flags alone.
  if (taker.isNull()) return flags;
  // The linetype and material getters are not const, as they may store a default; the cast lets
  // this const method use them.
  QvDbLayerTableRecord& self = const_cast<QvDbLayerTableRecord&>(*this);
  taker->setColor(color().entityColor());
  taker->setLinetype(self.linetypeObjectId().stub());
  taker->setLineweight(lineWeight());
  taker->setPlotStyleName(kQvGiPlotStyleByName, plotStyleNameId().stub());
  taker->setMaterial(self.materialId().stub());
  return flags;
}

QvResultCode QvDbLayerTableRecord::checkErase(bool erasing) const {
  QvDbDatabase* db = database();
  // Only erasing is guarded here; a call with erasing false, or for a record without a database,
  // goes straight to the base.
  if (erasing && db != nullptr) {
    if (layerImpl()->isLayerZero() || objectId() == db->valueCLAYER()) return eQvCannotBeErased;
  }
  return QvDbSymbolTableRecord::checkErase(erasing);
}

void QvDbLayerTableRecord::setDescription(const QvString& description) {
  QvResBufPtr chain = xData(QvString(kLayerStandardApp));
  if (chain.isNull()) {
    // Clearing a description that was never set must not create data or register the application.
    if (description.isEmpty()) return;
    QvDbDatabase* db = database();
    if (db == nullptr) qvRaise(eQvNoDatabase);
    // Extended data belongs to a registered application, so the name is registered before data
    // under it is stored.
    db->registerApplication(QvString(kLayerStandardApp));
    chain = QvResBuf::create(kQvXDataAppName);
    chain->setString(QvString(kLayerStandardApp));
  }
  // Index 1 keeps the first text as it is, or adds it empty on a new chain. An empty description
  // blanks the second text but leaves the data in place.
  textItem(chain.get(), 1)->setString(description);
  setXData(chain.get());
}
