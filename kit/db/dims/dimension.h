// The dimension: the abstract base of every dimension kind. It keeps what the kinds share: the
// definition point, the text position (in the object coordinate system of the normal, its z
// the elevation) and the user text, the dimension style, the anonymous "*D" block that shows
// the dimension and its placement, the measurement, the text attachment and line spacing and
// a few flags. Each kind adds up to four points and one value of its own, filed by its rows
// (dimension_kinds.h). Overrides of dimension variables are the "DSTYLE" list in the
// dimension's "ACAD" extended data (dimension_overrides.h).
#pragma once

#include <cstdint>
#include <functional>

#include "kit/db/core/header/header_var_kinds.h"
#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/entity.h"
#include "kit/db/symtab/style_refs.h"
#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/scale3d.h"
#include "kit/ge/transform3d.h"
#include "kit/ge/vector3d.h"

class QvDbBlockTableRecord;
class QvGiCommonDraw;
struct QvDimensionKindRows;

class QvDbDimensionImpl : public QvDimStyleRef<QvDbEntityImpl> {
 public:
  // An annotative kind: it keeps context data.
  QvDbDimensionImpl() { newContextDataManager(); }
  // The kind number the DXF flags carry: 0 for the base.
  virtual int dimensionTypeCode() const { return 0; }
  // The rows of the kind's own part; the base has none.
  virtual const QvDimensionKindRows* kindRows() const { return nullptr; }
  // Before a write and after a read: kinds keeping a copy of the definition point align it.
  virtual void beforeWrite() {}
  virtual void afterRead() {}

  // The entity's and the style's audit, then a block id that does not open as a block record
  // (reported, null when fixing: the drawing shows nothing for it) and a text rotation beyond
  // 1e10 (reported, 0 when fixing). A style id that was the only thing repaired leaves the
  // dimension's graphics unmodified: its variables came from the record it now names already.
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // A resident dimension without a block that opens gets one built (the file's readers draw a
  // dimension through its block only). A kind R12 has no record for (arc length, large radial)
  // saved as R12 is exploded into what its block holds, which takes its place. Older versions:
  // the overrides and flags the version's
  // record cannot carry take the forms its files have (dimension_older_versions.h); after a
  // load of such a file they come back. Neither step counts as a change of the dimension's
  // graphics (its next close rebuilds nothing for them).
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  void convertForVersion(QvDbObject* object, int context, int version) override;
  // The normal, the definition point and the text position (and, outside a database, the
  // block placement), then the kind's own points and the angles and lengths it keeps.
  virtual void transformGeometry(const QvGeTransform3d& matrix);

  // World coordinates of an OCS point of the normal, and back.
  QvGePoint3d toWorld(const QvGePoint3d& point) const;
  QvGePoint3d toPlane(const QvGePoint3d& point) const;
  // Whether own point index is held in the plane of the normal (the 2-line angular kind's arc
  // point, which DWG files as a 2D point of the plane: held so, it survives a save and a load
  // unchanged); the other own points are held in world coordinates.
  bool holdsOwnPointInPlane(int index) const;

  // The block insertion point with the elevation as z (OCS).
  QvGePoint3d blockInsertion3d() const { return {blockInsertion.x, blockInsertion.y, textPosition.z}; }

  QvDbObjectId blockId;
  // The block built while the dimension was in no database, held until it is in one.
  QvDbObjectPtr pendingBlock;
  QvGePoint3d definitionPoint;
  QvGePoint2d blockInsertion;
  QvString userText;
  double horizontalDirection = 0.0;
  double textRotation = 0.0;
  QvGeVector3d normal{0.0, 0.0, 1.0};
  QvGeScale3d blockScale;
  double blockRotation = 0.0;
  double measurement = -1.0;
  std::int32_t lineSpacingStyle = 1;
  double lineSpacingFactor = 1.0;
  std::int32_t attachmentPoint = 5;
  double obliqueAngle = 0.0;
  bool userTextPosition = false;
  bool ownBlock = true;
  bool dwgFlag64 = false;
  bool dxfFlag64 = false;
  bool flipArrow1 = false;
  bool flipArrow2 = false;
  bool furtherFlag = true;
  QvGePoint3d textPosition;
  std::uint8_t dimensionVersion = 0;

