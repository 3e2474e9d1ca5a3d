#include "kit/db/annotation/annotation_scale_data.h"

#include "kit/db/annotation/scale.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbAnnotScaleObjectContextData, "AcDbAnnotScaleObjectContextData", QvDbObjectContextData,
                           QvDbAnnotScaleObjectContextData::constructInstance, 27, 0, 0x481,
                           u"ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbAnnotScaleObjectContextData, QvDbAnnotScaleObjectContextDataImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbTextObjectContextData, "AcDbTextObjectContextData", QvDbAnnotScaleObjectContextData,
                           QvDbTextObjectContextData::constructInstance, 27, 0, 0x481,
                           u"ACDB_TEXTOBJECTCONTEXTDATA_CLASS", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbTextObjectContextData, QvDbTextObjectContextDataImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbLeaderObjectContextData, "AcDbLeaderObjectContextData", QvDbAnnotScaleObjectContextData,
                           QvDbLeaderObjectContextData::constructInstance, 27, 0, 0x481,
                           u"ACDB_LEADEROBJECTCONTEXTDATA_CLASS", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbLeaderObjectContextData, QvDbLeaderObjectContextDataImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbBlkRefObjectContextData, "AcDbBlkRefObjectContextData", QvDbAnnotScaleObjectContextData,
                           QvDbBlkRefObjectContextData::constructInstance, 27, 0, 0x481,
                           u"ACDB_BLKREFOBJECTCONTEXTDATA_CLASS", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbBlkRefObjectContextData, QvDbBlkRefObjectContextDataImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbFcfObjectContextData, "AcDbFcfObjectContextData", QvDbAnnotScaleObjectContextData,
                           QvDbFcfObjectContextData::constructInstance, 27, 0, 0x481,
                           u"ACDB_FCFOBJECTCONTEXTDATA_CLASS", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbFcfObjectContextData, QvDbFcfObjectContextDataImpl)

