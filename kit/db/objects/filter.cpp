/*
 * Files and answers queries for two kinds of entity filter: one holds a list of layer names, the
 * other a clip boundary with its planes and matrices. Tables of field rows drive the filing, and a
 * row whose data is no single plain value names hand-written functions for it. DWG data carries no
 * codes, so its read and write functions must keep the same order; DXF data is told apart by group
 * code. Spatial DXF reading has its own loop, because code 40 serves both the front distance and
 * the matrices. The public methods check read or write access before touching the impl.
 */
#include "kit/db/objects/filter.h"

#include <algorithm>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/objects/layer_index.h"
#include "kit/db/objects/spatial_index.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

// The base gets no creation function because its indexClass is pure virtual; the two subclasses
// can be constructed.
QV_RX_DEFINE_MEMBERS_NAMED(QvDbFilter, "AcDbFilter", QvDbObject, qvNullCreationFunction)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbLayerFilter, "AcDbLayerFilter", QvDbFilter, QvDbLayerFilter::constructInstance, kQvDwgVersionR13c3,
                           0, 0x8000, u"LAYER_FILTER", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbLayerFilter, QvDbLayerFilterImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbSpatialFilter, "AcDbSpatialFilter", QvDbFilter, QvDbSpatialFilter::constructInstance,
                           kQvDwgVersionR13c3, 0, 0, u"SPATIAL_FILTER", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbSpatialFilter, QvDbSpatialFilterImpl)

namespace {

// The filter base has no groups of its own: a reading passes over whatever its subclass holds.
const QvFieldRows<QvDbObjectImpl> kNoFilterFields;
const QvRowFiling<QvDbObjectImpl> kFilterFiling{.rows = kNoFilterFields, .marker = u"AcDbFilter", .checksAccess = true};

// A count of entries each of which takes at least one unit of what the filer holds.
std::int32_t checkedCount(QvDbDwgFiler* filer, std::int32_t count);

namespace layer_rows {
using LayerContext = QvFieldContext<QvDbLayerFilterImpl>;

void writeDwgLayers(QvDbLayerFilterImpl& impl, QvDbDwgFiler* filer) {
  // The count has to come first: readDwgLayers has no other way to know where the names stop.
  filer->writeInt32(std::int32_t(impl.layers.size()));
  for (const QvString& name : impl.layers) filer->writeString(name);
}
// Grown as names arrive: a count the record cannot hold ends with 83 at its end.
void readDwgLayers(LayerContext& context, QvDbDwgFiler* filer) {
  // The count is checked before the held names are cleared, so a refused count leaves the list as
  // it was.
  const std::int32_t count = checkedCount(filer, filer->readInt32());
  std::vector<QvString>& layers = context.impl.layers;
  // A DWG reading replaces the list, while readDxfLayer adds to it.
  layers.clear();
  for (std::int32_t i = 0; i < count; ++i) layers.push_back(filer->readString());
}
// No count is written here; the number of groups is the number of names, and an empty list writes
// nothing.
void writeDxfLayers(const LayerContext& context, QvDbDxfFiler* filer, int group) {
  for (const QvString& name : context.impl.layers) filer->writeName(group, name);
}
// A name read is added to those held.
bool readDxfLayer(LayerContext& context, QvDbDxfFiler* filer, int group, int code) {
  // A group of another code is left unread, and false tells the caller that it was not taken.
  if (code != group) return false;
  context.impl.layers.push_back(filer->readNameValue());
  return true;
}

// DWG: the count, then each name. DXF: one group per layer name.
QV_FIELD_ROWS_BEGIN(QvDbLayerFilterImpl)
    {.member = "layers", .dxf = 8, .dwg = kQvDwgPlain,
     .hand = {.writeDwg = writeDwgLayers, .readDwg = readDwgLayers, .writeDxf = writeDxfLayers, .readDxf = readDxfLayer}},
QV_FIELD_ROWS_END(kLayerFilterFields)
}  // namespace layer_rows

const QvRowFiling<QvDbLayerFilterImpl> kLayerFilterFiling{
    .rows = layer_rows::kLayerFilterFields, .marker = u"AcDbLayerFilter", .checksAccess = true};

// Declared ahead because the need runs both ways: the writers look up codes in
// kSpatialFilterFields, and that table names the writers.
int groupOf(const char* member);

// The two matrices are filed by their first three rows.
constexpr int kMatrixValues = 12;

// Guards the loops and the resize that follow a count. With 10 units left, a count of 11 or of -1
// raises and 10 passes. The sign is tested first, since the cast would turn -1 into a huge
// unsigned number.
std::int32_t checkedCount(QvDbDwgFiler* filer, std::int32_t count) {
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  return count;
}

// Writes 12 doubles row by row. The fourth row is not filed.
void writeDwgRows(QvDbDwgFiler* filer, const QvGeTransform3d& matrix) {
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) filer->writeDouble(matrix(row, column));
}

