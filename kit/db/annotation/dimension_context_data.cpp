#include "kit/db/annotation/dimension_context_data.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/ge/point3d.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbDimensionObjectContextData, "AcDbDimensionObjectContextData",
                           QvDbAnnotScaleObjectContextData, QvDbDimensionObjectContextData::constructInstance, 27, 0,
                           0x481, u"ACDB_DIMENSIONOBJECTCONTEXTDATA_CLASS", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbDimensionObjectContextData, QvDbDimensionObjectContextDataImpl)

namespace {

using Impl = QvDbDimensionObjectContextDataImpl;
using Context = QvFieldContext<Impl>;

const char16_t kDimensionDataMarker[] = u"AcDbDimensionObjectContextData";
constexpr std::uint8_t kDimtoflOverride = 1;

// The block by the name of its record: written only for a live block, looked up in the block
// table of the filer's database when read (null when there is none).
void writeBlockNameDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  const QvDbObjectId id = context.impl.blockId;
  if (id.isNull() || id.isErased()) return;
  filer->writeString(group, qvRecordNameOfId(id));
}
bool readBlockNameDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const QvString name = filer->readStringValue();
  context.impl.blockId = QvDbObjectId();
  QvDbDatabase* database = filer->database();
  if (database == nullptr) return true;
  QvSmartPtr<QvDbSymbolTable> blocks(database->blockTableId().openObject(kQvDbForRead));
  if (blocks) context.impl.blockId = blocks->lookupRecordId(name);
  return true;
}

// DXF in list order; DWG by place.
namespace dimension_rows {
QV_FIELD_ROWS_BEGIN(QvDbDimensionObjectContextDataImpl)
    {.member = "blockName", .dxf = 2, .hand = {.writeDxf = writeBlockNameDxf, .readDxf = readBlockNameDxf}},
    {QV_MEMBER(blockId), .type = QvFieldType::kId, .reference = kQvHardPointerRef, .dwg = kQvDwgPlain, .dwgPlace = 4},
    {QV_MEMBER(flag293), .type = QvFieldType::kBool, .dxf = 293, .dwg = kQvDwgPlain, .dwgPlace = 5, .dump = 2},
    {QV_MEMBER(textPosition), .type = QvFieldType::kPoint2d, .dxf = 10, .dwg = kQvDwgPlain, .dwgPlace = 1, .dump = 3},
    {QV_MEMBER(defaultTextPosition), .type = QvFieldType::kBool, .dxf = 294, .dwg = kQvDwgPlain, .dwgPlace = 2,
     .dump = 4},
    {QV_MEMBER(textRotation), .type = QvFieldType::kReal, .dxf = 140, .dwg = kQvDwgPlain, .dwgPlace = 3, .dump = 5},
    {QV_MEMBER(dimtofl), .type = QvFieldType::kBool, .dxf = 298, .dwg = kQvDwgPlain, .dwgPlace = 6, .dump = 6},
    {QV_MEMBER(dimsoxd), .type = QvFieldType::kBool, .dxf = 291, .dwg = kQvDwgPlain, .dwgPlace = 7, .dump = 7},
    {QV_MEMBER(dimatfit), .type = QvFieldType::kInt16, .dxf = 70, .dwg = kQvDwgFlag, .dwgPlace = 8, .dump = 8},
    {QV_MEMBER(dimtix), .type = QvFieldType::kBool, .dxf = 292, .dwg = kQvDwgPlain, .dwgPlace = 9, .dump = 9},
    {QV_MEMBER(dimtmove), .type = QvFieldType::kInt16, .dxf = 71, .dwg = kQvDwgFlag, .dwgPlace = 10, .dump = 10},
    {QV_MEMBER(overrides), .type = QvFieldType::kUInt8, .dxf = 280, .dwg = kQvDwgPlain, .dwgPlace = 11, .dump = 11},
    {QV_MEMBER(flag295), .type = QvFieldType::kBool, .dxf = 295, .dwg = kQvDwgPlain, .dwgPlace = 12, .dump = 12},
    {QV_MEMBER(flag296), .type = QvFieldType::kBool, .dxf = 296, .dwg = kQvDwgPlain, .dwgPlace = 13, .dump = 13},
    {QV_MEMBER(flag297), .type = QvFieldType::kBool, .dxf = 297, .dwg = kQvDwgPlain, .dwgPlace = 14, .dump = 14},
QV_FIELD_ROWS_END(kDimensionDataFields)
}  // namespace dimension_rows
using dimension_rows::kDimensionDataFields;

}  // namespace

