#include "kit/db/entities/mline.h"

#include <algorithm>
#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/dxf_load_resolver.h"
#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/shared_services.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

QV_RX_DEFINE_MEMBERS(QvDbMline, QvDbEntity, QvDbMline::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbMline, QvDbMlineImpl)

namespace {

const char16_t kMlineMarker[] = u"AcDbMline";
constexpr int kR12Version = 16;
constexpr int kExactPrecision = 16;
constexpr std::uint16_t kFiledFlags = kQvMlineClosed | kQvMlineNoStartCaps | kQvMlineNoEndCaps;
constexpr std::uint8_t kLastJustification = kQvMlineBottom;
// The least DWG units of a vertex: nine bit doubles, and per element two bit short counts.
constexpr std::uint64_t kVertexUnits = 9 * 2;
constexpr std::uint64_t kElementUnits = 2 * 2;
// Room reserved ahead for the vertices a DXF count announces, at most.
constexpr std::size_t kMostReserved = 1024;

enum Group : int {
  kStyleName = 2,
  kStart = 10,
  kVertex = 11,
  kDirection = 12,
  kMiter = 13,
  kScale = 40,
  kSegmentParameter = 41,
  kAreaFillParameter = 42,
  kJustification = 70,
  kFlags = 71,
  kVertexCount = 72,
  kElementCount = 73,
  kSegmentCount = 74,
  kAreaFillCount = 75,
  kNormal = 210,
  kStyle = 340,
};

QvDbHostAppServices* servicesOf(const QvDbObjectImpl& impl) {
  return impl.database() != nullptr ? impl.database()->appServices() : nullptr;
}

// The style's "MLineStyleId" line: reported and counted as found and fixed, the default
// "Standard".
void reportMissingStyle(QvAuditInfo* info, const QvDbObject* mline, QvDbObjectId style) {
  QvDbHostAppServices* services = servicesOf(*mline->impl());
  info->printObjectError(mline, qvAuditMessage(services, eQvMlineStyleIdText, qvAuditIdText(style)),
                         qvAuditMessage(services, eQvInvalidText), QvString(u"Standard"));
  info->countErrorsFound(1);
  info->countErrorsFixed(1);
}

// The style of a multiline read from DXF without one, assigned when the load completes.
class MlStyleDxfLoadResolver : public QvDbDxfLoadResolver {
 public:
  explicit MlStyleDxfLoadResolver(QvDbObjectId mline) : mline_(mline) {}
  void resolve() override {
    if (mline_.isNull() || mline_.isErased()) return;
    QvDbMlinePtr mline(mline_.safeOpenObject(kQvDbForWrite));
    mline->assignStyleId(qvStandardMlineStyleId(mline_.database()));
  }

