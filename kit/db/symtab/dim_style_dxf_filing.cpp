// The dimension style record's DXF data. Reading: each group names its variable by the group
// column of dim_vars.def; the name, the record flags, the arrow names, the fill colour pair
// 69/70, the colour indexes and the legacy composites are read apart. Writing walks the rows of
// the DXF rows of kit/db/core/header/dim_vars.def for the filer's version.
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/symtab/dim_style_code_pages.h"
#include "kit/db/symtab/dim_style_dxf_resolver.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

namespace {

// The group code of each variable, by field.
enum DimStyleDxfGroup {
#define QV_DIM_VAR(NAME, KIND, FIELD, IMPERIAL, METRIC, CHECK, LO, HI, UNDO, GROUP, ...) \
  kDxfGroup_##FIELD = GROUP,
#include "kit/db/core/header/dim_vars.def"
};

// The default a value is left out at: the imperial one, unless the drawing's measurement has
// another default and the value is at the imperial one. So a value is left out only when it is
// at both defaults, and a reader taking either set for a missing group reads what was written.
template <typename V>
const V& omittedAt(const V& value, const V& imperial, const V& ofDrawing) {
  return value == imperial ? ofDrawing : imperial;
}

// Writes the rows of one form: the R12-R14 form writes every value, the R2000 one leaves out
// values at their defaults (omittedAt).
class DimStyleDxfWriter {
 public:
  DimStyleDxfWriter(QvDbDxfFiler* filer, const QvDimensionInfo& info, bool optional, QvDbDatabase* database)
      : filer_(filer), info_(info), optional_(optional) {
    if (database != nullptr) ofDrawing_.resetDefaults(database->valueMEASUREMENT());
  }
  // Texts go out narrowed for the code page of the style's text (files before 2007).
  void narrowTextsFor(QvDbDatabase* database) { narrowingDatabase_ = database; }

  void Real(int code, double value, double byDefault) {
    if (optional_)
      filer_->writeDoubleOpt(code, value, byDefault);
    else
      filer_->writeDouble(code, value);
  }
  template <typename V>
  void Int16(int code, V value, V byDefault) {
    if (optional_)
      filer_->writeInt16Opt(code, value, byDefault);
    else
      filer_->writeInt16(code, std::int16_t(value));
  }
  template <typename V>
  void Int8(int code, V value, V byDefault) {
    if (optional_)
      filer_->writeInt8Opt(code, value, byDefault);
    else
      filer_->writeInt8(code, std::int8_t(value));
  }
  void Int32(int code, std::int32_t value, std::int32_t byDefault) {
    filer_->writeInt32Opt(code, value, byDefault);
  }
  void Flag(int code, std::uint8_t value, std::uint8_t byDefault) {
    filer_->writeBoolOpt(code, value != 0, byDefault != 0);
  }
  void Text(int code, const QvString& text, const QvString&) {
    if (optional_ && text.isEmpty()) return;
    filer_->writeString(code, narrowingDatabase_ == nullptr
                                  ? text
                                  : qvDimStyleTextForOldFile(text, narrowingDatabase_, info_.dimtxsty));
  }
  void ColorIndex(int code, const QvCmColor& color, const QvCmColor&) {
    if (!optional_ || !color.isByBlock()) filer_->writeInt16(code, std::int16_t(color.colorIndex()));
  }
  void FillColor(int code, const QvCmColor& color, const QvCmColor&) {
    if (info_.dimtfill != 0) filer_->writeInt16(code, std::int16_t(color.colorIndex()));
  }
  void arrow(int code, QvDbObjectId id) {
    QvString name = qvRecordNameOfId(id);
    if (!name.isEmpty() && name.charAt(0) == u'_') name = name.substringFrom(1);
    filer_->writeName(code, name);
  }
  void Ref(int code, QvDbObjectId id, QvDbObjectId) { filer_->writeObjectId(code, id); }
  void RefUnlessNull(int code, QvDbObjectId id, QvDbObjectId) {
    if (!id.isNull()) filer_->writeObjectId(code, id);
  }
  void compositeUnit() { filer_->writeInt16(QvLegacyDimVarGroup::DIMUNIT, std::int16_t(info_.legacyDimunit())); }
  void compositeFit() {
    if (const int fit = info_.legacyDimfit(); fit != 0) filer_->writeInt8(QvLegacyDimVarGroup::DIMFIT, std::int8_t(fit));
  }

