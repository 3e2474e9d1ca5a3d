// What the heavy polylines share: the 2D and 3D polylines and the polygon and polyface meshes
// keep each vertex as an entity of their own, owned in a list that a sequence end closes. The
// list (QvEntitySeqEndContainer) files itself with its sequence end in DWG and as the VERTEX
// and SEQEND records after the owner in DXF; the record base (QvPolylineBaseImpl) holds the
// list, the flags and the curve or surface type, passes property changes on and audits the
// vertices against their owner; the class part (QvDbHeavyPolyline) gives the list's public
// operations and the whole-record DXF filing.
#pragma once

#include <cstdint>

#include "kit/db/core/rows/field_rows.h"
#include "kit/db/entities/curve.h"
#include "kit/db/entities/entity_container.h"
#include "kit/db/entities/object_iterator.h"

class QvDbDwgFiler;
class QvDbDxfFiler;

class QvEntitySeqEndContainer : public QvEntityContainer {
 public:
  // A sequence end ends the walk: it links on from the last entity.
  bool endsWalk(const QvDbEntity& entity) const override;
  // The entities, then the sequence end.
  void forEachEntity(const std::function<void(QvDbEntity&)>& change) override;

  // Makes the sequence end of a resident owner that has none, with the owner's common
  // properties (not passed on); whether one was made.
  bool ensureSequenceEnd(QvDbEntity& owner);
  // The DWG tail: the list (writeDwgList), then the sequence end as a hard owner (null for
  // copy filers).
  void writeDwgTail(QvDbDwgFiler* filer);
  void readDwgTail(QvDbDwgFiler* filer);
  // The list's undo data, then the sequence end.
  void writeUndoData(QvDbDwgFiler* filer) override;
  void readUndoData(QvDbDwgFiler* filer) override;
  // File filers get the full record of every live entity, then the sequence end's.
  void writeDxfSequence(QvDbDxfFiler* filer);
  // The records after the owner's, up to and with "SEQEND" (any case): each loaded by the
  // filer's controller; an entity of a class the list does not take is left out and reported
  // on owner (680, counted found and fixed with an audit record, else warned). 69 when a
  // record does not begin with group 0.
  QvResultCode readDxfSequence(QvDbEntity& owner, QvDbDxfFiler* filer);
  // The list audit, then a sequence end that is missing or not the owner's: reported on owner
  // ("Entry object SEQEND"), made again when fixing.
  void auditSequence(QvDbEntity& owner, QvAuditInfo* info);

  QvDbObjectId sequenceEndId;
};

class QvPolylineBaseImpl;

// The list of a heavy polyline: the vertex classes its polyline names.
class QvPolylineVertices final : public QvEntitySeqEndContainer {
 public:
  explicit QvPolylineVertices(QvPolylineBaseImpl& owner) : owner_(owner) {}
  QvDbObjectImpl* ownerImpl() const override;
  bool isAllowedEntityClass(const QvRxClass* cls) const override;

 private:
  QvPolylineBaseImpl& owner_;
};

class QvPolylineBaseImpl : public QvDbCurveImpl {
 public:
  // Bits of the flags.
  static constexpr std::uint16_t kClosed = 0x01;
  static constexpr std::uint16_t kCurveFit = 0x02;
  static constexpr std::uint16_t kSplineFit = 0x04;
  static constexpr std::uint16_t k3dPolyline = 0x08;
  static constexpr std::uint16_t kPolygonMesh = 0x10;
  static constexpr std::uint16_t kClosedInN = 0x20;
  static constexpr std::uint16_t kPolyFaceMesh = 0x40;
  static constexpr std::uint16_t kPlinegen = 0x80;

  QvOwnedEntities* entityContainer() const override { return const_cast<QvPolylineVertices*>(&vertices); }
  QvEntityContainer* ownedEntityContainer() const override { return const_cast<QvPolylineVertices*>(&vertices); }
  // The vertex classes the list takes (the class or one derived from it).
  virtual bool takesVertexClass(const QvRxClass* cls) const = 0;