// Fills rows 0 to 2 in the order writeDwgRows wrote them; the fourth row keeps what the matrix
// already held.
void readDwgRows(QvDbDwgFiler* filer, QvGeTransform3d& matrix) {
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) matrix(row, column) = filer->readDouble();
}

// All 12 values go out under the same code, 40, so position alone tells a reader which element a
// value is.
void writeDxfRows(QvDbDxfFiler* filer, const QvGeTransform3d& matrix) {
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) filer->writeDouble(groupOf("matrices"), matrix(row, column));
}

// The 24 matrix values from the current item on, whatever their group codes; a record whose
// subclass data ends first leaves the rest as they were.
void readDxfMatrices(QvDbDxfFiler* filer, QvDbSpatialFilterImpl& impl) {
  // The order must match writeDxfMatrices: values 0 to 11 belong to the inverse block transform,
  // 12 to 23 to the clip space transform.
  QvGeTransform3d* matrices[] = {&impl.inverseBlockTransform, &impl.clipSpaceTransform};
  for (int value = 0; value < 2 * kMatrixValues; ++value) {
    // The caller has already taken the group code of the first value, so the reading moves on only
    // from the second one.
    if (value > 0) {
      if (filer->atSubclassDataEnd()) return;
      filer->nextGroupCode();
    }
    // Value 17, for example, falls in the second matrix (17 / 12 = 1) at place 5 within it, which
    // is row 1, column 1.
    const int within = value % kMatrixValues;
    (*matrices[value / kMatrixValues])(within / 4, within % 4) = filer->readDouble();
  }
}

using SpatialImpl = QvDbSpatialFilterImpl;
using SpatialContext = QvFieldContext<SpatialImpl>;

// The boundary: its count, then its points.
void writeDwgBoundary(SpatialImpl& impl, QvDbDwgFiler* filer) {
  filer->writeInt16(std::int16_t(impl.boundary.size()));
  for (const QvGePoint2d& point : impl.boundary) filer->writePoint2d(point);
}
void readDwgBoundary(SpatialContext& context, QvDbDwgFiler* filer) {
  // The count is a signed 16-bit number, so a negative one is possible and is refused before the
  // resize.
  const std::int32_t count = checkedCount(filer, filer->readInt16());
  context.impl.boundary.resize(std::size_t(count));
  for (QvGePoint2d& point : context.impl.boundary) point = filer->readPoint2d();
}
void writeDxfBoundary(const SpatialContext& context, QvDbDxfFiler* filer, int group) {
  // The row passes in the code of the points only, so the count's code is looked up from its own
  // row. A triangle gives 70 with 3, then three 10 groups.
  filer->writeInt16(groupOf("boundaryCount"), std::int16_t(context.impl.boundary.size()));
  for (const QvGePoint2d& point : context.impl.boundary) filer->writePoint2d(group, point);
}

