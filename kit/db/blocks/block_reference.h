// The block reference ("INSERT"): a block definition placed at a position with three scale
// factors, a rotation about its normal and the normal itself. It owns a list of attributes
// closed by a sequence end, and keeps its id in the block record's list of references.
#pragma once

#include <array>
#include <cstdint>

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/polyline_base.h"
#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"

class QvDbBlockReference;
class QvDbBlockReferenceImpl;
class QvDbBlockTableRecord;

// The attribute list: only attributes (and classes derived from them) are taken.
class QvBlockAttributes final : public QvEntitySeqEndContainer {
 public:
  explicit QvBlockAttributes(QvDbBlockReferenceImpl& owner) : owner_(owner) {}
  QvDbObjectImpl* ownerImpl() const override;
  bool isAllowedEntityClass(const QvRxClass* cls) const override;

 private:
  QvDbBlockReferenceImpl& owner_;
};

class QvDbBlockReferenceImpl : public QvDbEntityImpl {
 public:
  // An annotative kind: it keeps context data.
  QvDbBlockReferenceImpl() { newContextDataManager(); }
  // Scale factors pass when every magnitude lies strictly between these.
  static constexpr double kSmallestScale = 1e-15;
  static constexpr double kLargestScale = 1e99;

  QvOwnedEntities* entityContainer() const override { return const_cast<QvBlockAttributes*>(&attributes); }
  QvEntityContainer* ownedEntityContainer() const override { return const_cast<QvBlockAttributes*>(&attributes); }

  // The entity audit, the attribute list with its sequence end, the scale factors, then the
  // block record: missing, erased or of another class is reported and, when fixing, the
  // reference is erased (a reference to nothing cannot be written).
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // The entity's step, then the attributes' and the sequence end's.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // The entity's step; the sequence end when attributes have none; the id listed in the block.
  // Read from an R13 or older file, a reference standing for an entity those files cannot
  // hold gives that entity its place back (qvStandInReader).
  void convertForVersion(QvDbObject* object, int context, int version) override;

  // Whether the record keeps the array of a multiple insert (a plain reference files none and
  // passes over the array groups a file gives it).
  virtual bool isArray() const { return false; }

  // Whether the list holds an attribute (erased ones left out).
  bool hasAttributes();
  // Factors out of range become 1.0, reported through info (counted found and fixed) or, with
  // none, warned for object; whether all passed.
  bool validateScaleFactors(QvDbObject* object, QvAuditInfo* info);
  // translation(position) × planeToWorld(normal) × rotation × scaling.
  QvGeTransform3d blockTransform() const;
  // Moves the reference's id from the old block record's list to the new one's; 63 for an id
  // of another class.
  void setBlockRecordId(QvDbObject* object, QvDbObjectId id);
  // Appends the reference's id to its block record's list when it is not listed yet.
  void listInBlock(QvDbObject* object);
  // The position as the files keep it: in the plane of the normal.
  QvGePoint3d planePosition() const;
  void storePlanePosition(const QvGePoint3d& point);

  QvBlockAttributes attributes{*this};
  QvGePoint3d position;
  std::array<double, 3> scale{1.0, 1.0, 1.0};
  double rotation = 0.0;
  QvGeVector3d normal{0.0, 0.0, 1.0};
  QvDbObjectId blockRecordId;
  bool listedInBlock = false;
  // The array of a multiple insert: its counts and spacings, in the reference's own
  // coordinates.
  std::int16_t columnCount = 0;
  std::int16_t rowCount = 0;
  double columnSpacing = 0.0;
  double rowSpacing = 0.0;
};

// Rebuilds the entity a block reference of an R13 or older drawing stands for from the
// reference's extended data and hands it the reference's place (the areas of those entities
// live above the blocks; the database module puts the reader in place). True when the
// reference gave way; false leaves it as it is.
using QvStandInReader = bool (*)(QvDbBlockReference& reference);
QvStandInReader& qvStandInReader();

// The reference's rows, the multiple insert's array among them.
template <class Impl>
class QvFieldRows;
const QvFieldRows<QvDbBlockReferenceImpl>& qvBlockReferenceFields();
// The multiple insert's DXF filing: the reference's rows under its own marker.
template <class Impl>
struct QvRowFiling;
const QvRowFiling<QvDbBlockReferenceImpl>& qvMInsertBlockFiling();

