// The dimension style record's DWG part: one walk over the DWG rows of kit/db/core/header/dim_vars.def serves both
// directions, each item reading into or writing from its variable.
#include <cstdint>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/symtab/dim_style_table_record.h"

namespace {

class DimStyleDwgItems {
 public:
  DimStyleDwgItems(QvDbDwgFiler* filer, bool reading) : filer_(filer), reading_(reading) {}

  void B(std::uint8_t& flag) {
    if (reading_)
      flag = filer_->readBoolean() ? 1 : 0;
    else
      filer_->writeBoolean(flag != 0);
  }
  // A byte item; a 16-bit variable keeps its low byte.
  template <typename V>
  void RC(V& value) {
    if (reading_)
      value = V(filer_->readUInt8());
    else
      filer_->writeUInt8(std::uint8_t(value));
  }
  // A 16-bit item: bytes come back from the low byte, 32-bit values sign-extended.
  template <typename V>
  void BS(V& value) {
    if (reading_)
      value = V(filer_->readInt16());
    else
      filer_->writeInt16(std::int16_t(value));
  }
  void BD(double& value) {
    if (reading_)
      value = filer_->readDouble();
    else
      filer_->writeDouble(value);
  }
  void T(QvString& text) {
    if (reading_)
      text = filer_->readString();
    else
      filer_->writeString(text);
  }
  void CMC(QvCmColor& color) {
    if (reading_)
      color.readDwg(filer_);
    else
      color.writeDwg(filer_);
  }
  void H(QvDbObjectId& id) {
    if (reading_)
      id = filer_->readHardPointer();
    else
      filer_->writeHardPointer(id);
  }

  void flagByte(QvDimensionInfo& info) {
    std::uint8_t byte = 0;
#define QV_DIM_DWG_OLD_BIT(FIELD, BIT) \
  if (!reading_ && info.FIELD != 0) byte |= std::uint8_t(1u << BIT);
#include "kit/db/core/header/dim_vars.def"
    RC(byte);
#define QV_DIM_DWG_OLD_BIT(FIELD, BIT) \
  if (reading_) info.FIELD = (byte >> BIT) & 1;
#include "kit/db/core/header/dim_vars.def"
  }
  void compositeFit(QvDimensionInfo& info) {
    int value = info.legacyDimfit();
    RC(value);
    if (reading_) info.storeLegacyDimfit(value);
  }
  void compositeUnit(QvDimensionInfo& info) {
    std::int16_t value = std::int16_t(info.legacyDimunit());
    BS(value);
    if (reading_) info.storeLegacyDimunit(value);
  }
  // The arrow block's name; a name read stays unresolved until arrowhead blocks exist, an
  // empty one leaves the variable as it is.
  void arrow(QvDbObjectId& id, QvDbDatabase* database) {
    QvString name = reading_ ? QvString() : qvRecordNameOfId(id);
    T(name);
    if (reading_ && !name.isEmpty()) id = qvArrowheadBlockId(name, database);
  }
  // The colour index; one read outside 0 … 257 (a damaged record) is taken as 0, by block.
  void colorIndex(QvCmColor& color) {
    std::int16_t index = std::int16_t(color.colorIndex());
    BS(index);
    if (reading_) color.setColorIndex(index < 0 || index > kQvIndexNone ? 0 : index);
  }

  void walk(QvDimensionInfo& info, int version, QvDbDatabase* database) {
    if (version <= kQvDwgVersionR14) {
      walkOld(info, database);
    } else {
#define QV_DIM_DWG(FIELD, ITEM, ABOVE) \
  if (version > ABOVE) ITEM(info.FIELD);
#include "kit/db/core/header/dim_vars.def"
    }
    std::uint8_t unused = 0;
    B(unused);
#define QV_DIM_DWG_REF(FIELD, ABOVE) \
  if (version > ABOVE) H(info.FIELD);
#include "kit/db/core/header/dim_vars.def"
  }

 private:
  void walkOld(QvDimensionInfo& info, QvDbDatabase* database) {
    flagByte(info);
#define QV_DIM_DWG_OLD(FIELD, ITEM) ITEM(info.FIELD);
#define QV_DIM_DWG_OLD_COMPOSITE(NAME) composite##NAME(info);
#define QV_DIM_DWG_OLD_ARROW(FIELD) arrow(info.FIELD, database);
#define QV_DIM_DWG_OLD_COLOR(FIELD) colorIndex(info.FIELD);
#include "kit/db/core/header/dim_vars.def"
  }

  QvDbDwgFiler* filer_;
  bool reading_;
};

}  // namespace

void QvDbDimStyleTableRecordImpl::readDwg(QvDbDwgFiler* filer) {
  DimStyleDwgItems(filer, true).walk(*this, filer->dwgVersion(), filer->database());
}

void QvDbDimStyleTableRecordImpl::writeDwg(QvDbDwgFiler* filer) const {
  // Writing leaves every variable as it is.
  auto& info = const_cast<QvDbDimStyleTableRecordImpl&>(*this);
  DimStyleDwgItems(filer, false).walk(info, filer->dwgVersion(), filer->database());
}
