#include "kit/db/recompute/recompute_module.h"

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/dims/arc_dimension.h"
#include "kit/db/dims/dim_style_vars.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/dims/dimension_scale_data.h"
#include "kit/db/entities/object_iterator.h"
#include "kit/db/entities/point.h"
#include "kit/db/recompute/angular_recomputor.h"
#include "kit/db/recompute/arc_length_recomputor.h"
#include "kit/db/recompute/large_radial_recomputor.h"
#include "kit/db/recompute/linear_recomputor.h"
#include "kit/db/recompute/ordinate_recomputor.h"
#include "kit/db/recompute/radial_recomputor.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/static_rx_object.h"

namespace {

template <class Recomputor>
class KindRecomputePE : public QvDbDimRecomputePEImpl {
 public:
  std::unique_ptr<QvDimRecomputor> createRecomputor() const override { return std::make_unique<Recomputor>(); }
};

// The extension of a kind, made at its first use (the module's start), not at the program's.
template <class Recomputor>
QvDbDimRecomputePEImpl* recomputePE() {
  return &qvStaticRxObject<KindRecomputePE<Recomputor>>();
}

struct Attachment {
  QvRxClass* (*cls)();
  QvDbDimRecomputePEImpl* (*extension)();
};

const Attachment kAttachments[] = {
    {&QvDbAlignedDimension::staticClass, &recomputePE<QvAlignedDimRecomputor>},
    {&QvDbRotatedDimension::staticClass, &recomputePE<QvRotatedDimRecomputor>},
    {&QvDb2LineAngularDimension::staticClass, &recomputePE<Qv2LineAngularDimRecomputor>},
    {&QvDb3PointAngularDimension::staticClass, &recomputePE<Qv3PointAngularDimRecomputor>},
    {&QvDbRadialDimension::staticClass, &recomputePE<QvRadialDimRecomputor>},
    {&QvDbDiametricDimension::staticClass, &recomputePE<QvDiametricDimRecomputor>},
    {&QvDbOrdinateDimension::staticClass, &recomputePE<QvOrdinateDimRecomputor>},
    {&QvDbArcDimension::staticClass, &recomputePE<QvArcDimRecomputor>},
    {&QvDbRadialDimensionLarge::staticClass, &recomputePE<QvRadialDimLargeRecomputor>},
};

// Override lists of older files name the arrowheads (groups 5, 6 and 7) where later ones give
// the block (342, 343, 344): a name with no block override in the list stands for its block.
void takeNamedArrowheads(const QvDbDimension& dimension, QvDimVars& vars) {
  struct Named {
    int nameGroup, idGroup;
    QvDbObjectId QvDimensionInfo::*field;
  };
  static const Named kNamed[] = {{5, QvDimVarGroup::DIMBLK, &QvDimensionInfo::dimblk},
                                 {6, QvDimVarGroup::DIMBLK1, &QvDimensionInfo::dimblk1},
                                 {7, QvDimVarGroup::DIMBLK2, &QvDimensionInfo::dimblk2}};
  for (const Named& named : kNamed) {
    const QvResBufPtr name = qvDimOverrideBeforeDamage(dimension, named.nameGroup);
    if (name.isNull() || !qvDimOverrideBeforeDamage(dimension, named.idGroup).isNull()) continue;
    vars.*named.field = qvArrowheadBlockId(name->getString(), dimension.database());
  }
}

// The effective variables of dimension, DIMSCALE 0 read as 1.
QvDimVars effectiveVars(const QvDbDimension& dimension) {
  QvDimVars vars = qvEffectiveDimVarsOf(dimension.styleId(), dimension);
  takeNamedArrowheads(dimension, vars);
  if (std::abs(vars.dimscale) <= 1e-10) vars.dimscale = 1.0;
  return vars;
}

QvSmartPtr<QvDbBlockTableRecord> newAnonymousBlock() {
  QvSmartPtr<QvDbBlockTableRecord> block = QvDbBlockTableRecord::newInstance();
  block->setRecordName(u"*D");
  return block;
}

// The dimension's own block opened for write, or a new "*D" block it now names (also in place
// of a block it shares with another dimension, or one that is erased). Outside a database the
// dimension holds a new pending block each time.
QvSmartPtr<QvDbBlockTableRecord> blockFor(QvDbDimension& dimension, QvDbDatabase* database) {
  if (database == nullptr) {
    QvSmartPtr<QvDbBlockTableRecord> pending = newAnonymousBlock();
    dimension.holdPendingBlock(QvDbObjectPtr(pending.get()));
    return pending;
  }
  const QvDbObjectId id = dimension.blockId();
  if (!id.isNull() && dimension.isOwnBlock()) {
    const QvDbObjectPtr opened = id.openObject(kQvDbForWrite);
    if (auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(opened.get())) return block;
  }
  QvSmartPtr<QvDbBlockTableRecord> block = QvDbBlockTableRecord::newInstance();
  dimension.assignBlockId(qvAddDimensionBlock(*database, *block));
  return block;
}

// The values of contextData, one of dimension's annotation scales, and the extension that
// reads and writes them; 63 when contextData is no dimension's per-scale data.
QvSmartPtr<QvDbDimensionScaleDataPE> readScale(const QvDbDimension& dimension, const QvDbObject& contextData,
                                              QvDimScaleData& scale) {
  QvSmartPtr<QvDbDimensionScaleDataPE> scales = qvDimensionScaleDataPE(&dimension);
  if (!scales || !scales->read(&contextData, scale)) qvRaise(eQvNotThatKindOfClass);
  return scales;
}

// A scale's fit variables where it keeps its own, and the size of one over its factor.
void applyScale(const QvDimScaleData& scale, QvDimVars& vars) {
  if (scale.overrides & 1) vars.dimtofl = scale.dimtofl;
  if (scale.overrides & 2) vars.dimsoxd = scale.dimsoxd;
  if (scale.overrides & 4) vars.dimatfit = scale.dimatfit;
  if (scale.overrides & 8) vars.dimtix = scale.dimtix;
  if (scale.overrides & 16) vars.dimtmove = scale.dimtmove;
  vars.dimscale = 1.0 / scale.scaleFactor;
}

// The block of a scale opened for write: its own when it opens (not erased), else a new "*D"
// block the scale now names. Outside a database the scale holds a new block each time.
QvSmartPtr<QvDbBlockTableRecord> blockForScale(QvDimScaleData& scale, QvDbDatabase* database) {
  if (database == nullptr) {
    QvSmartPtr<QvDbBlockTableRecord> held = newAnonymousBlock();
    scale.heldBlock = QvDbObjectPtr(held.get());
    return held;
  }
  if (!scale.blockId.isNull()) {
    const QvDbObjectPtr opened = scale.blockId.openObject(kQvDbForWrite);
    if (auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(opened.get())) return block;
  }
  QvSmartPtr<QvDbBlockTableRecord> block = QvDbBlockTableRecord::newInstance();
  scale.blockId = qvAddDimensionBlock(*database, *block);
  return block;
}

// The block's entities become entities: the first ones take over the identities of the old
// ones in order, the rest are appended, old ones left over are erased.
void replaceContents(QvDbBlockTableRecord& block, const QvDimEntityList& entities) {
  std::size_t next = 0;
  QvDbObjectIteratorPtr walk = block.newEntityIterator(true, true);
  std::vector<QvDbObjectPtr> leftOver;
  for (; !walk->done(); walk->step(true, true)) {
    QvDbObjectPtr old = walk->entity(kQvDbForWrite);
    if (!old) continue;
    if (next < entities.size()) {
      old->transferIdentityTo(entities[next++].get(), true, true);
    } else {
      leftOver.push_back(old);
    }
  }
  for (; next < entities.size(); ++next) block.appendEntity(entities[next].get());
  for (const QvDbObjectPtr& old : leftOver) old->erase(true);
}

// A rebuild that met what it could not honour (a unit or fraction format outside the known
// codes, a measurement of zero or not a number) names the dimension to the host once.
void reportFaults(const QvDbDimension& dimension, const QvDimRecomputor& recomputor) {
  const QvDimTextFaults& faults = recomputor.textFaults();
  if (!recomputor.degenerate && !faults.unknownUnit && !faults.unknownFraction) return;
  QvDbDatabase* database = dimension.database();
  if (database == nullptr || database->appServices() == nullptr) return;
  database->appServices()->warnCodeForObject(eQvInvalidInput, dimension.objectId().handle(),
                                             dimension.runtimeClass()->className());
}

}  // namespace