 private:
  QvDbObjectId mline_;
};

// ---- DWG

// A count read from filer: 83 when negative or when count items of unitsEach would not fit in
// what is left.
std::int64_t checkedCount(QvDbDwgFiler* filer, std::int64_t count, std::uint64_t unitsEach) {
  if (count < 0 || std::uint64_t(count) * unitsEach > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  return count;
}

void writeReals(QvDbDwgFiler* filer, const std::vector<double>& values) {
  filer->writeInt16(std::int16_t(values.size()));
  for (double value : values) filer->writeDouble(value);
}
std::vector<double> readReals(QvDbDwgFiler* filer) {
  const std::int64_t count = checkedCount(filer, filer->readInt16(), 2);
  std::vector<double> values(std::size_t(count), 0.0);
  for (double& value : values) value = filer->readDouble();
  return values;
}

void readVertices(QvDbMlineImpl& impl, QvDbDwgFiler* filer) {
  const std::uint64_t unitsEach = kVertexUnits + kElementUnits * impl.elementCount;
  const std::int64_t count = checkedCount(filer, filer->readInt32(), unitsEach);
  impl.vertices.resize(std::size_t(count));
  for (QvDbMlineVertex& vertex : impl.vertices) {
    vertex.position = filer->readPoint3d();
    vertex.direction = filer->readVector3d();
    vertex.miter = filer->readVector3d();
    vertex.elements.resize(impl.elementCount);
    for (QvDbMlineElementParameters& element : vertex.elements) {
      element.segments = readReals(filer);
      element.areaFill = readReals(filer);
    }
  }
}

// ---- DXF

// Up to count values of real-valued groups; the first group of another kind is left for the
// caller, so a short count cannot swallow the groups after it.
std::vector<double> readDxfReals(QvDbDxfFiler* filer, int count) {
  std::vector<double> values;
  for (int i = 0; i < count && !filer->atSubclassDataEnd(); ++i) {
    if (qvDxfValueKind(filer->nextGroupCode()) != kQvDxfReal) {
      filer->pushBackItem();
      break;
    }
    values.push_back(filer->readDouble());
  }
  return values;
}

// The vertex groups; false for a group that is no vertex group.
bool readVertexGroup(QvDbMlineImpl& impl, QvDbDxfFiler* filer, int code) {
  QvDbMlineVertex* vertex = impl.vertices.empty() ? nullptr : &impl.vertices.back();
  QvDbMlineElementParameters* element =
      vertex == nullptr || vertex->elements.empty() ? nullptr : &vertex->elements.back();
  switch (code) {
    case kVertex:
      impl.vertices.push_back({filer->readPoint3d(), {}, {}, {}});
      impl.vertices.back().elements.reserve(impl.elementCount);
      return true;
    case kDirection:
    case kMiter: {
      const QvGeVector3d value = filer->readVector3d();
      if (vertex != nullptr) (code == kDirection ? vertex->direction : vertex->miter) = value;
      return true;
    }
    case kSegmentCount: {
      const int count = filer->readInt16();
      if (vertex == nullptr) return true;
      vertex->elements.push_back({readDxfReals(filer, count), {}});
      return true;
    }
    case kAreaFillCount: {
      const int count = filer->readInt16();
      if (element != nullptr) element->areaFill = readDxfReals(filer, count);
      return true;
    }
    default: return false;
  }
}

// The multiline's own groups outside the vertices; false for a group it does not know.
bool readMlineGroup(QvDbMline& mline, QvDbMlineImpl& impl, QvDbDxfFiler* filer, int code, bool& styleRead) {
  switch (code) {
    case kStart: impl.start = filer->readPoint3d(); return true;
    case kScale: impl.scale = filer->readDouble(); return true;
    case kJustification: impl.justification = std::uint8_t(filer->readInt16()); return true;
    case kFlags: impl.flags = std::uint16_t(filer->readInt16()); return true;
    case kVertexCount: {
      const int count = filer->readInt16();
      if (count <= 0) impl.vertices.clear();
      else impl.vertices.reserve(std::min(std::size_t(count), kMostReserved));
      return true;
    }
    case kElementCount: impl.elementCount = std::uint8_t(filer->readInt16()); return true;
    case kNormal:
      impl.normal = qvAuditNormalVector(filer->readVector3d(), filer->auditRecord(), mline.objectId());
      return true;
    case kStyle:
      impl.style = filer->readObjectId();
      styleRead = true;
      return true;
    default: return readVertexGroup(impl, filer, code);
  }
}

void transformVector(QvGeVector3d& vector, const QvGeTransform3d& matrix) {
  vector.applyTransform(matrix);
  int status = 0;
  vector.normalizeWithStatus(qvGeDefaultTolerance, status);
}

void scaleValues(std::vector<double>& values, double factor) {
  for (double& value : values) value *= factor;
}

}  // namespace

// ---- the record

void QvDbMlineImpl::assignDefaultStyle() {
  QvDbDatabase* owner = database();
  if (owner == nullptr) qvRaise(eQvNoDatabase);
  style = qvStandardMlineStyleId(owner);
  if (!style.isNull()) return;
  QvDbObjectPtr opened = owner->mlineStyleDictionaryId(true).safeOpenObject(kQvDbForRead);
  QvDbDictionaryPtr styles = QvDbDictionaryPtr::cast(opened.get());
  if (!styles) qvRaise(eQvNotThatKindOfClass);
  QvDbDictionaryIteratorPtr first = styles->createIterator(kQvDictionaryItemOrder);
  if (!first->done()) style = first->objectId();
}

void QvDbMlineImpl::takeElementCount(const QvDbMlineStyleView& styleView) {
  elementCount = std::uint8_t(styleView.styleElementCount());
  forgetJustificationOffset();
}

std::uint16_t QvDbMlineImpl::filedFlags() const {
  return std::uint16_t((flags & kFiledFlags) | (vertices.empty() ? 0 : kQvMlineHasVertices));
}

void QvDbMlineImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbEntityImpl::audit(object, info);
  QvDbHostAppServices* services = servicesOf(*this);
  const bool fix = info->shouldFixErrors();
  int errors = 0;
  if (justification > kLastJustification) {
    ++errors;
    info->printObjectError(object, qvAuditMessage(services, eQvJustificationText, int(justification)),
                           qvAuditMessage(services, eQvNotInRangeText, 0, int(kLastJustification)),
                           qvAuditMessage(services, eQvSetToText, 0));
    if (fix) justification = kQvMlineTop;
  }
  QvDbObjectPtr opened;
  if (style.isNull() || style.openObjectWithResult(opened, kQvDbForRead) != 0) {
    ++errors;
    info->printObjectError(object, qvAuditMessage(services, eQvMlineStyleIdText, qvAuditIdText(style)),
                           qvAuditMessage(services, eQvInvalidText), QvString(u"Standard"));
    if (fix) {
      assignDefaultStyle();
      opened = style.safeOpenObject(kQvDbForRead);
    }
  }
  if (opened) {
    const int styleCount = qvMlineStyleView(opened.get()).styleElementCount();
    if (styleCount != elementCount) {
      ++errors;
      info->printObjectError(object, qvAuditMessage(services, eQvStyleElementCountText, int(elementCount)),
                             qvAuditMessage(services, eQvInvalidText),
                             qvAuditMessage(services, eQvSetToText, styleCount));
      if (fix) {
        elementCount = std::uint8_t(styleCount);
        for (QvDbMlineVertex& vertex : vertices) vertex.elements.clear();
        forgetJustificationOffset();
        QV_NOT_BUILT_NOOP("the default element parameters of the multiline's vertices");
      }
    }
  }
  if (errors == 0) return;
  info->countErrorsFound(errors);
  if (fix) info->countErrorsFixed(errors);
}