namespace {

const char16_t kAnnotScaleMarker[] = u"AcDbAnnotScaleObjectContextData";

// ---- the annotation-scale level: the scale id

namespace annot_scale_rows {
QV_FIELD_ROWS_BEGIN(QvDbAnnotScaleObjectContextDataImpl)
    {QV_MEMBER(scaleId), .type = QvFieldType::kId, .dxf = 340, .dwg = kQvDwgPlain, .dump = 1},
QV_FIELD_ROWS_END(kAnnotScaleFields)
}  // namespace annot_scale_rows
using annot_scale_rows::kAnnotScaleFields;

// ---- text

namespace text_rows {
QV_FIELD_ROWS_BEGIN(QvDbTextObjectContextDataImpl)
    {QV_MEMBER(horizontalMode), .type = QvFieldType::kInt16, .dxf = 70, .dwg = kQvDwgPlain, .dump = 1},
    {QV_MEMBER(rotation), .type = QvFieldType::kAngle, .dxf = 50, .dwg = kQvDwgPlain, .dump = 2},
    {QV_MEMBER(position), .type = QvFieldType::kPoint2d, .dxf = 10, .dwg = kQvDwgPlain, .dump = 3},
    {QV_MEMBER(alignmentPoint), .type = QvFieldType::kPoint2d, .dxf = 11, .dwg = kQvDwgPlain, .dump = 4},
QV_FIELD_ROWS_END(kTextDataFields)
}  // namespace text_rows
using text_rows::kTextDataFields;

// ---- leader

using LeaderImpl = QvDbLeaderObjectContextDataImpl;
using LeaderContext = QvFieldContext<LeaderImpl>;

// The vertices: a 16-bit count, then the points (DWG); the count, then a group per point
// (DXF). A count larger than what is left of the record is refused (83).
void writeVerticesDwg(LeaderImpl& impl, QvDbDwgFiler* filer) {
  filer->writeInt16(std::int16_t(impl.vertices.size()));
  for (const QvGePoint3d& vertex : impl.vertices) filer->writePoint3d(vertex);
}
void readVerticesDwg(LeaderContext& context, QvDbDwgFiler* filer) {
  const std::int16_t count = filer->readInt16();
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  context.impl.vertices.resize(std::size_t(count));
  for (QvGePoint3d& vertex : context.impl.vertices) vertex = filer->readPoint3d();
}
void writeCountDxf(const LeaderContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt16(group, std::int16_t(context.impl.vertices.size()));
}
// The count only announces the points that follow.
bool readCountDxf(LeaderContext&, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  filer->readInt16();
  return true;
}
void writeVerticesDxf(const LeaderContext& context, QvDbDxfFiler* filer, int group) {
  for (const QvGePoint3d& vertex : context.impl.vertices) filer->writePoint3d(group, vertex);
}
bool readVertexDxf(LeaderContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.vertices.push_back(filer->readPoint3d());
  return true;
}

namespace leader_rows {
QV_FIELD_ROWS_BEGIN(QvDbLeaderObjectContextDataImpl)
    {.member = "vertexCount", .dxf = 70, .dwg = kQvDwgPlain,
     .hand = {writeVerticesDwg, readVerticesDwg, writeCountDxf, readCountDxf}},
    {.member = "vertices", .dxf = 10, .dump = 1, .hand = {.writeDxf = writeVerticesDxf, .readDxf = readVertexDxf}},
    {QV_MEMBER(horizontalDirection), .type = QvFieldType::kVector3d, .dxf = 11, .dwg = kQvDwgPlain, .dump = 2},
    {QV_MEMBER(hooklineFlag), .type = QvFieldType::kBool, .dxf = 290, .dwg = kQvDwgPlain, .dump = 3},
    {QV_MEMBER(blockOffset), .type = QvFieldType::kVector3d, .dxf = 12, .dwg = kQvDwgPlain, .dump = 4},
    {QV_MEMBER(annotationOffset), .type = QvFieldType::kVector3d, .dxf = 13, .dwg = kQvDwgPlain, .dump = 5},
QV_FIELD_ROWS_END(kLeaderDataFields)
}  // namespace leader_rows
using leader_rows::kLeaderDataFields;

// ---- block reference: the same order in DWG and DXF

namespace blkref_rows {
QV_FIELD_ROWS_BEGIN(QvDbBlkRefObjectContextDataImpl)
    {QV_MEMBER(rotation), .type = QvFieldType::kAngle, .dxf = 50, .dwg = kQvDwgPlain, .dump = 1},
    {QV_MEMBER(position), .type = QvFieldType::kPoint3d, .dxf = 10, .dwg = kQvDwgPlain, .dump = 2},
    {QV_MEMBER(scale.sx), .type = QvFieldType::kReal, .dxf = 41, .dwg = kQvDwgPlain, .dump = 3,
     .byDefault = QvFieldValue::of(1.0)},
    {QV_MEMBER(scale.sy), .type = QvFieldType::kReal, .dxf = 42, .dwg = kQvDwgPlain, .dump = 4,
     .byDefault = QvFieldValue::of(1.0)},
    {QV_MEMBER(scale.sz), .type = QvFieldType::kReal, .dxf = 43, .dwg = kQvDwgPlain, .dump = 5,
     .byDefault = QvFieldValue::of(1.0)},
QV_FIELD_ROWS_END(kBlkRefDataFields)
}  // namespace blkref_rows
using blkref_rows::kBlkRefDataFields;

// ---- feature control frame

namespace fcf_rows {
QV_FIELD_ROWS_BEGIN(QvDbFcfObjectContextDataImpl)
    {QV_MEMBER(location), .type = QvFieldType::kPoint3d, .dxf = 10, .dwg = kQvDwgPlain, .dump = 1},
    {QV_MEMBER(direction), .type = QvFieldType::kVector3d, .dxf = 11, .dwg = kQvDwgPlain, .dump = 2},
QV_FIELD_ROWS_END(kFcfDataFields)
}  // namespace fcf_rows
using fcf_rows::kFcfDataFields;

template <class Impl>
QvFieldContext<Impl> contextOf(Impl& impl, const QvDbObject* record) {
  return {impl, const_cast<QvDbObject*>(record), false};
}

}  // namespace

// ---- the annotation-scale level

QvDbObjectId QvDbAnnotScaleObjectContextData::scaleId() const {
  requireReadAccess();
  return annotScaleImpl()->scaleId;
}