// A flag filed as a 16-bit 1 or 0.
template <bool SpatialImpl::*Flag>
void writeDwgFlag(SpatialImpl& impl, QvDbDwgFiler* filer) {
  filer->writeInt16(impl.*Flag ? 1 : 0);
}
template <bool SpatialImpl::*Flag>
void readDwgFlag(SpatialContext& context, QvDbDwgFiler* filer) {
  // Any value but 0 counts as set, -1 included.
  context.impl.*Flag = filer->readInt16() != 0;
}
template <bool SpatialImpl::*Flag>
void writeDxfFlag(const SpatialContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt16(group, context.impl.*Flag ? 1 : 0);
}

// A clipping plane: its flag, then its distance when it clips (not clipping, a reading puts
// the plane at no distance).
struct ClipPlane {
  // Pointers to members let one set of templates serve both planes.
  bool SpatialImpl::*clip;
  double SpatialImpl::*distance;
  // The row name from which groupOf finds the distance's DXF code: 40 for the front, 41 for the
  // back.
  const char* distanceMember;
};
constexpr ClipPlane kFrontPlane{&SpatialImpl::frontClip, &SpatialImpl::frontDistance, "frontDistance"};
constexpr ClipPlane kBackPlane{&SpatialImpl::backClip, &SpatialImpl::backDistance, "backDistance"};

template <const ClipPlane& Plane>
void writeDwgPlane(SpatialImpl& impl, QvDbDwgFiler* filer) {
  // The flag goes first because readDwgPlane decides by it whether a distance follows.
  writeDwgFlag<Plane.clip>(impl, filer);
  if (impl.*Plane.clip) filer->writeDouble(impl.*Plane.distance);
}
template <const ClipPlane& Plane>
void readDwgPlane(SpatialContext& context, QvDbDwgFiler* filer) {
  readDwgFlag<Plane.clip>(context, filer);
  // With the flag clear no double was written, so reading one here would swallow the next item and
  // shift everything after it.
  context.impl.*Plane.distance = context.impl.*Plane.clip ? filer->readDouble() : SpatialImpl::kNoPlane;
}
template <const ClipPlane& Plane>
void writeDxfPlane(const SpatialContext& context, QvDbDxfFiler* filer, int group) {
  writeDxfFlag<Plane.clip>(context, filer, group);
  // A plane that does not clip writes no distance group. For the front plane this means the first
  // 40 in the record may already be a matrix value, which readDxfSpatialGroups has to allow for.
  if (context.impl.*Plane.clip) filer->writeDouble(groupOf(Plane.distanceMember), context.impl.*Plane.distance);
}

void writeDwgMatrices(SpatialImpl& impl, QvDbDwgFiler* filer) {
  // Nothing in the data marks which matrix is which, so the inverse block transform must stay
  // first here, in readDwgMatrices and in the DXF pair.
  writeDwgRows(filer, impl.inverseBlockTransform);
  writeDwgRows(filer, impl.clipSpaceTransform);
}
void readDwgMatrices(SpatialContext& context, QvDbDwgFiler* filer) {
  readDwgRows(filer, context.impl.inverseBlockTransform);
  readDwgRows(filer, context.impl.clipSpaceTransform);
}
void writeDxfMatrices(const SpatialContext& context, QvDbDxfFiler* filer, int) {
  writeDxfRows(filer, context.impl.inverseBlockTransform);
  writeDxfRows(filer, context.impl.clipSpaceTransform);
}

// For rows that are there to give groupOf a code. Their values are written by the function of a
// neighbouring row, as the count is by writeDxfBoundary, and must not be filed a second time.
bool never(const SpatialImpl&) { return false; }

