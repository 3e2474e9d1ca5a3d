// Underlays: an outside document (a DWF sheet, a DGN model, a PDF page) shown under a drawing.
// A definition names the file and the item inside it, and lives in the named-objects
// dictionary "ACAD_" + its record name + "S"; a reference places a definition: its plane's
// normal, position, rotation, scale along its own axes, a clip boundary in the underlay's own
// coordinates (two points: a rectangle by opposite corners), display flags, contrast and fade.
//
// Reading the documents is a host module's work (underlay_host.h), and the converter installs
// none: no definition loads, and a shown reference draws the three lines of text that mark a
// missing document in place of it. A referenced file is opened only by a host.
#pragma once

#include <atomic>
#include <cstdint>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/entities/entity.h"
#include "kit/db/render/underlay_host.h"
#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/transform3d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/wide_string.h"

// ---- definitions

class QvDbUnderlayDefinitionImpl : public QvDbObjectImpl {
 public:
  // Asks the dynamic linker once per process for the kind's host module: true when it asked.
  virtual bool loadHostModule() { return false; }

  QvString sourceFileName;
  QvString itemName;
  // The file the host services found, asked for once; the item a load gave.
  QvString activeFileName;
  QvDbUnderlayItemPtr item;
};

// Asks the dynamic linker for module (silently: a missing module is no error) unless asked
// says it was asked already; true when it asked.
bool qvLoadUnderlayHostModule(const char16_t* module, std::atomic<bool>& asked);

class QvDbUnderlayDefinition : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbUnderlayDefinition)

  explicit QvDbUnderlayDefinition(QvDbUnderlayDefinitionImpl* impl) : QvDbObject(impl) {}
  QvDbUnderlayDefinitionImpl* definitionImpl() const {
    return static_cast<QvDbUnderlayDefinitionImpl*>(impl());
  }

  // The file name as the drawing stores it, and the sheet, model or page inside the file.
  QvString sourceFileName() const;
  void setSourceFileName(const QvString& name);
  QvString itemName() const;
  void setItemName(const QvString& name);
  // The file the host services find for the source file name (kind 9), asked for once; 122
  // outside a database.
  QvString activeFileName() const;
  // Whether an item is held; the item with a reference added, null when none.
  bool isLoaded() const;
  QvDbUnderlayItemPtr underlayItem() const;
  // Opens the file through the host extension of the definition's class and takes its item:
  // 302 without a host, the host's code when the file does not open, 26 when it lacks the item.
  QvResultCode load(const QvString& text);

  // Adds the definition under name to its kind's dictionary of the named objects, making that
  // dictionary when missing; a definition that has an id keeps it. 5 for an empty name, 63
  // when the kind's entry is no dictionary.
  QvDbObjectId postToDatabase(QvDbDatabase* database, const QvString& name);

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  // Without the subclass marker nothing more is read.
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};
using QvDbUnderlayDefinitionPtr = QvSmartPtr<QvDbUnderlayDefinition>;

// The named-objects entry of a definition class: "ACAD_" + record name + "S".
QvString qvUnderlayDictionaryName(const QvRxClass* definitionClass);

#define QV_UNDERLAY_DEFINITION_KIND(Kind, Module)                                          \
  class QvDb##Kind##DefinitionImpl : public QvDbUnderlayDefinitionImpl {                   \
   public:                                                                                 \
    bool loadHostModule() override {                                                       \
      static std::atomic<bool> asked{false};                                               \
      return qvLoadUnderlayHostModule(Module, asked);                                      \
    }                                                                                      \
  };                                                                                       \
  class QvDb##Kind##Definition : public QvDbUnderlayDefinition {                           \
    QV_RX_DECLARE_MEMBERS(QvDb##Kind##Definition)                                          \
    explicit QvDb##Kind##Definition(QvDb##Kind##DefinitionImpl* impl)                      \
        : QvDbUnderlayDefinition(impl) {}                                                  \
    static QvRxObject* constructInstance();                                                \
  };                                                                                       \
  using QvDb##Kind##DefinitionPtr = QvSmartPtr<QvDb##Kind##Definition>;
QV_UNDERLAY_DEFINITION_KIND(Dwf, u"TL_DwfUnderlay.tlx")
QV_UNDERLAY_DEFINITION_KIND(Dgn, u"TL_DgnUnderlay.tlx")
QV_UNDERLAY_DEFINITION_KIND(Pdf, nullptr)
#undef QV_UNDERLAY_DEFINITION_KIND

// ---- references

// Flag bits.
inline constexpr std::uint8_t kQvUnderlayClipped = 1;
inline constexpr std::uint8_t kQvUnderlayShown = 2;
inline constexpr std::uint8_t kQvUnderlayItemFlag2 = 4;
inline constexpr std::uint8_t kQvUnderlayItemFlag3 = 8;
inline constexpr std::uint8_t qvDefaultUnderlayFlags = kQvUnderlayClipped | kQvUnderlayShown | kQvUnderlayItemFlag3;
inline constexpr std::uint8_t qvDefaultUnderlayContrast = 75;
inline constexpr std::uint8_t qvDefaultUnderlayFade = 25;

class QvDbUnderlayReferenceImpl : public QvDbEntityImpl {
 public:
  // Saved as R12 or older, the reference is erased first.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;

  // Position, rotation about the normal and scale, in the plane of the normal.
  QvGeTransform3d placement() const;