void QvDbDimRecomputePEImpl::refreshMeasurement(QvDbDimension* dimension) const {
  if (dimension == nullptr) qvRaise(eQvInvalidInput);
  const QvDimVars vars = effectiveVars(*dimension);
  const std::unique_ptr<QvDimRecomputor> recomputor = createRecomputor();
  recomputor->readFromDimension(*dimension);
  recomputor->measurement = -1.0;
  recomputor->preprocessPoints(vars);
  recomputor->computeMeasurement(vars);
  dimension->assignMeasurement(recomputor->measurement);
  recomputor->writeToDimension(*dimension);
}

void QvDbDimRecomputePEImpl::rebuildDimBlock(QvDbDimension* dimension, QvDbObject* contextData) const {
  if (dimension == nullptr) qvRaise(eQvInvalidInput);
  QvDimVars vars = effectiveVars(*dimension);
  QvDimScaleData scale;
  const QvSmartPtr<QvDbDimensionScaleDataPE> scales = contextData != nullptr ? readScale(*dimension, *contextData, scale)
                                                                             : QvSmartPtr<QvDbDimensionScaleDataPE>();
  if (scales) applyScale(scale, vars);
  const std::unique_ptr<QvDimRecomputor> recomputor = createRecomputor();
  recomputor->readFromDimension(*dimension);
  if (scales) recomputor->takeScaleData(scale);
  recomputor->measurement = -1.0;
  recomputor->preprocessPoints(vars);
  recomputor->computeMeasurement(vars);
  QvDimEntityList entities;
  recomputor->buildDimBlock(entities, vars);
  // Nothing of the dimension or its block has changed until the whole list is built. A scale
  // other than the default one keeps what it shows to itself.
  if (!scales || scale.defaultEntry) recomputor->writeToDimension(*dimension);
  if (scales) recomputor->giveScaleData(scale);
  dimension->assignMeasurement(recomputor->measurement);
  reportFaults(*dimension, *recomputor);
  // A dimension that is in no database yet (one that only took a database's defaults too)
  // holds its blocks itself.
  QvDbDatabase* database = dimension->objectId().isNull() ? nullptr : dimension->database();
  const QvDbObjectId layer = dimension->layerId();
  for (const QvSmartPtr<QvDbEntity>& entity : entities) {
    if (!layer.isNull() && !QvSmartPtr<QvDbPoint>::cast(entity.get())) entity->assignLayerId(layer);
  }
  QvSmartPtr<QvDbBlockTableRecord> block = scales ? blockForScale(scale, database) : blockFor(*dimension, database);
  replaceContents(*block, entities);
  if (scales) scales->write(contextData, scale);
  dimension->resetBlockPlacement();
}

