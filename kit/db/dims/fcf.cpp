#include "kit/db/dims/fcf.h"

#include <functional>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/header/dim_override_list.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/eval_watcher.h"
#include "kit/db/core/database/conversion_meter.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/dims/dimension.h"
#include "kit/db/dims/leader_frame_scale_data.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/version_explode.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/text/mtext_code_pages.h"
#include "kit/ge/transform3d.h"
#include "kit/db/dims/dim_style_vars.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/rx/static_rx_object.h"

QV_RX_DEFINE_MEMBERS(QvDbFcf, QvDbEntity, QvDbFcf::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbFcf, QvDbFcfImpl)

void QvDbFcf::substituteForSave(QvDbObjectPtr& replacement, QvDbObjectId& replacementId, int version) const {
  QvDbEntity::substituteForSave(replacement, replacementId, version);
  if (QvDbEntityPtr pieces = qvR12SaveSubstitute(*this, version)) replacement = QvDbObjectPtr(pieces.get());
}

namespace {

using Impl = QvDbFcfImpl;
using Context = QvFieldContext<Impl>;
using Type = QvFieldType;

constexpr int kNormalPrecision = 16;
constexpr QvFieldVersions kUpToR14{.upTo = kQvDwgVersionR14};
const char16_t kFcfMarker[] = u"AcDbFcf";
constexpr QvGeVector3d kUnitX{1.0, 0.0, 0.0};
constexpr QvGeVector3d kUnitZ{0.0, 0.0, 1.0};

// The text a file filer of a version before 2007 holds: narrowed for the fonts of the style's
// text style.
QvString fileText(const Impl& impl, const QvDbFiler* filer) {
  QvDbDatabase* database = impl.database();
  if (filer->filerKind() != kQvFileFiler || filer->dwgVersion() >= kQvDwgVersionR2007 || database == nullptr ||
      impl.text.isEmpty())
    return impl.text;
  auto style = QvSmartPtr<QvDbDimStyleTableRecord>::cast(impl.dimStyleId.openObject(kQvDbForRead).get());
  const QvDbObjectId textStyle = style.isNull() ? QvDbObjectId() : style->valueDIMTXSTY();
  return QvString(qvMTextToAnsiByFont(impl.text, database, textStyle));
}
void writeTextDwg(Impl& impl, QvDbDwgFiler* filer) { filer->writeString(fileText(impl, filer)); }
void writeTextDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeString(group, fileText(context.impl, filer));
}

// DXF names the dimension style; a name is looked up in the record's database (122, thrown,
// without one).
void writeStyleName(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeName(group, qvRecordNameOfId(context.impl.dimStyleId));
}
bool readStyleName(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.dimStyleId = qvDimStyleIdOfGroup(filer, context.impl.database());
  return true;
}

// R13 and R14 records lead with a 16-bit 0, a value of their own and a real 0.
QvFieldValue zero(Impl&) { return {}; }
void dropValue(Context&, QvFieldValue, const QvDbFiler*) {}

// DXF order; DWG order by place.
QV_FIELD_ROWS_BEGIN(QvDbFcfImpl)
    {QV_MEMBER(dimStyleId), .type = Type::kId, .dxf = 3, .dwg = kQvDwgPlain, .dwgPlace = 8, .dump = 2,
     .hand = {.writeDxf = writeStyleName, .readDxf = readStyleName}},
    {QV_MEMBER(location), .type = Type::kPoint3d, .dxf = 10, .dwg = kQvDwgPlain, .dwgPlace = 4, .dump = 3},
    {QV_MEMBER(text), .type = Type::kText, .dxf = 1, .dwg = kQvDwgPlain, .dwgPlace = 7, .dump = 1,
     .hand = {.writeDwg = writeTextDwg, .writeDxf = writeTextDxf}},
    {QV_MEMBER(normal), .type = Type::kNormal, .dxf = 210, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .digits = kNormalPrecision, .dwg = kQvDwgPlain, .dwgPlace = 6, .byDefault = QvFieldValue::of(kUnitZ)},
    {QV_MEMBER(direction), .type = Type::kVector3d, .dxf = 11, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .digits = kNormalPrecision, .dwg = kQvDwgPlain, .dwgPlace = 5, .dump = 4,
     .byDefault = QvFieldValue::of(kUnitX)},
    {.member = "legacyZero", .get = zero, .set = dropValue, .type = Type::kInt16, .dwg = kQvDwgPlain,
     .dwgVersions = kUpToR14, .dwgPlace = 1},
    {QV_MEMBER(legacyValue), .type = Type::kReal, .dwg = kQvDwgPlain, .dwgVersions = kUpToR14, .dwgPlace = 2},
    {.member = "legacyReal", .get = zero, .set = dropValue, .type = Type::kReal, .dwg = kQvDwgPlain,
     .dwgVersions = kUpToR14, .dwgPlace = 3},
QV_FIELD_ROWS_END(kFcfFields)