QvDbObjectContext* QvDbAnnotScaleObjectContextData::contextObject() const {
  requireReadAccess();
  QvDbAnnotScaleObjectContextDataImpl& impl = *annotScaleImpl();
  if (impl.context) return impl.context.get();
  QvDbObjectPtr opened;
  if (impl.scaleId.openObjectWithResult(opened, kQvDbForRead) != eQvOk) return nullptr;
  const QvDbScale* scale = QvDbScale::castOrThrow(opened.get());
  QvDbDatabase* database = impl.scaleId.database();
  QvDbObjectContextCollection* scales =
      database != nullptr ? database->objectContextManager()->collectionByName(kQvAnnotationScalesCollection) : nullptr;
  if (scales == nullptr) return nullptr;
  impl.context = scales->contextByName(scale->scaleName());
  return impl.context.get();
}

void QvDbAnnotScaleObjectContextData::setContextObject(QvDbObjectContext* context) {
  annotScaleImpl()->scaleId =
      QvDbObjectId(reinterpret_cast<QvDbStub*>(context != nullptr ? context->uniqueIdentifier() : 0));
}

QvResultCode QvDbAnnotScaleObjectContextData::getScaleFactor(double& out) const {
  requireReadAccess();
  QvDbObjectPtr opened;
  if (annotScaleImpl()->scaleId.openObjectWithResult(opened, kQvDbForRead) != eQvOk) return eQvNullObjectPointer;
  out = QvDbScale::castOrThrow(opened.get())->scale();
  return eQvOk;
}

QvResultCode QvDbAnnotScaleObjectContextData::dwgInContextFields(QvDbDwgFiler* filer) {
  auto context = contextOf(*annotScaleImpl(), this);
  kAnnotScaleFields.readDwg(context, filer);
  if (annotScaleImpl()->scaleId.isNull()) return eQvObjectImproperlyRead;
  readClassDwg(filer);
  return eQvOk;
}

void QvDbAnnotScaleObjectContextData::dwgOutContextFields(QvDbDwgFiler* filer) const {
  kAnnotScaleFields.writeDwg(*annotScaleImpl(), filer);
  writeClassDwg(filer);
}

QvResultCode QvDbAnnotScaleObjectContextData::writeDxfFields(QvDbDxfFiler* filer) const {
  if (QvResultCode result = QvDbObjectContextData::writeDxfFields(filer)) return result;
  filer->writeSubclassMarker(kAnnotScaleMarker);
  kAnnotScaleFields.writeDxf(contextOf(*annotScaleImpl(), this), filer);
  writeClassDxf(filer);
  return eQvOk;
}

QvResultCode QvDbAnnotScaleObjectContextData::readDxfFields(QvDbDxfFiler* filer) {
  if (QvResultCode result = QvDbObjectContextData::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(kAnnotScaleMarker)) return eQvOk;
  if (filer->atSubclassDataEnd()) return eQvBadDxfSequence;
  auto context = contextOf(*annotScaleImpl(), this);
  if (!kAnnotScaleFields.readDxf(context, filer, filer->nextGroupCode())) return eQvBadDxfSequence;
  readClassDxf(filer);
  return eQvOk;
}

// ---- text

QV_ROW_GETTER(QvDbTextObjectContextData, QvDbTextObjectContextDataImpl, textDataImpl, horizontalMode, horizontalMode)
QV_ROW_SETTER(QvDbTextObjectContextData, QvDbTextObjectContextDataImpl, textDataImpl, kTextDataFields, horizontalMode,
              setHorizontalMode)
QV_ROW_GETTER(QvDbTextObjectContextData, QvDbTextObjectContextDataImpl, textDataImpl, rotation, rotation)
QV_ROW_SETTER(QvDbTextObjectContextData, QvDbTextObjectContextDataImpl, textDataImpl, kTextDataFields, rotation, setRotation)
QV_ROW_GETTER(QvDbTextObjectContextData, QvDbTextObjectContextDataImpl, textDataImpl, alignmentPoint, alignmentPoint)
QV_ROW_SETTER(QvDbTextObjectContextData, QvDbTextObjectContextDataImpl, textDataImpl, kTextDataFields, alignmentPoint,
              setAlignmentPoint)
QV_ROW_GETTER(QvDbTextObjectContextData, QvDbTextObjectContextDataImpl, textDataImpl, position, position)
QV_ROW_SETTER(QvDbTextObjectContextData, QvDbTextObjectContextDataImpl, textDataImpl, kTextDataFields, position, setPosition)