const QvDbMlineStyleView& qvMlineStyleView(const QvDbObject* object) {
  const auto* view = dynamic_cast<const QvDbMlineStyleView*>(object);
  if (view == nullptr) qvRaise(eQvNotThatKindOfClass);
  return *view;
}

// ---- the multiline

void QvDbMline::assignStyleId(QvDbObjectId id) {
  requireWriteAccess();
  QvDbMlineImpl& impl = *mlineImpl();
  QvDbObjectPtr style = id.safeOpenObject(kQvDbForRead);
  impl.takeElementCount(qvMlineStyleView(style.get()));
  impl.style = id;
}
QvDbObjectId QvDbMline::styleId() const {
  requireReadAccess();
  return mlineImpl()->style;
}
bool QvDbMline::isClosed() const { return (flags() & kQvMlineClosed) != 0; }
bool QvDbMline::suppressesStartCaps() const { return (flags() & kQvMlineNoStartCaps) != 0; }
bool QvDbMline::suppressesEndCaps() const { return (flags() & kQvMlineNoEndCaps) != 0; }
void QvDbMline::assignFlags(std::uint16_t flags) {
  requireWriteAccess();
  mlineImpl()->flags = flags;
}
std::uint16_t QvDbMline::flags() const {
  requireReadAccess();
  return mlineImpl()->flags;
}
void QvDbMline::assignJustification(std::uint8_t justification) {
  requireWriteAccess();
  mlineImpl()->justification = justification;
  mlineImpl()->forgetJustificationOffset();
}
std::uint8_t QvDbMline::justification() const {
  requireReadAccess();
  return mlineImpl()->justification;
}
void QvDbMline::assignScale(double scale) {
  requireWriteAccess();
  mlineImpl()->scale = scale;
}
double QvDbMline::scale() const {
  requireReadAccess();
  return mlineImpl()->scale;
}
void QvDbMline::assignNormal(const QvGeVector3d& normal) {
  requireWriteAccess();
  mlineImpl()->normal = normal;
}
QvGeVector3d QvDbMline::normal() const {
  requireReadAccess();
  return mlineImpl()->normal;
}
void QvDbMline::assignVertices(const std::vector<QvDbMlineVertex>& vertices) {
  requireWriteAccess();
  QvDbMlineImpl& impl = *mlineImpl();
  impl.vertices = vertices;
  if (!vertices.empty()) impl.start = vertices.front().position;
}
std::vector<QvDbMlineVertex> QvDbMline::vertices() const {
  requireReadAccess();
  return mlineImpl()->vertices;
}
int QvDbMline::elementCount() const {
  requireReadAccess();
  return mlineImpl()->elementCount;
}
QvGePoint3d QvDbMline::startPoint() const {
  requireReadAccess();
  return mlineImpl()->start;
}

