// The layer record: the colour, linetype, lineweight, plot style and material that entities on
// the layer take by default, and its visibility states. Frozen, frozen in new viewports and
// locked are bits of the record's flags byte; off is a field of its own (files carry it as the
// sign of the colour index). Layer "0" cannot be renamed, and neither it nor the current layer
// can be erased; a layer named "Defpoints" (any case) is never plotted.
#pragma once

#include <cstdint>

#include "kit/db/core/object/color.h"
#include "kit/db/symtab/style_refs.h"
#include "kit/db/symtab/symbol_table_record.h"

class QvDbLayerTableRecordImpl : public QvPlotStyleRef<QvDbSymbolTableRecordImpl> {
 public:
  static constexpr std::uint8_t kFrozen = 0x01;
  static constexpr std::uint8_t kFrozenInNewViewports = 0x02;
  static constexpr std::uint8_t kLocked = 0x04;
  static constexpr std::int16_t kDefaultLineWeight = -3;

  std::int16_t lineWeight = kDefaultLineWeight;
  QvCmColor color{kQvColorForeground};
  bool plottable = true;
  bool off = false;
  bool inUse = true;

  // The stored id, else the database's "Continuous" linetype, then stored (null without a
  // database).
  QvDbObjectId linetypeId() override;
  // The stored id, else the database's global material, then stored.
  QvDbObjectId materialId() override;
  // The stored material id, null or not.
  QvDbObjectId storedMaterialId() const { return materialId_; }
  void storeMaterialId(QvDbObjectId id) { materialId_ = id; }
  // The name of the record linetypeId designates; empty when it is none.
  QvString linetypeName();
  // The colour index, negated when signOff and the layer is off.
  std::int16_t signedColorIndex(bool signOff) const;
  // Plottable unless named "Defpoints".
  bool plotsOut() const;
  void setFlag(std::uint8_t bit, bool on) { setFlags(on ? flags() | bit : flags() & ~bit); }
  // After the record base's audit (records in a database): a colour that is no true colour,
  // index 1..255 or foreground becomes index 7; a linetype that does not open becomes
  // "Continuous"; a plot style that does not open or is no entry of the plot style
  // dictionary becomes null; a material that does not open, is erased or is no entry of the
  // material dictionary becomes the global material. One error at most for the colour.
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // Named "0" and resident in a database (layers live only in its layer table).
  bool isLayerZero() const;
  // Before a save in an older version: names starting with "*" lose it for versions up to 25
  // ("*" alone erases the layer; a taken name gets 1, 2 ... appended; the lights layer is
  // marked frozen, locked and described), then the record base's step, then (DXF up to
  // version 21) the "ACAD_EXEMPT_FROM_CAD_STANDARDS" data is removed. DWG saves up to
  // 25 keep what the version has no field for (lineweight, plot style name and plottable up to
  // 21, a true colour up to 23, the material) in the round-trip xrecord while SAVEROUNDTRIP is on.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // After a load: the special names an older save gave ("ADSK_SYSTEM_LIGHTS",
  // "ADSK_CONSTRAINTS", "*LayerNameForDynamicConstraint") are given back, but not after an R12
  // load, whose names are kept as the file holds them; and so are the round-trip xrecord's
  // values, which leave it (code 68 for a key without its value).
  void restoreAfterLoad(QvDbObject* object, int fileKind, int version);
  // The after-load step: the record base's, then restoreAfterLoad (not while being saved).
  void convertForVersion(QvDbObject* object, int context, int version) override;
  // Layer "0" of its database refuses any other name (code 5); the base does the rest.
  void setName(const QvString& name) override;
};

class QvDbLayerTableRecord : public QvDbSymbolTableRecord {
  QV_RX_DECLARE_MEMBERS(QvDbLayerTableRecord)

  explicit QvDbLayerTableRecord(QvDbSymbolTableRecordImpl* impl) : QvDbSymbolTableRecord(impl) {}
  static QvRxObject* constructInstance();

  QvDbLayerTableRecordImpl* layerImpl() const {
    return static_cast<QvDbLayerTableRecordImpl*>(recordImpl());
  }

  // Getters require read access (61), setters write access (62).
  bool isFrozen() const;
  void setIsFrozen(bool frozen);
  bool isOff() const;
  void setIsOff(bool off);
  bool isLocked() const;
  void setIsLocked(bool locked);
  bool isFrozenInNewViewports() const;
  void setIsFrozenInNewViewports(bool frozen);
  // The name starts with "*".
  bool isHidden() const;
  bool isInUse() const;
  QvCmColor color() const;
  void setColor(const QvCmColor& color);
  std::uint16_t colorIndex() const;
  QvDbObjectId linetypeObjectId();
  void setLinetypeObjectId(QvDbObjectId id);
  std::int16_t lineWeight() const;
  void setLineWeight(std::int16_t lineWeight);
  QvDbObjectId materialId();
  void setMaterialId(QvDbObjectId id);
  // False for "Defpoints" whatever the field says.
  bool isPlottable() const;
  void setIsPlottable(bool plottable);
  QvDbObjectId plotStyleNameId() const;
  void setPlotStyleNameId(QvDbObjectId id);
  // Colour-dependent drawings (PSTYLEMODE on): "ByBlock", "ByLayer" or "Color_n" for the
  // colour index. Named plot styles: the name of the plot style's entry in the plot style
  // dictionary; "Normal" without the dictionary; empty without a database.
  QvString plotStyleName() const;
  // The entry of name in the plot style dictionary becomes the plot style. 122 without a
  // database, 286 in a colour-dependent drawing, 2 when the dictionary does not open, else
  // the lookup's code.
  QvResultCode setPlotStyleName(const QvString& name);
  // The second text of the "AcAecLayerStandard" extended data (the first is the standard),
  // set with the texts missing before it added. A layer without that data and an empty text
  // keeps no data; otherwise the application is registered in the database (122 without one).
  void setDescription(const QvString& description);

  // The layer's draw flags (base layer, frozen, off, plotted); a layer traits taker is also
  // handed the colour, linetype, lineweight, plot style name and material.
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override;
  // Layer "0" and the current layer answer 116; the base decides otherwise.
  QvResultCode checkErase(bool erasing) const override;

  // See layer_filing.cpp.
  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;
};

using QvDbLayerTableRecordPtr = QvSmartPtr<QvDbLayerTableRecord>;

// A colour index read for a layer: 1..255 pass; anything else is reported through the filer's
// audit record (or warned through its host services) and becomes 7.
void qvCheckLayerColorIndex(std::int16_t& index, QvDbFiler* filer, const QvDbObject* record);