void QvDbTextObjectContextData::readClassDwg(QvDbDwgFiler* filer) {
  auto context = contextOf(*textDataImpl(), this);
  kTextDataFields.readDwg(context, filer);
}
void QvDbTextObjectContextData::writeClassDwg(QvDbDwgFiler* filer) const { kTextDataFields.writeDwg(*textDataImpl(), filer); }
void QvDbTextObjectContextData::readClassDxf(QvDbDxfFiler* filer) {
  auto context = contextOf(*textDataImpl(), this);
  kTextDataFields.readDxfSubclass(context, filer, [](int) { return false; });
}
void QvDbTextObjectContextData::writeClassDxf(QvDbDxfFiler* filer) const {
  kTextDataFields.writeDxf(contextOf(*textDataImpl(), this), filer);
}

// ---- leader

std::vector<QvGePoint3d> QvDbLeaderObjectContextData::pointsArray() const {
  requireReadAccess();
  return leaderDataImpl()->vertices;
}

void QvDbLeaderObjectContextData::setVertices(const std::vector<QvGePoint3d>& vertices) {
  requireWriteAccess();
  leaderDataImpl()->vertices = vertices;
}

std::int32_t QvDbLeaderObjectContextData::vertexCount() const {
  requireReadAccess();
  return std::int32_t(leaderDataImpl()->vertices.size());
}

QvGePoint3d QvDbLeaderObjectContextData::vertexAt(std::int32_t index) const {
  requireReadAccess();
  const auto& vertices = leaderDataImpl()->vertices;
  if (index < 0 || std::size_t(index) >= vertices.size()) qvRaise(eQvInvalidInput);
  return vertices[std::size_t(index)];
}

void QvDbLeaderObjectContextData::setVertexAt(std::int32_t index, const QvGePoint3d& point) {
  if (index < 0 || std::size_t(index) >= leaderDataImpl()->vertices.size()) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  leaderDataImpl()->vertices[std::size_t(index)] = point;
}

void QvDbLeaderObjectContextData::appendVertex(const QvGePoint3d& point) {
  requireWriteAccess();
  leaderDataImpl()->vertices.push_back(point);
}

void QvDbLeaderObjectContextData::removeLastVertex() {
  if (leaderDataImpl()->vertices.empty()) qvRaise(eQvInvalidIndex);
  requireWriteAccess();
  leaderDataImpl()->vertices.pop_back();
}

QV_ROW_GETTER(QvDbLeaderObjectContextData, QvDbLeaderObjectContextDataImpl, leaderDataImpl, annotationOffset, annotationOffset)
QV_ROW_SETTER(QvDbLeaderObjectContextData, QvDbLeaderObjectContextDataImpl, leaderDataImpl, kLeaderDataFields,
              annotationOffset, setAnnotationOffset)
QV_ROW_GETTER(QvDbLeaderObjectContextData, QvDbLeaderObjectContextDataImpl, leaderDataImpl, blockOffset, blockOffset)
QV_ROW_SETTER(QvDbLeaderObjectContextData, QvDbLeaderObjectContextDataImpl, leaderDataImpl, kLeaderDataFields,
              blockOffset, setBlockOffset)
QV_ROW_GETTER(QvDbLeaderObjectContextData, QvDbLeaderObjectContextDataImpl, leaderDataImpl, horizontalDirection,
              horizontalDirection)
QV_ROW_SETTER(QvDbLeaderObjectContextData, QvDbLeaderObjectContextDataImpl, leaderDataImpl, kLeaderDataFields,
              horizontalDirection, setHorizontalDirection)
QV_ROW_GETTER(QvDbLeaderObjectContextData, QvDbLeaderObjectContextDataImpl, leaderDataImpl, hooklineFlag, hooklineFlag)
QV_ROW_SETTER(QvDbLeaderObjectContextData, QvDbLeaderObjectContextDataImpl, leaderDataImpl, kLeaderDataFields,
              hooklineFlag, setHooklineFlag)

