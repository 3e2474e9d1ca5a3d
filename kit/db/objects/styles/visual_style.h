// The visual style object: a named style of the "ACAD_VISUALSTYLE" dictionary that says how a
// view shows faces, edges and the scene. It holds one visual style record of the drawing
// interfaces (its face, edge and display parts), its description (the dictionary key), its
// type, the internal-use flag and, per property, an operation number that newer files keep
// and older ones carry in the round-trip xrecord.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/gi/visual_style_parts.h"

class QvDbDatabase;

class QvDbVisualStyleImpl : public QvDbObjectImpl {
 public:
  static constexpr int kPropertyCount = 28;

  // Before a save in a version before 2010: the saved-by mark in the "ACAD" extended data
  // (up to 2004), and the property operations in the round-trip xrecord (R2000 to 2007); an
  // R14 or older save without round-trip data erases the style.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // After a load: the saved-by mark is dropped and the operations are taken back.
  void convertForVersion(QvDbObject* object, int context, int version) override;

  QvStaticRxObject<QvGiVisualStyleRecord> look;
  QvString description;
  std::int32_t type = 0;
  bool internalUse = false;
  double extraReal = 0.0;  // kept by the 2007 DWG form and the DXF form before 2010
  std::array<std::int16_t, kPropertyCount> operations = filledOperations();
  std::int16_t revision = 2;
  int lastReadProperty = -1;  // while a DXF record is read: the property whose group came last
  // The round-trip record as it was when a load read it and found in it the operations in the
  // form a save writes (and those operations), or no operations at all (none): a save that
  // finds the record as it was, and the operations as they were, leaves the record, or adds
  // the operations to it, without reading its items again.
  struct HeldOperations {
    QvRoundTripStamp record;
    std::optional<std::array<std::int16_t, kPropertyCount>> operations;
    // With no operations: whether some key of the record names one all the same (out of its
    // place), so that adding the operations replaces its group.
    bool strayOperationKey = true;
  };
  std::optional<HeldOperations> held;

 private:
  static std::array<std::int16_t, kPropertyCount> filledOperations() {
    std::array<std::int16_t, kPropertyCount> all{};
    all.fill(1);
    return all;
  }
};

class QvDbVisualStyle : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbVisualStyle)

  explicit QvDbVisualStyle(QvDbVisualStyleImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbVisualStyleImpl* styleImpl() const { return static_cast<QvDbVisualStyleImpl*>(impl()); }

  QvString description() const;
  void assignDescription(const QvString& description);
  std::int32_t type() const;
  // Loads the type's preset into the style (type 10 and unknown types keep the properties)
  // and stores the type.
  void assignType(std::int32_t type);
  bool isInternalUseOnly() const;
  void assignInternalUseOnly(bool internalUse);
  // The face, edge and display parts.
  const QvGiVisualStyle& visualStyle() const;
  QvGiVisualStyle& visualStyleForWrite();
  // The operation number of a property (0-27); 28 for another index.
  std::int16_t propertyOperation(int property) const;
  void assignPropertyOperation(int property, std::int16_t operation);

  // DWG: description, type, then the 2007 form up to version 27 (the properties in their own
  // order and widths, the extra real in version 27, the internal-use flag) or the 2010 form
  // after it (revision, internal-use flag, each property followed by its operation). DXF:
  // "AcDbVisualStyle", 2, 70, then the properties (each followed by 176 with its operation
  // after version 27).
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;

  // Hands the style's face, edge and display parts to visual style traits; sets no flags.
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override;
};
using QvDbVisualStylePtr = QvSmartPtr<QvDbVisualStyle>;

// The built-in styles of a new database, one per preset type but 10, each under its
// description in the visual style dictionary.
void qvCreateDefaultVisualStyles(QvDbDatabase& database);