void QvDbDimensionObjectContextDataImpl::transformBy(const QvGeTransform3d& matrix) {
  QvGePoint3d moved(textPosition.x, textPosition.y, 0.0);
  moved.applyTransform(matrix);
  textPosition = QvGePoint2d(moved.x, moved.y);
}

QV_ROW_GETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, blockId, blockId)
QV_ROW_SETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, kDimensionDataFields, blockId, setBlockId)
QV_ROW_GETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, dimatfit, valueDIMATFIT)
QV_ROW_GETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, dimsoxd, valueDIMSOXD)
QV_ROW_GETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, dimtix, valueDIMTIX)
QV_ROW_GETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, dimtmove, valueDIMTMOVE)
QV_ROW_GETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, dimtofl, valueDIMTOFL)
QV_ROW_SETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, kDimensionDataFields, dimatfit, assignDIMATFIT)
QV_ROW_SETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, kDimensionDataFields, dimsoxd, assignDIMSOXD)
QV_ROW_SETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, kDimensionDataFields, dimtix, assignDIMTIX)
QV_ROW_SETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, kDimensionDataFields, dimtmove, assignDIMTMOVE)
QV_ROW_GETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, defaultTextPosition, defaultTextPosition)
QV_ROW_GETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, textPosition, textPosition)
QV_ROW_GETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, textRotation, value140)
QV_ROW_GETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, flag297, value297)
QV_ROW_GETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, flag296, value296)
QV_ROW_SETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, kDimensionDataFields, defaultTextPosition,
              setDefaultTextPosition)
QV_ROW_SETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, kDimensionDataFields, textPosition,
              setTextPosition)
QV_ROW_SETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, kDimensionDataFields, textRotation, setValue140)
QV_ROW_SETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, kDimensionDataFields, flag297, setValue297)
QV_ROW_SETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, kDimensionDataFields, flag296, setValue296)

bool QvDbDimensionObjectContextData::hasOverride(std::uint8_t mask) const {
  requireReadAccess();
  return (dimensionDataImpl()->overrides & mask) != 0;
}

void QvDbDimensionObjectContextData::setOverride(std::uint8_t mask, bool on) {
  requireWriteAccess();
  std::uint8_t& bits = dimensionDataImpl()->overrides;
  bits = on ? std::uint8_t(bits | mask) : std::uint8_t(bits & ~mask);
}

void QvDbDimensionObjectContextData::assignDIMTOFL(bool value) {
  requireWriteAccess();
  dimensionDataImpl()->dimtofl = value;
  setOverride(kDimtoflOverride, value);
}

QvDbObjectPtr QvDbDimensionObjectContextData::heldObject() const { return dimensionDataImpl()->heldObject; }

void QvDbDimensionObjectContextData::setHeldObject(QvDbObject* object) {
  requireWriteAccess();
  dimensionDataImpl()->heldObject = object;
}

void QvDbDimensionObjectContextData::transformBy(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  dimensionDataImpl()->transformBy(matrix);
}

void QvDbDimensionObjectContextData::readClassDwg(QvDbDwgFiler* filer) {
  Context context{*dimensionDataImpl(), this, false};
  kDimensionDataFields.readDwg(context, filer);
  QvDbObjectId& block = dimensionDataImpl()->blockId;
  if (filer->filerKind() == kQvDeepCloneFiler) {
    block = QvDbObjectId();
  } else if (filer->filerKind() == kQvFileFiler && !block.isNull()) {
    if (QvDbObjectPtr opened = block.openObject(kQvDbForRead, true)) opened->impl()->setErasedBit(false);
  }
}
void QvDbDimensionObjectContextData::writeClassDwg(QvDbDwgFiler* filer) const {
  kDimensionDataFields.writeDwg(*dimensionDataImpl(), filer);
}
void QvDbDimensionObjectContextData::readClassDxf(QvDbDxfFiler* filer) {
  if (!filer->atSubclassMarker(kDimensionDataMarker)) return;
  Context context{*dimensionDataImpl(), this, false};
  kDimensionDataFields.readDxfSubclass(context, filer, [](int) { return false; });
}
void QvDbDimensionObjectContextData::writeClassDxf(QvDbDxfFiler* filer) const {
  filer->writeSubclassMarker(kDimensionDataMarker);
  kDimensionDataFields.writeDxf({*dimensionDataImpl(), const_cast<QvDbDimensionObjectContextData*>(this), false},
                                filer);
}