QvResultCode QvDbMline::applyTransform(const QvGeTransform3d& matrix) {
  if (!matrix.isUniformScaledOrthogonal()) return eQvCannotScaleNonUniformly;
  QV_NOT_BUILT_NOOP("the multiline's directions and miters made again before a transform");
  requireWriteAccess();
  QvDbMlineImpl& impl = *mlineImpl();
  impl.start.applyTransform(matrix);
  transformVector(impl.normal, matrix);
  const double factor = matrix.largestAxisScale();
  impl.scale *= factor;
  for (QvDbMlineVertex& vertex : impl.vertices) {
    vertex.position.applyTransform(matrix);
    transformVector(vertex.direction, matrix);
    transformVector(vertex.miter, matrix);
    for (QvDbMlineElementParameters& element : vertex.elements) {
      scaleValues(element.segments, factor);
      scaleValues(element.areaFill, factor);
    }
  }
  transformXData(matrix);
  return eQvOk;
}

bool QvDbMline::drawWorld(QvGiWorldDraw*) const {
  QV_NOT_BUILT_NOOP("drawing the multiline's elements, fill, joints and caps");
  return true;
}

// ---- filing

QvResultCode QvDbMline::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  const QvDbMlineImpl& impl = *mlineImpl();
  filer->writeDouble(impl.scale);
  filer->writeUInt8(impl.justification);
  filer->writePoint3d(impl.start);
  qvDwgWriteNormal(filer, impl.normal);
  filer->writeInt16(std::int16_t(impl.filedFlags()));
  filer->writeUInt8(impl.elementCount);
  filer->writeInt32(std::int32_t(impl.vertices.size()));
  for (const QvDbMlineVertex& vertex : impl.vertices) {
    filer->writePoint3d(vertex.position);
    filer->writeVector3d(vertex.direction);
    filer->writeVector3d(vertex.miter);
    for (std::size_t k = 0; k < impl.elementCount; ++k) {
      const QvDbMlineElementParameters none;
      const QvDbMlineElementParameters& element = k < vertex.elements.size() ? vertex.elements[k] : none;
      writeReals(filer, element.segments);
      writeReals(filer, element.areaFill);
    }
  }
  filer->writeHardPointer(impl.style);
  return eQvOk;
}