void QvDbLeaderObjectContextData::readClassDwg(QvDbDwgFiler* filer) {
  auto context = contextOf(*leaderDataImpl(), this);
  kLeaderDataFields.readDwg(context, filer);
}
void QvDbLeaderObjectContextData::writeClassDwg(QvDbDwgFiler* filer) const {
  kLeaderDataFields.writeDwg(*leaderDataImpl(), filer);
}
void QvDbLeaderObjectContextData::readClassDxf(QvDbDxfFiler* filer) {
  auto context = contextOf(*leaderDataImpl(), this);
  context.impl.vertices.clear();
  kLeaderDataFields.readDxfSubclass(context, filer, [](int) { return false; });
}
void QvDbLeaderObjectContextData::writeClassDxf(QvDbDxfFiler* filer) const {
  kLeaderDataFields.writeDxf(contextOf(*leaderDataImpl(), this), filer);
}

// ---- block reference

QV_ROW_GETTER(QvDbBlkRefObjectContextData, QvDbBlkRefObjectContextDataImpl, blkRefDataImpl, position, position)
QV_ROW_SETTER(QvDbBlkRefObjectContextData, QvDbBlkRefObjectContextDataImpl, blkRefDataImpl, kBlkRefDataFields, position,
              setPosition)
QV_ROW_GETTER(QvDbBlkRefObjectContextData, QvDbBlkRefObjectContextDataImpl, blkRefDataImpl, rotation, rotation)
QV_ROW_SETTER(QvDbBlkRefObjectContextData, QvDbBlkRefObjectContextDataImpl, blkRefDataImpl, kBlkRefDataFields, rotation,
              setRotation)

QvGeScale3d QvDbBlkRefObjectContextData::scaleFactors() const {
  requireReadAccess();
  return blkRefDataImpl()->scale;
}

void QvDbBlkRefObjectContextData::setScaleFactors(const QvGeScale3d& value) {
  requireWriteAccess();
  blkRefDataImpl()->scale = value;
}

void QvDbBlkRefObjectContextData::readClassDwg(QvDbDwgFiler* filer) {
  auto context = contextOf(*blkRefDataImpl(), this);
  kBlkRefDataFields.readDwg(context, filer);
}
void QvDbBlkRefObjectContextData::writeClassDwg(QvDbDwgFiler* filer) const {
  kBlkRefDataFields.writeDwg(*blkRefDataImpl(), filer);
}
void QvDbBlkRefObjectContextData::readClassDxf(QvDbDxfFiler* filer) {
  auto context = contextOf(*blkRefDataImpl(), this);
  kBlkRefDataFields.readDxfSubclass(context, filer, [](int) { return false; });
}
void QvDbBlkRefObjectContextData::writeClassDxf(QvDbDxfFiler* filer) const {
  kBlkRefDataFields.writeDxf(contextOf(*blkRefDataImpl(), this), filer);
}

// ---- feature control frame

QV_ROW_GETTER(QvDbFcfObjectContextData, QvDbFcfObjectContextDataImpl, fcfDataImpl, location, location)
QV_ROW_SETTER(QvDbFcfObjectContextData, QvDbFcfObjectContextDataImpl, fcfDataImpl, kFcfDataFields, location, setLocation)
QV_ROW_GETTER(QvDbFcfObjectContextData, QvDbFcfObjectContextDataImpl, fcfDataImpl, direction, direction)
QV_ROW_SETTER(QvDbFcfObjectContextData, QvDbFcfObjectContextDataImpl, fcfDataImpl, kFcfDataFields, direction, setDirection)

void QvDbFcfObjectContextData::readClassDwg(QvDbDwgFiler* filer) {
  auto context = contextOf(*fcfDataImpl(), this);
  kFcfDataFields.readDwg(context, filer);
}
void QvDbFcfObjectContextData::writeClassDwg(QvDbDwgFiler* filer) const { kFcfDataFields.writeDwg(*fcfDataImpl(), filer); }
void QvDbFcfObjectContextData::readClassDxf(QvDbDxfFiler* filer) {
  auto context = contextOf(*fcfDataImpl(), this);
  kFcfDataFields.readDxfSubclass(context, filer, [](int) { return false; });
}
void QvDbFcfObjectContextData::writeClassDxf(QvDbDxfFiler* filer) const {
  kFcfDataFields.writeDxf(contextOf(*fcfDataImpl(), this), filer);
}