void QvDbDimRecomputePEImpl::composeMeasurementText(QvDbDimension* dimension, QvString& text, double measurement,
                                                    const QvString& textOverride) const {
  if (dimension == nullptr) qvRaise(eQvInvalidInput);
  const QvDimVars vars = effectiveVars(*dimension);
  const std::unique_ptr<QvDimRecomputor> recomputor = createRecomputor();
  recomputor->readFromDimension(*dimension);
  recomputor->measurement = measurement;
  recomputor->textOverride = std::u16string(textOverride.c_str(), std::size_t(textOverride.length()));
  const std::u16string composed = recomputor->composeMeasurementText(vars);
  text = QvString(composed.c_str(), int(composed.size()));
}

void QvRecomputeDimBlockModule::startModule() {
  const QvRxClass* protocol = QvDbDimensionRecomputePE::staticClass();
  if (protocol == nullptr || QvDbDimension::staticClass() == nullptr) qvRaise(eQvNotInitializedYet);
  for (const Attachment& row : kAttachments) {
    QvRxClass* cls = row.cls();
    if (cls == nullptr) qvRaise(eQvNotInitializedYet);
  }
  for (const Attachment& row : kAttachments) row.cls()->attachProtocolExtension(protocol, row.extension());
}

void QvRecomputeDimBlockModule::stopModule() {
  const QvRxClass* protocol = QvDbDimensionRecomputePE::staticClass();
  if (protocol == nullptr) return;
  for (const Attachment& row : kAttachments)
    if (QvRxClass* cls = row.cls()) cls->detachProtocolExtension(protocol);
}

QvRxModule* qvRecomputeDimBlockModuleEntry(const QvString& name) {
  return new QvRxStaticModule<QvRecomputeDimBlockModule>(name);
}