  // The kinds' own points and value (their meaning: dimension_kinds.h); world coordinates but
  // for a point holdsOwnPointInPlane names.
  QvGePoint3d ownPoints[4];
  double ownValue = 0.0;

  // What one filing of the record keeps between its rows: the user text a writing files (the
  // narrow form of older files), and while reading, the block insertion point a DXF record
  // gives (world coordinates) and whether the arrows' flips come inverted.
  struct FilingState {
    QvString userText;
    QvGePoint3d insertion;
    bool arrowsInverted = false;
  };
  FilingState filing;

 private:
  // The block id and text rotation findings of the audit.
  void auditOwnFields(QvDbObject* object, QvAuditInfo* info);
};

class QvDbDimension : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbDimension)

  explicit QvDbDimension(QvDbDimensionImpl* impl) : QvDbEntity(impl) {}
  QvDbDimensionImpl* dimensionImpl() const { return static_cast<QvDbDimensionImpl*>(impl()); }

  // Getters require read access (61), setters write access (62). Points are world points
  // unless said otherwise.
  QvGePoint3d textLocation() const;
  void assignTextLocation(const QvGePoint3d& point);
  bool usesDefaultTextLocation() const;
  void keepTextLocation();
  void restoreDefaultTextLocation();
  double elevationValue() const;
  QvGeVector3d normalVector() const;
  void assignNormal(const QvGeVector3d& normal);
  QvString userText() const;
  void assignUserText(const QvString& text);
  int attachmentPoint() const;

  // Values newer files keep in the record and older ones as "ACAD_DSTYLE_" extended data, read
  // (and written) there: the inspection frame ("ACAD_DSTYLE_DIMINSPECT": 393 on, 394 flags,
  // 395 and 396 its texts), the jog symbol of jogged linear dimensions
  // ("ACAD_DSTYLE_DIMJAG_POSITION": 387 bit 0 shown, 389 its place; "ACAD_DSTYLE_DIMJAG": 388
  // its height, 5.0 without one), the arc extension of angular dimensions
  // ("ACAD_DSTYLE_DIMANGULAR_EXTENSION": 387 on) and of radial ones
  // ("ACAD_DSTYLE_DIMRADIAL_EXTENSION": 387 on, 388 and 390 its start and end angles). A key or
  // value missing, or a value of another kind, reads as the default. The setters register the
  // application and replace its data.
  bool inspectionEnabled() const;
  std::int32_t inspectionFlags() const;
  QvString inspectionFirstText() const;
  QvString inspectionSecondText() const;
  void assignInspection(bool enabled, std::int32_t flags, const QvString& first, const QvString& second);
  bool jogSymbolVisible() const;
  QvGePoint3d jogSymbolPosition() const;
  void assignJogSymbol(bool visible, const QvGePoint3d& position);
  double jogSymbolHeight() const;
  void assignJogSymbolHeight(double height);
  bool angularExtensionOn() const;
  void assignAngularExtensionOn(bool on);
  bool radialExtensionOn() const;
  double radialExtensionStart() const;
  double radialExtensionEnd() const;
  void assignRadialExtension(bool on, double start, double end);

  bool flipArrow1() const;
  bool flipArrow2() const;
  void assignFlipArrow1(bool flip);
  void assignFlipArrow2(bool flip);
  double measurement() const;
  // Stores the measured value; -1 means not measured.
  void assignMeasurement(double value);
  double horizontalDirection() const;
  double textRotation() const;
  void assignTextRotation(double angle);

  QvDbObjectId styleId() const;
  // A dimension closed once before is moved from the old style's persistent reactors to the
  // new one's.
  void assignStyleId(QvDbObjectId id);
  QvDbObjectId blockId() const;
  bool isOwnBlock() const;
  // A constraint (dynamic) dimension: its layer opens and is named "*ADSK_CONSTRAINTS" (exact
  // case). Files of 2007 and older hold it invisible, marked in its round-trip xrecord.
  bool isOnConstraintLayer() const;
  // A block id that is not null drops the pending block.
  void assignBlockId(QvDbObjectId id, bool ownOnly = true);
  // The block a rebuild made while the dimension was in no database: held (counted) until the
  // dimension, added to one, closes unchanged or is rebuilt there; holding one outside a
  // database clears the block id.
  void holdPendingBlock(const QvDbObjectPtr& block);
  QvDbObjectPtr pendingBlock() const;
  QvGePoint3d blockInsertionPoint() const;
  void assignBlockInsertionPoint(const QvGePoint3d& point);
  void resetBlockPlacement();

  // Rebuilds the block through the recompute module (dimension_recompute.h), then the block of
  // each annotation scale but the default one (which shows the dimension's). Without the
  // module, or when a rebuild fails, the host is warned once for it and that block stays.
  void recomputeBlock(bool force = false);
  // A dimension closed by a caller (not by a file read, a save, an undo) while not erased: a
  // new or changed one whose effective DIMSCALE is 0 gets the override 1, a changed one its
  // block rebuilt, and a new one becomes a persistent reactor of its style; then the entity's
  // own close step.
  void onClose() override;
  // A new dimension that closes unchanged in a database takes the block it was given outside
  // one: the block goes into the database's block table as a new "*D" block and becomes its own.
  void adoptPendingBlock();
  // A change of its dimension style (not while a file is read, a save is prepared or an undo
  // replays) opens the dimension for change, so that its close rebuilds the block.
  void modifyNotice(const QvDbObject* object) override;

  // Each dimension variable of dim_vars.def: value<NAME>() the effective value (read access),
  // assign<NAME>(v) the dimension's own override (write access; the style stays as it is).
