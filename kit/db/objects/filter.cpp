#include "kit/db/objects/filter.h"

#include <algorithm>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/objects/layer_index.h"
#include "kit/db/objects/spatial_index.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbFilter, "AcDbFilter", QvDbObject, qvNullCreationFunction)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbLayerFilter, "AcDbLayerFilter", QvDbFilter, QvDbLayerFilter::constructInstance, kQvDwgVersionR13c3,
                           0, 0x8000, u"LAYER_FILTER", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbLayerFilter, QvDbLayerFilterImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbSpatialFilter, "AcDbSpatialFilter", QvDbFilter, QvDbSpatialFilter::constructInstance,
                           kQvDwgVersionR13c3, 0, 0, u"SPATIAL_FILTER", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbSpatialFilter, QvDbSpatialFilterImpl)

namespace {

const char16_t kFilterMarker[] = u"AcDbFilter";
const char16_t kLayerFilterMarker[] = u"AcDbLayerFilter";
const char16_t kSpatialFilterMarker[] = u"AcDbSpatialFilter";

// The layer filter's DXF group: one per layer name.
namespace layer_rows {
QV_FIELD_ROWS_BEGIN(QvDbLayerFilterImpl)
    {.member = "layers", .dxf = 8},
QV_FIELD_ROWS_END(kLayerFilterFields)
}  // namespace layer_rows

int layersGroup() { return qvRowGroupOf(layer_rows::kLayerFilterFields, "layers"); }

// The spatial filter's DXF groups, filed by the hand code below: the boundary's count and
// points, the normal, the origin, the three flags, the front distance, the back distance, then
// every value of the two matrices in the front distance's group.
QV_FIELD_ROWS_BEGIN(QvDbSpatialFilterImpl)
    {.member = "boundaryCount", .dxf = 70},
    {.member = "boundary", .dxf = 10},
    {.member = "normal", .dxf = 210},
    {.member = "origin", .dxf = 11},
    {.member = "enabled", .dxf = 71},
    {.member = "frontClip", .dxf = 72},
    {.member = "backClip", .dxf = 73},
    {.member = "frontDistance", .dxf = 40},
    {.member = "backDistance", .dxf = 41},
    {.member = "matrices", .dxf = 40},
QV_FIELD_ROWS_END(kSpatialFilterFields)

int groupOf(const char* member) { return qvRowGroupOf(kSpatialFilterFields, member); }

// The two matrices are filed by their first three rows.
constexpr int kMatrixValues = 12;

// A count of entries each of which takes at least one unit of what the filer holds.
std::int32_t checkedCount(QvDbDwgFiler* filer, std::int32_t count) {
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  return count;
}

void writeDwgRows(QvDbDwgFiler* filer, const QvGeTransform3d& matrix) {
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) filer->writeDouble(matrix(row, column));
}

void readDwgRows(QvDbDwgFiler* filer, QvGeTransform3d& matrix) {
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) matrix(row, column) = filer->readDouble();
}

void writeDxfRows(QvDbDxfFiler* filer, const QvGeTransform3d& matrix) {
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) filer->writeDouble(groupOf("matrices"), matrix(row, column));
}

// The 24 matrix values from the current item on, whatever their group codes; a record whose
// subclass data ends first leaves the rest as they were.
void readDxfMatrices(QvDbDxfFiler* filer, QvDbSpatialFilterImpl& impl) {
  QvGeTransform3d* matrices[] = {&impl.inverseBlockTransform, &impl.clipSpaceTransform};
  for (int value = 0; value < 2 * kMatrixValues; ++value) {
    if (value > 0) {
      if (filer->atSubclassDataEnd()) return;
      filer->nextGroupCode();
    }
    const int within = value % kMatrixValues;
    (*matrices[value / kMatrixValues])(within / 4, within % 4) = filer->readDouble();
  }
}

}  // namespace

// ---- the filter base

QvResultCode QvDbFilter::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbObject::writeDxfFields(filer)) return result;
  filer->writeSubclassMarker(kFilterMarker);
  return eQvOk;
}

QvResultCode QvDbFilter::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDxfFields(filer)) return result;
  if (filer->atSubclassMarker(kFilterMarker))
    while (!filer->atSubclassDataEnd()) filer->nextGroupCode();
  return eQvOk;
}

// ---- the layer filter

QvRxClass* QvDbLayerFilter::indexClass() const { return QvDbLayerIndex::staticClass(); }