// The boundary's count and points, the normal, the origin, the three flags (a clipping plane's
// distance after its flag), then every value of the two matrices in the front distance's group.
QV_FIELD_ROWS_BEGIN(QvDbSpatialFilterImpl)
    {.member = "boundaryCount", .present = never, .dxf = 70},
    {.member = "boundary", .dxf = 10, .dwg = kQvDwgPlain,
     .hand = {.writeDwg = writeDwgBoundary, .readDwg = readDwgBoundary, .writeDxf = writeDxfBoundary}},
    {QV_MEMBER(normal), .type = QvFieldType::kVector3d, .dxf = 210, .dwg = kQvDwgPlain},
    {QV_MEMBER(origin), .type = QvFieldType::kPoint3d, .dxf = 11, .dwg = kQvDwgPlain},
    {.member = "enabled", .dxf = 71, .dwg = kQvDwgPlain,
     .hand = {.writeDwg = writeDwgFlag<&SpatialImpl::enabled>, .readDwg = readDwgFlag<&SpatialImpl::enabled>,
              .writeDxf = writeDxfFlag<&SpatialImpl::enabled>}},
    {.member = "frontClip", .dxf = 72, .dwg = kQvDwgPlain,
     .hand = {.writeDwg = writeDwgPlane<kFrontPlane>, .readDwg = readDwgPlane<kFrontPlane>,
              .writeDxf = writeDxfPlane<kFrontPlane>}},
    {.member = "frontDistance", .present = never, .dxf = 40},
    {.member = "backClip", .dxf = 73, .dwg = kQvDwgPlain,
     .hand = {.writeDwg = writeDwgPlane<kBackPlane>, .readDwg = readDwgPlane<kBackPlane>,
              .writeDxf = writeDxfPlane<kBackPlane>}},
    {.member = "backDistance", .present = never, .dxf = 41},
    {.member = "matrices", .dxf = 40, .dwg = kQvDwgPlain,
     .hand = {.writeDwg = writeDwgMatrices, .readDwg = readDwgMatrices, .writeDxf = writeDxfMatrices}},
QV_FIELD_ROWS_END(kSpatialFilterFields)

int groupOf(const char* member) { return qvRowGroupOf(kSpatialFilterFields, member); }

// The DXF groups in any order but the front distance's: a 40 after the front distance or the
// back flag starts the matrices.
QvResultCode readDxfSpatialGroups(SpatialContext& context, QvDbDxfFiler* filer) {
  SpatialImpl& impl = context.impl;
  // The place the next point goes to; it moves on with each 10 group and never past the size the
  // count gave.
  std::size_t nextPoint = 0;
  // 0 until the front distance or the back flag is read.
  int stage = 0;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == groupOf("boundaryCount")) {
      // A negative count is taken as 0. The count must come before the points, since it sets the
      // room they are read into.
      impl.boundary.resize(std::size_t(std::max<std::int16_t>(filer->readInt16(), 0)));
    } else if (code == groupOf("boundary")) {
      // More points than the count announced raise instead of growing the list.
      if (nextPoint >= impl.boundary.size()) qvRaise(eQvInvalidIndex);
      impl.boundary[nextPoint++] = filer->readPoint2d();
    } else if (code == groupOf("normal")) {
      impl.normal = filer->readVector3d();
    } else if (code == groupOf("origin")) {
      impl.origin = filer->readPoint3d();
    } else if (code == groupOf("enabled")) {
      impl.enabled = filer->readInt16() != 0;
    } else if (code == groupOf("frontClip")) {
      // Unlike readDwgPlane, a clear flag here leaves the distance at the value it had.
      impl.frontClip = filer->readInt16() != 0;
    } else if (code == groupOf("backClip")) {
      impl.backClip = filer->readInt16() != 0;
      // The back flag is written after the front plane, so once it is seen no front distance can
      // follow. With 72 = 0, 73 = 0, 40, the stage is 1 at the 40, which therefore starts the
      // matrices.
      ++stage;
    } else if (code == groupOf("frontDistance") && stage == 0) {
      // Tested before the matrices, which share code 40. With 72 = 1, 40, 73 = 0, 40, the first 40
      // comes at stage 0 and is the distance; the second finds the stage at 2 and goes to the
      // matrices.
      impl.frontDistance = filer->readDouble();
      stage = 1;
    } else if (code == groupOf("matrices")) {
      // Takes up to 24 values in one call, so the loop does not see their codes one by one.
      readDxfMatrices(filer, impl);
    } else if (code == groupOf("backDistance")) {
      impl.backDistance = filer->readDouble();
    }
  }
  return eQvOk;
}