  QvGeVector3d normal = qvGeZAxis3d;
  QvGePoint3d position;
  double rotation = 0.0;
  double scaleX = 1.0;
  double scaleY = 1.0;
  double scaleZ = 1.0;
  QvDbObjectId definitionId;
  std::uint8_t flags = qvDefaultUnderlayFlags;
  std::uint8_t contrast = qvDefaultUnderlayContrast;
  std::uint8_t fade = qvDefaultUnderlayFade;
  QvArray<QvGePoint2d> clipBoundary;
};

class QvDbUnderlayReference : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbUnderlayReference)

  explicit QvDbUnderlayReference(QvDbUnderlayReferenceImpl* impl) : QvDbEntity(impl) {}
  QvDbUnderlayReferenceImpl* referenceImpl() const { return static_cast<QvDbUnderlayReferenceImpl*>(impl()); }

  QvDbObjectId definitionId() const;
  void setDefinitionId(const QvDbObjectId& id);
  std::uint8_t flags() const;
  void setFlags(std::uint8_t flags);
  std::uint8_t contrast() const;
  std::uint8_t fade() const;
  bool isClipped() const;
  bool isShown() const;
  // Flag bits 2 and 3, handed to the item's drawing.
  bool itemDrawFlag2() const;
  bool itemDrawFlag3() const;
  QvGeVector3d normal() const;
  QvGePoint3d position() const;
  double rotation() const;
  QvGeVector3d scaleFactors() const;
  QvArray<QvGePoint2d> clipBoundary() const;
  void setClipBoundary(const QvArray<QvGePoint2d>& points);

  // From the underlay's own coordinates to the world.
  QvGeTransform3d transform() const;
  // Takes normal, position, rotation and scale from matrix, the inverse of transform(); 5 when
  // its X and Y axes are not perpendicular.
  void setTransform(const QvGeTransform3d& matrix);

  // An operation no reference supports: 4 (not applicable) for every kind.
  virtual QvResultCode unsupportedOperation(QvRxObject* first, QvRxObject* second, QvRxObject* third,
                                            QvRxObject* fourth, QvRxObject* fifth, QvRxObject* sixth) const;
  // Whether the frame shows on screen and in plots: by FRAME, or by the kind's own variable
  // when FRAME is 3 (122 without a database).
  virtual bool isFrameVisible() const = 0;
  virtual bool isFramePlotted() const = 0;
  // Whether object snaps may use the underlay: the host's DWFOSNAP, DGNOSNAP or PDFOSNAP by
  // kind (122 without a database).
  bool allowsObjectSnap() const override = 0;

  // The object-snap query: the snap points of the definition's item (loaded when it is not)
  // under the reference's transform, with no insertion, and the item's code; 57 when the
  // definition gives no item.
  QvResultCode gripPeOperation6(std::int32_t osnapMode, std::int32_t marker, const QvGePoint3d& pick,
                                const QvGePoint3d& last, const QvGeTransform3d& view,
                                QvArray<QvGePoint3d>& snapPoints) const override;

  // 136 and nothing changes for a matrix that is not scaled-orthogonal.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  // Without the subclass marker nothing more is read; groups 11 add to the boundary held.
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
  // A shown reference whose definition does not load writes the three lines that say so when
  // drawn for the screen (regeneration kinds 2 to 4), and nothing else; a loaded item draws
  // under the reference's transform and clip, its frame (by the frame rule) per viewport.
  bool drawWorld(QvGiWorldDraw* draw) const override;
  void drawViewport(QvGiViewportDraw* draw) const override;

  // The layers of the document's item, loaded when it can be (0 layers, or the load's code,
  // when it cannot): a layer is off when the reference's "AdeskUnderlayLayerOverrideData"
  // extended data names it (letter case counts), else on.
  std::int32_t layerCount() const;
  QvResultCode layerAt(std::int32_t index, QvUnderlayLayerRecord& record) const;

 protected:
  // The frame rule over the kind's variable.
  bool frameShown(std::int16_t kindSetting, bool plotting) const;
  // The definition open for read (null when it does not open; 63 for another class), loaded
  // when it can be.
  QvDbUnderlayDefinitionPtr loadedDefinition(bool& loaded) const;
  // The definition's item, loaded when it is not; the open's or the load's code.
  QvResultCode loadedItem(QvDbUnderlayItemPtr& item) const;
  QvUnderlayDrawParams drawParams() const;
};
using QvDbUnderlayReferencePtr = QvSmartPtr<QvDbUnderlayReference>;

// Extra: members only that kind declares.
#define QV_UNDERLAY_REFERENCE_KIND(Kind, ...)                                              \
  class QvDb##Kind##ReferenceImpl : public QvDbUnderlayReferenceImpl {};                   \
  class QvDb##Kind##Reference : public QvDbUnderlayReference {                             \
    QV_RX_DECLARE_MEMBERS(QvDb##Kind##Reference)                                           \
    explicit QvDb##Kind##Reference(QvDb##Kind##ReferenceImpl* impl)                        \
        : QvDbUnderlayReference(impl) {}                                                   \
    static QvRxObject* constructInstance();                                                \
    bool isFrameVisible() const override;                                                  \
    bool isFramePlotted() const override;                                                  \
    bool allowsObjectSnap() const override;                                                \
    __VA_ARGS__                                                                            \
  };                                                                                       \
  using QvDb##Kind##ReferencePtr = QvSmartPtr<QvDb##Kind##Reference>;
QV_UNDERLAY_REFERENCE_KIND(Dwf)
QV_UNDERLAY_REFERENCE_KIND(Dgn)
// A PDF reference's traits answer the entity's flags with bit 8 (0x100) set.
QV_UNDERLAY_REFERENCE_KIND(Pdf, std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override;)
#undef QV_UNDERLAY_REFERENCE_KIND