class QvDbBlockReference : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbBlockReference)

  explicit QvDbBlockReference(QvDbBlockReferenceImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbBlockReferenceImpl* referenceImpl() const { return static_cast<QvDbBlockReferenceImpl*>(impl()); }

  // Getters require read access (61), setters write access (62).
  QvDbObjectId blockTableRecord() const;
  virtual void setBlockTableRecord(QvDbObjectId id);
  QvGePoint3d position() const;
  virtual void setPosition(const QvGePoint3d& point);
  std::array<double, 3> scaleFactors() const;
  // 5 for a magnitude not in (1e-15, 1e99); 137 for unequal factors when the block requires
  // uniform scaling. Nothing stored then.
  virtual QvResultCode setScaleFactors(const std::array<double, 3>& factors);
  double rotation() const;
  virtual void setRotation(double angle);
  QvGeVector3d normal() const;
  // Stored as given.
  virtual void setNormal(const QvGeVector3d& normal);
  QvGeTransform3d blockTransform() const;
  // Splits matrix into position, scale factors, rotation and normal: 136 when its axes are not
  // perpendicular, 137 when they differ in length and the block requires uniform scaling.
  virtual QvResultCode setBlockTransform(const QvGeTransform3d& matrix);

  // Appends an attribute (write access): its id, or null while outside a database.
  QvDbObjectId appendAttribute(QvDbEntity* attribute);
  QvDbObjectIteratorPtr attributeIterator() const;
  QvDbObjectId sequenceEndId() const;

  // Filed by the rows: DWG position, scale factors, rotation, normal, block record, the
  // has-attributes flag with the attribute list and its sequence end, then a multiple insert's
  // array; DXF "AcDbBlockReference" with the same values in the rows' order, R12 alike.
  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;
  // The record, then the attributes and the sequence end.
  QvResultCode readDxf(QvDbDxfFiler* filer) override;
  QvResultCode writeDxf(QvDbDxfFiler* filer) const override;

  // A changed reference gets its sequence end and is listed in its block.
  void onClose() override;
  void onHandOver(QvDbObject* newObject) override;

  bool liesInPlane() const override { return true; }
  // 137 for a matrix that does not scale uniformly; otherwise the block transform, the
  // attributes and the extended data move with it.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // The copy takes any orthogonal matrix (non-uniform too, unless the block requires uniform
  // scaling); its attributes move by the text's own step.
  QvResultCode transformedCopy(const QvGeTransform3d& matrix, QvSmartPtr<QvDbEntity>& copy) const;
  // The block's entities as transformed copies, attribute definitions among them, keeping
  // their own values (block_explode.cpp); 153 when the block may not be exploded or does not
  // open.
  QvResultCode explode(QvArray<QvRxObjectPtr>& pieces) const override;
  // The block's entities with layer "0" and by-block values resolved against the reference,
  // attribute definitions left out, then a text for each attribute.
  QvResultCode explodeGeometry(QvArray<QvRxObjectPtr>& pieces) const override;

  // The entity's traits; what the block draws takes its by-block values from them.
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override;
  // The block record through the block transform (its origin at the position), then the
  // attributes (not for explode), all inside the clip of an enabled spatial filter; a block
  // record that does not open draws nothing (block_drawing.cpp).
  bool drawWorld(QvGiWorldDraw* draw) const override;

 protected:
  // The attributes moved by matrix (transformed copies use the text's own step).
  void transformAttributes(const QvGeTransform3d& matrix);
};

using QvDbBlockReferencePtr = QvSmartPtr<QvDbBlockReference>;

// Splits a block transform into position, scale factors, rotation and normal.
struct QvBlockTransformParts {
  QvGePoint3d position;
  std::array<double, 3> scale{1.0, 1.0, 1.0};
  double rotation = 0.0;
  QvGeVector3d normal{0.0, 0.0, 1.0};
};
QvBlockTransformParts qvDecomposeBlockTransform(const QvGeTransform3d& matrix);

// Reads the clip boundary of a spatial filter for drawing (the filters live above the blocks;
// the database module puts the reader in place): false, boundary untouched or not, when filter
// is no spatial filter or is disabled.
struct QvGiClipBoundary;
using QvSpatialClipReader = bool (*)(const QvDbObject& filter, QvGiClipBoundary& boundary, bool plotting);
QvSpatialClipReader& qvSpatialClipReader();