void QvDbLayerFilter::addLayer(const QvString& name) {
  requireWriteAccess();
  layerFilterImpl()->layers.push_back(name);
}

std::int32_t QvDbLayerFilter::layerCount() const {
  requireReadAccess();
  return std::int32_t(layerFilterImpl()->layers.size());
}

QvString QvDbLayerFilter::layerAt(std::int32_t index) const {
  requireReadAccess();
  const std::vector<QvString>& layers = layerFilterImpl()->layers;
  if (index < 0 || std::size_t(index) >= layers.size()) qvRaise(eQvInvalidIndex);
  return layers[std::size_t(index)];
}

bool QvDbLayerFilter::isValid(const QvDbDatabase* given) const {
  requireReadAccess();
  const QvDbDatabase* target = given != nullptr ? given : database();
  if (target == nullptr) return false;
  const QvSmartPtr<QvDbLayerTable> table = QvSmartPtr<QvDbLayerTable>::cast(target->layerTableId().safeOpenObject(kQvDbForRead).get());
  if (!table) qvRaise(eQvNotThatKindOfClass);
  const std::vector<QvString>& layers = layerFilterImpl()->layers;
  return std::all_of(layers.begin(), layers.end(), [&table](const QvString& name) { return table->hasRecordName(name); });
}

QvResultCode QvDbLayerFilter::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbObject::writeDwgFields(filer)) return result;
  const std::vector<QvString>& layers = layerFilterImpl()->layers;
  filer->writeInt32(std::int32_t(layers.size()));
  for (const QvString& name : layers) filer->writeString(name);
  return eQvOk;
}

QvResultCode QvDbLayerFilter::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDwgFields(filer)) return result;
  const std::int32_t count = checkedCount(filer, filer->readInt32());
  std::vector<QvString>& layers = layerFilterImpl()->layers;
  layers.clear();
  // Grown as names arrive: a count the record cannot hold ends with 83 at its end.
  for (std::int32_t i = 0; i < count; ++i) layers.push_back(filer->readString());
  return eQvOk;
}

QvResultCode QvDbLayerFilter::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbFilter::writeDxfFields(filer)) return result;
  filer->writeSubclassMarker(kLayerFilterMarker);
  for (const QvString& name : layerFilterImpl()->layers) filer->writeString(layersGroup(), name);
  return eQvOk;
}

QvResultCode QvDbLayerFilter::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbFilter::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(kLayerFilterMarker)) return eQvOk;
  while (!filer->atSubclassDataEnd())
    if (filer->nextGroupCode() == layersGroup()) addLayer(filer->readStringValue());
  return eQvOk;
}

// ---- the spatial filter

QvRxClass* QvDbSpatialFilter::indexClass() const { return QvDbSpatialIndex::staticClass(); }

bool QvDbSpatialFilter::isEnabled() const {
  requireReadAccess();
  return spatialFilterImpl()->enabled;
}

void QvDbSpatialFilter::clipBoundaryDefinition(QvGiClipBoundary& boundary, bool& enabled, bool plotting) const {
  requireReadAccess();
  const QvDbSpatialFilterImpl& impl = *spatialFilterImpl();
  boundary.normal = impl.normal;
  boundary.origin = impl.origin;
  boundary.points = impl.boundary;
  boundary.clipSpaceTransform = impl.clipSpaceTransform;
  boundary.inverseBlockTransform = impl.inverseBlockTransform;
  boundary.frontDistance = impl.frontDistance;
  boundary.backDistance = impl.backDistance;
  boundary.frontClip = impl.frontClip;
  boundary.backClip = impl.backClip;
  enabled = impl.enabled;
  boundary.drawBoundary = false;
  if (const QvDbDatabase* owner = database()) {
    const int frame = owner->valueFRAME();
    const int setting = frame <= 2 ? frame : owner->valueXCLIPFRAME();
    boundary.drawBoundary = plotting ? setting == 1 : setting != 0;
  }
}

QvResultCode QvDbSpatialFilter::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbObject::writeDwgFields(filer)) return result;
  const QvDbSpatialFilterImpl& impl = *spatialFilterImpl();
  filer->writeInt16(std::int16_t(impl.boundary.size()));
  for (const QvGePoint2d& point : impl.boundary) filer->writePoint2d(point);
  filer->writeVector3d(impl.normal);
  filer->writePoint3d(impl.origin);
  filer->writeInt16(impl.enabled ? 1 : 0);
  filer->writeInt16(impl.frontClip ? 1 : 0);
  if (impl.frontClip) filer->writeDouble(impl.frontDistance);
  filer->writeInt16(impl.backClip ? 1 : 0);
  if (impl.backClip) filer->writeDouble(impl.backDistance);
  writeDwgRows(filer, impl.inverseBlockTransform);
  writeDwgRows(filer, impl.clipSpaceTransform);
  return eQvOk;
}