  // R12 (version 16) and R13/R14.
  void walkOld(int version) {
    const QvDimensionInfo byDefault;
#define QV_DIM_DXF_OLD(FIELD, ITEM, ABOVE) \
  if (version > ABOVE) ITEM(kDxfGroup_##FIELD, info_.FIELD, byDefault.FIELD);
#define QV_DIM_DXF_OLD_ARROW(FIELD, GROUP) arrow(GROUP, info_.FIELD);
#define QV_DIM_DXF_OLD_OPT(FIELD, ITEM)                                                               \
  if (version > kQvDwgVersionR12) optionalRow([&] {                                                 \
    ITEM(kDxfGroup_##FIELD, info_.FIELD, omittedAt(info_.FIELD, byDefault.FIELD, ofDrawing_.FIELD)); \
  });
#define QV_DIM_DXF_OLD_COMPOSITE(NAME) \
  if (version > kQvDwgVersionR12) composite##NAME();
#include "kit/db/core/header/dim_vars.def"
  }
  void walkNew(int version) {
    const QvDimensionInfo byDefault;
#define QV_DIM_DXF(FIELD, ITEM, ABOVE) \
  if (version > ABOVE) ITEM(kDxfGroup_##FIELD, info_.FIELD, omittedAt(info_.FIELD, byDefault.FIELD, ofDrawing_.FIELD));
#include "kit/db/core/header/dim_vars.def"
  }

 private:
  template <typename F>
  void optionalRow(F row) {
    const bool was = optional_;
    optional_ = true;
    row();
    optional_ = was;
  }

  QvDbDxfFiler* filer_;
  const QvDimensionInfo& info_;
  bool optional_;
  // The defaults of the drawing's measurement (the imperial ones without a drawing).
  QvDimensionInfo ofDrawing_;
  QvDbDatabase* narrowingDatabase_ = nullptr;
};

// Whether code is one of the groups the R12 form carries.
bool isR12Group(int code) {
#define QV_DIM_DXF_OLD(FIELD, ITEM, ABOVE) \
  if (ABOVE == 0 && code == kDxfGroup_##FIELD) return true;
#include "kit/db/core/header/dim_vars.def"
  return false;
}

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
#include "kit/db/core/header/dim_vars.def"
  return false;
}

}  // namespace

QvResultCode QvDbDimStyleTableRecord::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::readDxfFields(filer)) return result;
  // "AcDbDimStyleTableRecord" once the module has named the class, as the writer writes it.
  if (!filer->atSubclassMarker(runtimeClass()->className())) return eQvOk;
  QvDbDimStyleTableRecordImpl* style = dimStyleImpl();
  style->modified = true;
  // Arrow names wait for the resolver while the drawing has no block table yet.
  const bool blocksExist = database() != nullptr && !database()->blockTableId().isNull();
  QvString pending[3];
  bool textStyleSeen = false;
  QvDbObjectId* arrows[] = {&style->dimblk, &style->dimblk1, &style->dimblk2};
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 2:
        style->storeName(filer->readNameValue());
        break;
      case 5:
      case 6:
      case 7: {
        const QvString name = filer->readNameValue();
        if (!blocksExist)
          pending[code - 5] = name;
        else if (!name.isEmpty())
          *arrows[code - 5] = qvArrowheadBlockId(name, database());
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
        textStyleSeen |= code == kDxfGroup_dimtxsty;
        readVariableGroup(filer, code, *style);
    }
  }
  const bool namesPending = !(pending[0].isEmpty() && pending[1].isEmpty() && pending[2].isEmpty());
  if (textStyleSeen && !namesPending) return eQvOk;
  const int mode = textStyleSeen ? DimStyleDxfLoadResolver::kTextStyleGiven : DimStyleDxfLoadResolver::kFirstTextStyle;
  qvHandDimStyleResolver(filer, DimStyleDxfLoadResolver::create(objectId(), mode, pending[0], pending[1], pending[2]).get());
  return eQvOk;
}

QvResultCode QvDbDimStyleTableRecord::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::writeDxfFields(filer)) return result;
  const int version = filer->dwgVersion();
  DimStyleDxfWriter writer(filer, *dimStyleImpl(), version > kQvDwgVersionR14, database());
  if (version < kQvDwgVersionR2007 && filer->filerKind() == kQvFileFiler) writer.narrowTextsFor(database());
  if (version > kQvDwgVersionR14)
    writer.walkNew(version);
  else
    writer.walkOld(version);
  return eQvOk;
}

QvResultCode QvDbDimStyleTableRecord::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::writeDxfR12Fields(filer)) return result;
  DimStyleDxfWriter(filer, *dimStyleImpl(), false, database()).walkOld(kQvDwgVersionR12);
  return eQvOk;
}

QvResultCode QvDbDimStyleTableRecord::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  QvDbDimStyleTableRecordImpl* style = dimStyleImpl();
  QvString arrowNames[3];
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    if (code == 2) {
      style->storeName(filer->readNameValue());
    } else if (code == 70) {
      style->setFlags(std::uint8_t(filer->readInt16()));
    } else if (code >= 5 && code <= 7) {
      arrowNames[code - 5] = filer->readNameValue();
    } else if (isR12Group(code)) {
      readVariableGroup(filer, code, *style);
    }
  }
  const auto resolver = DimStyleDxfLoadResolver::create(objectId(), DimStyleDxfLoadResolver::kTextStyleOfHeader,
                                                        arrowNames[0], arrowNames[1], arrowNames[2]);
  qvHandDimStyleResolver(filer, resolver.get());
  return eQvOk;
}