QvResultCode QvDbMline::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  QvDbMlineImpl& impl = *mlineImpl();
  impl.scale = filer->readDouble();
  impl.justification = filer->readUInt8();
  impl.start = filer->readPoint3d();
  impl.normal = qvDwgReadNormal(filer);
  impl.flags = std::uint16_t(filer->readInt16());
  impl.elementCount = filer->readUInt8();
  readVertices(impl, filer);
  impl.style = filer->readHardPointer();
  if (impl.style.isNull()) {
    if (filer->filerKind() == kQvFileFiler && filer->auditRecord() != nullptr)
      reportMissingStyle(filer->auditRecord(), this, impl.style);
    impl.assignDefaultStyle();
  }
  impl.forgetJustificationOffset();
  return eQvOk;
}

QvResultCode QvDbMline::writeDxfFields(QvDbDxfFiler* filer) const {
  if (filer->dwgVersion() <= kR12Version) return eQvOk;
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  filer->writeSubclassMarker(kMlineMarker);
  const QvDbMlineImpl& impl = *mlineImpl();
  if (impl.style.isNull()) qvRaise(eQvInvalidMlineStyle);
  const QvDbObjectPtr style = impl.style.safeOpenObject(kQvDbForRead);
  filer->writeString(kStyleName, qvMlineStyleView(style.get()).styleName());
  filer->writeObjectId(kStyle, impl.style);
  filer->writeDouble(kScale, impl.scale);
  filer->writeInt16(kJustification, impl.justification);
  filer->writeInt16(kFlags, std::int16_t(impl.filedFlags()));
  filer->writeInt16(kVertexCount, std::int16_t(impl.vertices.size()));
  filer->writeInt16(kElementCount, impl.elementCount);
  filer->writePoint3d(kStart, impl.start, kExactPrecision);
  if (filer->writesDefaultValues() || !impl.normal.isZeroWithin()) filer->writeVector3d(kNormal, impl.normal);
  for (const QvDbMlineVertex& vertex : impl.vertices) {
    filer->writePoint3d(kVertex, vertex.position, kExactPrecision);
    filer->writeVector3d(kDirection, vertex.direction, kExactPrecision);
    filer->writeVector3d(kMiter, vertex.miter, kExactPrecision);
    for (const QvDbMlineElementParameters& element : vertex.elements) {
      filer->writeInt16(kSegmentCount, std::int16_t(element.segments.size()));
      for (double value : element.segments) filer->writeDouble(kSegmentParameter, value, kExactPrecision);
      filer->writeInt16(kAreaFillCount, std::int16_t(element.areaFill.size()));
      for (double value : element.areaFill) filer->writeDouble(kAreaFillParameter, value);
    }
  }
  return eQvOk;
}

QvResultCode QvDbMline::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kMlineMarker)) return eQvOk;
  requireWriteAccess();
  QvDbMlineImpl& impl = *mlineImpl();
  impl.vertices.clear();
  bool styleRead = false;
  QvFieldContext<QvDbEntityImpl> common{impl, this, false};
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (!readMlineGroup(*this, impl, filer, code, styleRead) && !qvEntityFields().readDxf(common, filer, code))
      qvSkipDxfGroup(filer);
  }
  if (!styleRead) {
    // A loader gives the style once the whole file is read; any other reader at once.
    QvDbFilerController* controller = filer->controller();
    if (controller != nullptr && controller->isDxfLoader()) {
      controller->addResolver(
          QvRxObjectImpl<MlStyleDxfLoadResolver, QvDbDxfLoadResolver>::createObject(objectId()).get());
    } else if (!objectId().isNull()) {
      assignStyleId(qvStandardMlineStyleId(database()));
    }
    if (filer->auditRecord() != nullptr) reportMissingStyle(filer->auditRecord(), this, QvDbObjectId());
  }
  impl.forgetJustificationOffset();
  return eQvOk;
}