  // The entity audit, the list with its sequence end, every vertex's layer, linetype and
  // colour against the polyline's (face records left out) and the curve type (0, 5, 6 or 8).
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // The entity's step, then the sequence end is made when missing.
  void convertForVersion(QvDbObject* object, int context, int version) override;

  QvPolylineVertices vertices{*this};
  std::uint16_t flags = 0;
  std::int16_t curveType = 0;
};

// The rows the heavy polylines' records share. A record files some values it does not keep:
// they are written as the record gives them and dropped when read.
template <class Impl>
void qvHeavyDropped(QvFieldContext<Impl>&, QvFieldValue, const QvDbFiler*) {}
template <class Impl>
QvFieldValue qvHeavyZero(Impl&) {
  return {};
}
// The versions after the flat R12 forms, which lack the origin and the counts.
inline constexpr QvFieldVersions kQvAfterFlatR12{.above = kQvDwgVersionR9};

// 66: the vertices follow (1).
template <class Impl>
constexpr QvFieldRow<Impl> qvVerticesFollowRow() {
  return {.member = "verticesFollow",
          .get = [](Impl&) { return QvFieldValue::of(std::int32_t(1)); },
          .set = qvHeavyDropped<Impl>,
          .type = QvFieldType::kInt16,
          .dxf = 66,
          .inR12 = true};
}
// 10: the origin, (0, 0, 0); left out of the flat R12 forms.
template <class Impl>
constexpr QvFieldRow<Impl> qvHeavyOriginRow() {
  return {.member = "origin",
          .get = qvHeavyZero<Impl>,
          .set = qvHeavyDropped<Impl>,
          .type = QvFieldType::kPoint3d,
          .dxf = 10,
          .dxfVersions = kQvAfterFlatR12,
          .inR12 = true};
}
// 70: the flags with the bit of the record's kind, always written.
template <class Impl, std::uint16_t kind>
constexpr QvFieldRow<Impl> qvHeavyFlagsRow() {
  return {.member = "recordFlags",
          .get = [](Impl& impl) { return QvFieldValue::of(std::int32_t(std::int16_t(impl.flags | kind))); },
          .set = [](QvFieldContext<Impl>& context, QvFieldValue value,
                    const QvDbFiler*) { context.impl.flags = std::uint16_t(value.integer); },
          .type = QvFieldType::kInt16,
          .dxf = 70,
          .inR12 = true,
          .dump = 3};
}
// A value kept by another record kind, written as 0 (unless the filer writes default values):
// a width (40, 41) or a mesh count (71-74).
template <class Impl>
constexpr QvFieldRow<Impl> qvHeavyZeroRow(const char* member, QvFieldType type, int group,
                                          QvFieldVersions versions = kQvEveryVersion) {
  return {.member = member,
          .get = qvHeavyZero<Impl>,
          .set = qvHeavyDropped<Impl>,
          .type = type,
          .dxf = group,
          .dxfVersions = versions,
          .dxfWrite = QvDxfWrite::kUnlessDefault,
          .inR12 = true};
}
// 210: the normal of a record in world coordinates, (0, 0, 1), left out unless the filer
// writes default values.
template <class Impl>
constexpr QvFieldRow<Impl> qvHeavyNormalRow(bool inR12) {
  return {.member = "normal",
          .get = [](Impl&) { return QvFieldValue::of(QvGeVector3d(0.0, 0.0, 1.0)); },
          .set = qvHeavyDropped<Impl>,
          .type = QvFieldType::kVector3d,
          .dxf = 210,
          .dxfVersions = kQvAfterFlatR12,
          .dxfWrite = QvDxfWrite::kUnlessDefault,
          .digits = 16,
          .inR12 = inR12,
          .byDefault = QvFieldValue::of(QvGeVector3d(0.0, 0.0, 1.0))};
}
// 75: the curve or surface type, left out at 0, in the versions given; a 16-bit DWG item at
// dwgPlace (0: none); written to DXF by writeDxf when one is given.
template <class Impl>
constexpr QvFieldRow<Impl> qvHeavyCurveTypeRow(QvFieldVersions versions, int dwgPlace = 0,
                                               decltype(QvFieldHand<Impl>::writeDxf) writeDxf = nullptr) {
  using QvFieldRowImpl = Impl;
  return {QV_MEMBER(curveType),
          .type = QvFieldType::kInt16,
          .dxf = 75,
          .dxfVersions = versions,
          .dxfWrite = QvDxfWrite::kUnlessDefault,
          .inR12 = true,
          .dwg = dwgPlace != 0 ? kQvDwgPlain : kQvDwgNone,
          .dwgPlace = dwgPlace,
          .dump = 6,
          .hand = {.writeDxf = writeDxf}};
}
// The DWG tail: the vertex list and its sequence end, at the place given.
template <class Impl>
constexpr QvFieldRow<Impl> qvHeavyVerticesRow(int dwgPlace) {
  return {.member = "vertices",
          .dwg = kQvDwgPlain,
          .dwgPlace = dwgPlace,
          .hand = {.writeDwg = [](Impl& impl, QvDbDwgFiler* filer) { impl.vertices.writeDwgTail(filer); },
                   .readDwg = [](QvFieldContext<Impl>& context,
                                 QvDbDwgFiler* filer) { context.impl.vertices.readDwgTail(filer); }}};
}