#define QV_DIM_VAR(NAME, KIND, ...)                          \
  QV_HEADER_TYPE(KIND) value##NAME() const;                  \
  void assign##NAME(const QV_HEADER_TYPE(KIND) & value);
#include "kit/db/core/header/dim_vars.def"

  // The matrix the block is drawn with: the block rotation about z, its scale, the move to the
  // block insertion point at the elevation, then the plane of the normal into the world.
  QvGeTransform3d blockTransform() const;
  // A dimension draws its "*D" block with the block transform; entities of colour and
  // lineweight by block take the dimension's. Nothing while it has no block.
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override;
  bool drawWorld(QvGiWorldDraw* draw) const override;
  // The block the dimension shows: its block when it is in a database and the block opens,
  // else the pending block; null when neither is there.
  QvDbObjectPtr blockToDraw() const;
  // The block draw shows: that of the annotation scale draw shows when the dimension is
  // annotative and keeps data for that scale (other than the default one), else its own. A
  // dimension open for write has a missing one built first; a scale still without a block
  // shows the dimension's own.
  QvDbObjectPtr blockToDraw(const QvGiCommonDraw& draw);
  // The per-scale data of the annotation scale draw shows, when the dimension is annotative
  // and keeps data for it other than the default entry; else null.
  QvDbObjectPtr drawnScaleData(const QvGiCommonDraw& draw) const;
  // The entities of its block, moved by the block transform; the definition points leave
  // nothing. The geometry it shows is the same.
  QvResultCode explode(QvArray<QvRxObjectPtr>& pieces) const override;
  QvResultCode explodeGeometry(QvArray<QvRxObjectPtr>& pieces) const override;

  bool liesInPlane() const override { return true; }
  // 137 (nothing changes) for a matrix that is not uniformly scaled and orthogonal.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;

  // The common part of every dimension record, then the kind's rows.
  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;

 protected:
  // Adds the dimension to the persistent reactors of the style record style (once).
  void watchStyle(QvDbObjectId style) const;
  // Runs step; a failure it throws goes to the host as a warning.
  void warnOnFailure(const std::function<void()>& step) const;
  QvGePoint3d ownPoint(int index) const;
  void assignOwnPoint(int index, const QvGePoint3d& point);
  double ownValue() const;
  void assignOwnValue(double value);
  void assignDefinitionPoint(const QvGePoint3d& point);
  QvGePoint3d definitionPoint() const;
};

// block added to database's block table as a new anonymous "*D" block; its id.
QvDbObjectId qvAddDimensionBlock(QvDbDatabase& database, QvDbBlockTableRecord& block);

// The id of the dimension style record named name in database's table; null when absent.
QvDbObjectId qvDimStyleIdByName(const QvString& name, QvDbDatabase* database);
// The same for the name of the DXF group whose code nextGroupCode has just answered; 10
// (thrown) without a database.
QvDbObjectId qvDimStyleIdOfGroup(QvDbDxfFiler* filer, QvDbDatabase* database);