const QvRowFiling<QvDbSpatialFilterImpl> kSpatialFilterFiling{.rows = kSpatialFilterFields,
                                                              .marker = u"AcDbSpatialFilter",
                                                              .checksAccess = true,
                                                              .readDxfGroupsBy = readDxfSpatialGroups};

}  // namespace

// ---- the filter base

QV_ROW_FILING_DXF(QvDbFilter, QvDbObject, impl, kFilterFiling)

// ---- the layer filter

QvRxClass* QvDbLayerFilter::indexClass() const { return QvDbLayerIndex::staticClass(); }

// The name is not looked up in any layer table here; isValid does that when asked.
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
  // Valid indexes run from 0 to layerCount() - 1, so an empty list refuses every index.
  if (index < 0 || std::size_t(index) >= layers.size()) qvRaise(eQvInvalidIndex);
  return layers[std::size_t(index)];
}

bool QvDbLayerFilter::isValid(const QvDbDatabase* given) const {
  requireReadAccess();
  const QvDbDatabase* target = given != nullptr ? given : database();
  if (target == nullptr) return false;
  const QvSmartPtr<QvDbLayerTable> table = QvSmartPtr<QvDbLayerTable>::cast(target->layerTableId().safeOpenObject(kQvDbForRead).get());
  // A table object of another class raises, whereas having no database is an ordinary false.
  if (!table) qvRaise(eQvNotThatKindOfClass);
  const std::vector<QvString>& layers = layerFilterImpl()->layers;
  // Stops at the first name the table does not have.
  return std::all_of(layers.begin(), layers.end(), [&table](const QvString& name) { return table->hasRecordName(name); });
}

QV_ROW_FILING(QvDbLayerFilter, QvDbFilter, layerFilterImpl, kLayerFilterFiling)

// ---- the spatial filter

QvRxClass* QvDbSpatialFilter::indexClass() const { return QvDbSpatialIndex::staticClass(); }

bool QvDbSpatialFilter::isEnabled() const {
  requireReadAccess();
  return spatialFilterImpl()->enabled;
}

// Copies all the clip data even when the filter is disabled; the caller has to look at enabled
// before clipping by it.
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
  // Set first because the boundary is the caller's and may hold an older value, which a filter in
  // no database would otherwise leave standing.
  boundary.drawBoundary = false;
  if (const QvDbDatabase* owner = database()) {
    const int frame = owner->valueFRAME();
    // With FRAME at 3 and XCLIPFRAME at 2, the setting is 2: the outline shows on screen but not
    // in a plot. With FRAME at 0 it is hidden whatever XCLIPFRAME says.
    const int setting = frame <= 2 ? frame : owner->valueXCLIPFRAME();
    boundary.drawBoundary = plotting ? setting == 1 : setting != 0;
  }
}

QV_ROW_FILING(QvDbSpatialFilter, QvDbFilter, spatialFilterImpl, kSpatialFilterFiling)

bool qvReadSpatialClip(const QvDbObject& filter, QvGiClipBoundary& boundary, bool plotting) {
  const auto* spatial = dynamic_cast<const QvDbSpatialFilter*>(&filter);
  // An object of another class leaves boundary untouched.
  if (spatial == nullptr) return false;
  bool enabled = false;
  // For a disabled filter boundary is overwritten all the same, so a false result does not mean
  // that it kept its old contents.
  spatial->clipBoundaryDefinition(boundary, enabled, plotting);
  return enabled;
}