// A DXF reading lays the frame out anew.
// A reading lays the frame out again.
void startRead(Context& context) { context.impl.invalidateLayout(true); }

// A filing that follows references notes the text style an override names as a reference of
// the record.
QvResultCode noteTextStyleOverride(const Context& context, QvDbDwgFiler* filer) {
  if (!filer->followsReferences()) return eQvOk;
  const QvDbObject& frame = *context.record;
  QvResBufPtr item;
  try {
    item = qvFindDimOverride(frame, QvDimVarGroup::DIMTXSTY);
  } catch (const QvError& error) {
    if (error.code() != eQvBadDxfSequence) throw;  // a damaged list: the audit reports it
  }
  if (item.isNull()) return eQvOk;
  try {
    filer->noteReference(item->getObjectId(frame.database()), kQvHardPointerRef);
  } catch (const QvError_InvalidResBuf&) {
  }
  return eQvOk;
}

const QvRowFiling<Impl> kFcfFiling{.rows = kFcfFields,
                                   .marker = kFcfMarker,
                                   .noDxfUpTo = kQvDwgVersionR12,
                                   .startDwg = startRead,
                                   .startDxf = startRead,
                                   .afterWriteDwg = noteTextStyleOverride};

}  // namespace

const QvFieldRows<QvDbFcfImpl>& qvFcfFields() { return kFcfFields; }

namespace {

// The frame's data of the drawing's current annotation scale (its default entry when it keeps
// none for that scale), read into values; null when it keeps no annotation-scale data. 63 for
// data of another kind.
QvDbObjectContextDataPtr currentData(const QvDbFcf& frame, QvLeaderFrameScaleValues& values) {
  if (frame.fcfImpl()->builtContextDataManager() == nullptr) return {};
  QvDbObjectContextDataPtr data = frame.fcfImpl()->currentContextData(&frame);
  if (!data) return {};
  const auto reader = QvSmartPtr<QvDbLeaderFrameScaleDataPE>::cast(&frame);
  if (!reader || !reader->read(data.get(), values)) qvRaise(eQvNotThatKindOfClass);
  return data;
}

// Stores values into data (the current data of currentData).
void storeData(QvDbFcf& frame, const QvDbObjectContextDataPtr& data, const QvLeaderFrameScaleValues& values) {
  const auto writer = QvSmartPtr<QvDbLeaderFrameScaleDataPE>::cast(&frame);
  if (!writer || !writer->write(data.get(), values)) qvRaise(eQvNotThatKindOfClass);
}

// A placement change: into the current data, whose scale's layout is emptied, and into the
// frame's own values too when that data is the default one (or there is none; then every
// layout goes).
void changePlacement(QvDbFcf& frame, const std::function<void(QvGePoint3d&, QvGeVector3d&)>& change) {
  Impl& impl = *frame.fcfImpl();
  QvLeaderFrameScaleValues values;
  const QvDbObjectContextDataPtr data = currentData(frame, values);
  if (data) {
    change(values.location, values.direction);
    storeData(frame, data, values);
  }
  if (!data || values.defaultEntry) {
    change(impl.location, impl.direction);
    impl.invalidateLayout(true);
  } else {
    impl.invalidateLayout(false, values.hasScaleFactor ? values.scaleFactor : 1.0);
  }
}

QvDbObjectPtr openStyleForWrite(QvDbObjectId id) {
  if (id.isNull()) return {};
  QvDbObjectPtr opened = id.openObject(kQvDbForWrite);
  if (!QvSmartPtr<QvDbDimStyleTableRecord>::cast(opened.get())) return {};
  return opened;
}

}  // namespace

void QvDbFcfImpl::takeContextData(QvDbObject* object, const QvDbObject* contextData, int flag) {
  QvDimStyleRef<QvDbEntityImpl>::takeContextData(object, contextData, flag);
  const auto reader = QvSmartPtr<QvDbLeaderFrameScaleDataPE>::cast(object);
  QvLeaderFrameScaleValues values;
  if (!reader || !reader->read(contextData, values) || values.kind != QvLeaderFrameScaleValues::kFrame)
    qvRaise(eQvNotThatKindOfClass);
  invalidateLayout(true);
  location = values.location;
  direction = values.direction;
}

