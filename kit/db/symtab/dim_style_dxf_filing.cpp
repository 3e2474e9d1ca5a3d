// Reading the dimension style record's DXF data (R13 on): each group names its variable by the
// group column of dim_vars.def; the name, the record flags, the arrow names, the fill colour
// pair 69/70, the colour indexes and the legacy composites are read apart.
#include "kit/db/core/dxf_filer.h"
#include "kit/db/symtab/dim_style_table_record.h"

namespace {

void readDxfFlag(QvDbDxfFiler* filer, std::uint8_t& flag) { flag = filer->readInt16() != 0 ? 1 : 0; }
void readDxfUInt8(QvDbDxfFiler* filer, std::uint8_t& value) { value = std::uint8_t(filer->readInt16()); }
void readDxfInt16(QvDbDxfFiler* filer, std::int16_t& value) { value = filer->readInt16(); }
// Lineweights come as 16-bit values, sign-extended.
void readDxfInt32(QvDbDxfFiler* filer, std::int32_t& value) { value = filer->readInt16(); }
void readDxfReal(QvDbDxfFiler* filer, double& value) { value = filer->readDouble(); }
void readDxfText(QvDbDxfFiler* filer, QvString& text) { filer->readString(text); }
void readDxfId(QvDbDxfFiler* filer, QvDbObjectId& id) { id = filer->readObjectId(); }
// 176-178: an index normalised as colour index groups are.
void readDxfColor(QvDbDxfFiler* filer, QvCmColor& color) {
  std::int16_t index = filer->readInt16();
  qvColorFromDxfIndexGroup(index, filer, nullptr);
  color.setColorIndex(index);
}

// The variable of group code read into info; false when no variable has that group.
bool readVariableGroup(QvDbDxfFiler* filer, int code, QvDimensionInfo& info) {
#define QV_DIM_VAR(NAME, KIND, FIELD, IMPERIAL, METRIC, CHECK, LO, HI, UNDO, GROUP, ITEM, DXFNAME, \
                   HEADERGROUP)                                                                    \
  if (code == GROUP && HEADERGROUP != -1) {                                                       \
    readDxf##KIND(filer, info.FIELD);                                                              \
    return true;                                                                                   \
  }
#include "kit/db/core/dim_vars.def"
  return false;
}

}  // namespace

QvResultCode QvDbDimStyleTableRecord::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(u"AcDbDimStyleTableRecord")) return eQvOk;
  QvDbDimStyleTableRecordImpl* style = dimStyleImpl();
  style->modified = true;
  QvDbObjectId* arrows[] = {&style->dimblk, &style->dimblk1, &style->dimblk2};
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 2:
        style->storeName(filer->readStringValue());
        break;
      case 5:
      case 6:
      case 7: {
        // Arrow names wait for the arrowhead blocks; a name that finds none leaves the id.
        const QvString name = filer->readStringValue();
        const QvDbObjectId found = name.isEmpty() ? QvDbObjectId() : qvArrowheadBlockId(name, database());
        if (!found.isNull()) *arrows[code - 5] = found;
        break;
      }
      case 69:
        style->dimtfill = filer->readInt16();
        if (filer->atSubclassDataEnd()) break;
        if (filer->nextGroupCode() == 70) {
          filer->pushBackItem();
          style->dimtfillclr.readDxf(filer, 8);
        } else {
          filer->pushBackItem();
        }
        break;
      case 70:
        style->setFlags(std::uint8_t(filer->readInt16()));
        break;
      case 290:
        style->dimfxlon = filer->readBool() ? 1 : 0;
        break;
      case 90:
        style->dimarcsym = std::int16_t(filer->readInt32());
        break;
      case 270:
        style->storeLegacyDimunit(filer->readInt16());
        break;
      case 287:
        style->storeLegacyDimfit(filer->readInt16());
        break;
      default:
        readVariableGroup(filer, code, *style);
    }
  }
  return eQvOk;
}