QvResultCode QvDbSpatialFilter::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDwgFields(filer)) return result;
  QvDbSpatialFilterImpl& impl = *spatialFilterImpl();
  const std::int32_t count = checkedCount(filer, filer->readInt16());
  impl.boundary.resize(std::size_t(count));
  for (QvGePoint2d& point : impl.boundary) point = filer->readPoint2d();
  impl.normal = filer->readVector3d();
  impl.origin = filer->readPoint3d();
  impl.enabled = filer->readInt16() != 0;
  impl.frontClip = filer->readInt16() != 0;
  impl.frontDistance = impl.frontClip ? filer->readDouble() : QvDbSpatialFilterImpl::kNoPlane;
  impl.backClip = filer->readInt16() != 0;
  impl.backDistance = impl.backClip ? filer->readDouble() : QvDbSpatialFilterImpl::kNoPlane;
  readDwgRows(filer, impl.inverseBlockTransform);
  readDwgRows(filer, impl.clipSpaceTransform);
  return eQvOk;
}

QvResultCode QvDbSpatialFilter::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbFilter::writeDxfFields(filer)) return result;
  const QvDbSpatialFilterImpl& impl = *spatialFilterImpl();
  filer->writeSubclassMarker(kSpatialFilterMarker);
  filer->writeInt16(groupOf("boundaryCount"), std::int16_t(impl.boundary.size()));
  for (const QvGePoint2d& point : impl.boundary) filer->writePoint2d(groupOf("boundary"), point);
  filer->writeVector3d(groupOf("normal"), impl.normal);
  filer->writePoint3d(groupOf("origin"), impl.origin);
  filer->writeInt16(groupOf("enabled"), impl.enabled ? 1 : 0);
  filer->writeInt16(groupOf("frontClip"), impl.frontClip ? 1 : 0);
  if (impl.frontClip) filer->writeDouble(groupOf("frontDistance"), impl.frontDistance);
  filer->writeInt16(groupOf("backClip"), impl.backClip ? 1 : 0);
  if (impl.backClip) filer->writeDouble(groupOf("backDistance"), impl.backDistance);
  writeDxfRows(filer, impl.inverseBlockTransform);
  writeDxfRows(filer, impl.clipSpaceTransform);
  return eQvOk;
}

QvResultCode QvDbSpatialFilter::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbFilter::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(kSpatialFilterMarker)) return eQvOk;
  QvDbSpatialFilterImpl& impl = *spatialFilterImpl();
  std::size_t nextPoint = 0;
  // 0 until the front distance or the back flag is read: a 40 after either starts the matrices.
  int stage = 0;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == groupOf("boundaryCount")) {
      impl.boundary.resize(std::size_t(std::max<std::int16_t>(filer->readInt16(), 0)));
    } else if (code == groupOf("boundary")) {
      if (nextPoint >= impl.boundary.size()) qvRaise(eQvInvalidIndex);
      impl.boundary[nextPoint++] = filer->readPoint2d();
    } else if (code == groupOf("normal")) {
      impl.normal = filer->readVector3d();
    } else if (code == groupOf("origin")) {
      impl.origin = filer->readPoint3d();
    } else if (code == groupOf("enabled")) {
      impl.enabled = filer->readInt16() != 0;
    } else if (code == groupOf("frontClip")) {
      impl.frontClip = filer->readInt16() != 0;
    } else if (code == groupOf("backClip")) {
      impl.backClip = filer->readInt16() != 0;
      ++stage;
    } else if (code == groupOf("frontDistance") && stage == 0) {
      impl.frontDistance = filer->readDouble();
      stage = 1;
    } else if (code == groupOf("matrices")) {
      readDxfMatrices(filer, impl);
    } else if (code == groupOf("backDistance")) {
      impl.backDistance = filer->readDouble();
    }
  }
  return eQvOk;
}

bool qvReadSpatialClip(const QvDbObject& filter, QvGiClipBoundary& boundary, bool plotting) {
  const auto* spatial = dynamic_cast<const QvDbSpatialFilter*>(&filter);
  if (spatial == nullptr) return false;
  bool enabled = false;
  spatial->clipBoundaryDefinition(boundary, enabled, plotting);
  return enabled;
}