void QvDbFcf::setText(const QvString& text) {
  requireWriteAccess();
  fcfImpl()->invalidateLayout(true);
  fcfImpl()->text = text;
}
QV_ROW_GETTER(QvDbFcf, Impl, fcfImpl, text, text)
void QvDbFcf::setLocation(const QvGePoint3d& point) {
  requireWriteAccess();
  changePlacement(*this, [&](QvGePoint3d& location, QvGeVector3d&) { location = point; });
}
QvGePoint3d QvDbFcf::location() const {
  requireReadAccess();
  QvLeaderFrameScaleValues values;
  return currentData(*this, values) && !values.defaultEntry ? values.location : fcfImpl()->location;
}
// The normal is the frame's own at every scale.
void QvDbFcf::setNormalAndDirection(const QvGeVector3d& normal, const QvGeVector3d& direction) {
  requireWriteAccess();
  changePlacement(*this, [&](QvGePoint3d&, QvGeVector3d& stored) { stored = direction; });
  fcfImpl()->normal = normal;
}
QV_ROW_GETTER(QvDbFcf, Impl, fcfImpl, normal, normal)
QvGeVector3d QvDbFcf::direction() const {
  requireReadAccess();
  QvLeaderFrameScaleValues values;
  return currentData(*this, values) && !values.defaultEntry ? values.direction : fcfImpl()->direction;
}
void QvDbFcf::assignDimStyleId(const QvDbObjectId& id) {
  Impl& impl = *fcfImpl();
  if (id == impl.dimStyleId) return;
  requireWriteAccess();
  // A frame that has been closed once watches its style: the watch moves with the style.
  if (!isFlag5() && !objectId().isNull()) {
    if (const QvDbObjectPtr old = openStyleForWrite(impl.dimStyleId)) old->removePersistentReactor(objectId());
    if (const QvDbObjectPtr added = openStyleForWrite(id)) added->addPersistentReactor(objectId());
  }
  impl.invalidateLayout(true);
  impl.dimStyleId = id;
}
QV_ROW_GETTER(QvDbFcf, Impl, fcfImpl, dimStyleId, dimStyleId)

void QvDbFcf::applySubclassDefaults(QvDbDatabase* database, bool passOn) {
  QvDbEntity::applySubclassDefaults(database, passOn);
  if (database != nullptr) assignDimStyleId(database->valueDIMSTYLE());
}

void QvDbFcf::onClose() {
  QvDbDatabase* owner = database();
  if (isFlag5() && owner != nullptr && !owner->isReadingFile() && isWriteEnabled())
    if (const QvDbObjectPtr style = openStyleForWrite(fcfImpl()->dimStyleId))
      if (!style->hasPersistentReactor(objectId())) style->addPersistentReactor(objectId());
  QvDbEntity::onClose();
  if (isModifiedFlag3()) fcfImpl()->invalidateLayout(true);
}

void QvDbFcf::modifyNotice(const QvDbObject* object) {
  requireNotifyAccess();
  QvDbDatabase* owner = database();
  if (object == nullptr || owner == nullptr || object->objectId() != fcfImpl()->dimStyleId) return;
  if (owner->isReadingFile() || qvIsDatabaseConverting(owner) || object->isUndoing()) return;
  const auto style = QvSmartPtr<QvDbDimStyleTableRecord>::cast(const_cast<QvDbObject*>(object));
  if (!style || !style->dimStyleImpl()->modified) return;
  qvScheduleRecompute(this, object);
}

QvResultCode QvDbFcf::applyTransform(const QvGeTransform3d& matrix) {
  if (!matrix.isUniformScaledOrthogonal()) return eQvCannotScaleNonUniformly;
  requireWriteAccess();
  QvDbFcfImpl& impl = *fcfImpl();
  impl.invalidateLayout(true);
  impl.location.applyTransform(matrix);
  impl.direction.applyTransform(matrix);
  impl.direction = impl.direction.unitCopy();
  impl.normal.applyTransform(matrix);
  impl.normal = impl.normal.unitCopy();
  const double scale = matrix.largestAxisScale();
  qvOverrideDIMGAP(*this, qvEffectiveDIMGAP(impl.dimStyleId, *this) * scale);
  qvOverrideDIMTXT(*this, qvEffectiveDIMTXT(impl.dimStyleId, *this) * scale);
  // Every annotation scale's place moves too (its direction is not made unit).
  qvChangeScalesData(*this, [&](QvLeaderFrameScaleValues& values) {
    values.location.applyTransform(matrix);
    values.direction.applyTransform(matrix);
  });
  transformXData(matrix);
  return eQvOk;
}

QV_ROW_FILING(QvDbFcf, QvDbEntity, fcfImpl, kFcfFiling)

namespace {

// The frame's watcher: a change of its dimension style opens it for change, so that its close
// lays it out again.
class QvDbFcfWatcherPE : public QvDbEvalWatcherPE {
 public:
  void markForRecompute(QvDbObject* watching, const QvDbObject*) override {
    if (!qvIsKindOf(watching, QvDbFcf::staticClass())) qvRaise(eQvNotThatKindOfClass);
    watching->requireWriteAccess();
  }
};

QvStaticRxObject<QvDbFcfWatcherPE>& frameWatcher() { return qvStaticRxObject<QvDbFcfWatcherPE>(); }

}  // namespace

void qvAttachFcfWatcher() {
  QvDbFcf::staticClass()->attachProtocolExtension(QvDbEvalWatcherPE::staticClass(), &frameWatcher());
}

void qvDetachFcfWatcher() { QvDbFcf::staticClass()->detachProtocolExtension(QvDbEvalWatcherPE::staticClass()); }