// The steps the heavy polylines share, over their record base.
QvDbObjectId qvAppendHeavyVertex(QvDbEntity& polyline, QvPolylineBaseImpl& impl, QvDbEntity* vertex);
QvResultCode qvReadHeavyDxf(QvDbEntity& polyline, QvPolylineBaseImpl& impl, QvDbDxfFiler* filer);
QvResultCode qvWriteHeavyDxf(const QvDbEntity& polyline, QvPolylineBaseImpl& impl, QvDbDxfFiler* filer);
void qvCloseHeavyPolyline(QvDbEntity& polyline, QvPolylineBaseImpl& impl);
// Every vertex (face records left out) through its transform with overrules, then the
// polyline's extended data; 0.
QvResultCode qvTransformHeavyVertices(QvDbEntity& polyline, QvPolylineBaseImpl& impl, const QvGeTransform3d& matrix);
// The vertex count of the list, counting up to limit.
int qvCountVertices(QvPolylineBaseImpl& impl, int limit);
// The audit of fewer than two vertices (the 2D and 3D polylines): reported on polyline, and
// with fixing makes the missing ones through make, each at the first vertex's position when
// there was one.
void qvAuditTwoVertices(QvDbEntity& polyline, QvPolylineBaseImpl& impl, QvAuditInfo* info,
                        const std::function<QvSmartPtr<QvDbEntity>(const QvDbEntity* first)>& make);

// The class part of a heavy polyline over its base class (QvDbCurve or QvDbEntity).
template <class Base>
class QvDbHeavyPolyline : public Base {
 public:
  explicit QvDbHeavyPolyline(QvPolylineBaseImpl* impl) : Base(impl) {}
  QvPolylineBaseImpl* heavyImpl() const { return static_cast<QvPolylineBaseImpl*>(this->impl()); }

  // Write access; appends vertex to the list (the null id while the polyline is outside a
  // database).
  QvDbObjectId appendVertexEntity(QvDbEntity* vertex) { return qvAppendHeavyVertex(*this, *heavyImpl(), vertex); }
  // Read access; the vertices in list order.
  QvDbObjectIteratorPtr iterateVertices() const {
    this->requireReadAccess();
    return heavyImpl()->vertices.newIterator();
  }
  QvDbObjectId sequenceEndId() const {
    this->requireReadAccess();
    return heavyImpl()->vertices.sequenceEndId;
  }
  // The record, then the vertices and the sequence end.
  QvResultCode readDxf(QvDbDxfFiler* filer) override { return qvReadHeavyDxf(*this, *heavyImpl(), filer); }
  QvResultCode writeDxf(QvDbDxfFiler* filer) const override { return qvWriteHeavyDxf(*this, *heavyImpl(), filer); }
  // A polyline changed in this open gets its missing sequence end.
  void onClose() override {
    Base::onClose();
    qvCloseHeavyPolyline(*this, *heavyImpl());
  }
};
