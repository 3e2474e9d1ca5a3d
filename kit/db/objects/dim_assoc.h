// The dimension association (DIMASSOC): which geometry the definition points of one dimension
// are attached to. It names the dimension and holds up to four object-snap point references,
// one per association slot; each names the object it snaps to by a subentity path and keeps the
// kind of snap, the snapped point, a parameter, a second path for intersection snaps and
// optionally a chained further reference. The association lives in the dimension's extension
// dictionary and watches the geometry: when a watched object's geometry changes, the change is
// handed to the association class's evaluation watcher (the dimensions' area follows the
// geometry with the dimension).
#pragma once

#include <cstdint>

#include "kit/db/core/ids/handle.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/ge/point3d.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvDbDwgFiler;
class QvDbDxfFiler;

// The path of objects down to a referenced one, with the kind and index of the subentity and a
// path of handles kept as numbers (not resolved in this database).
struct QvDbSubentPath {
  QvArray<QvDbObjectId> objectIds;
  std::int32_t subentType = 0;
  std::int32_t subentIndex = 0;
  QvArray<QvDbHandle> handles;

  // A count of ids; when it is 0 nothing follows (reading leaves the other fields as they
  // are). Then the ids as soft pointers, type, index, a count of handles and each handle as
  // hexadecimal text.
  void readDwg(QvDbDwgFiler* filer);
  void writeDwg(QvDbDwgFiler* filer) const;
  // Offset 0 for a main path, 1 for an intersection path; nothing without object ids.
  void writeDxf(QvDbDxfFiler* filer, int offset) const;
  bool operator==(const QvDbSubentPath& other) const = default;
};

// A reference to a point of some geometry. The evaluation operations are not built here.
class QvDbPointRef : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbPointRef)

  virtual void writeDwg(QvDbDwgFiler* filer) const = 0;
  virtual void readDwg(QvDbDwgFiler* filer) = 0;
  virtual void writeDxf(QvDbDxfFiler* filer) const = 0;
  // Reads nothing; an association reads its references' groups itself.
  virtual QvResultCode readDxf(QvDbDxfFiler* filer) = 0;
  virtual void setSpareValue(std::uint32_t value) = 0;
};

class QvDbOsnapPointRef;
using QvDbOsnapPointRefPtr = QvSmartPtr<QvDbOsnapPointRef>;

// An object-snap point reference.
class QvDbOsnapPointRef : public QvDbPointRef {
  QV_RX_DECLARE_MEMBERS(QvDbOsnapPointRef)
  static QvRxObject* constructInstance();

  // Types 6 and 11 (intersections) carry the intersection path.
  static bool snapsToIntersection(std::int32_t osnapType) { return osnapType == 6 || osnapType == 11; }

  std::int32_t osnapType = 1;
  QvDbSubentPath mainPath;
  QvDbSubentPath intersectionPath;
  double nearParameter = 0.0;
  QvGePoint3d point{0.0, 0.0, 0.0};
  QvDbOsnapPointRefPtr lastPointRef;  // a chained further reference
  std::uint32_t spareValue = 0;       // neither filed nor read
  // Where the point lies on its object while that object is open for change: the fraction of
  // the curve's parameter range, or the centre of a circle or arc (not filed).
  enum class Noted : std::uint8_t { kNothing, kFraction, kCenter };
  Noted noted = Noted::kNothing;
  double notedFraction = 0.0;

  // The marker text, type, main path, parameter, point, the intersection path for the types
  // that have one, and whether a chained reference follows (then that reference). Reading makes
  // the chained reference through the class descriptor (254 when it is not registered).
  void writeDwg(QvDbDwgFiler* filer) const override;
  void readDwg(QvDbDwgFiler* filer) override;
  void writeDxf(QvDbDxfFiler* filer) const override;
  QvResultCode readDxf(QvDbDxfFiler* filer) override;
  void setSpareValue(std::uint32_t value) override { spareValue = value; }
  // Whether the reference snaps to id itself: a main path of that object alone.
  bool watches(QvDbObjectId id) const;
  // Notes where the point lies on curve (a curve entity about to change), and the point on the
  // changed curve at the noted place: false when nothing was noted or the curve gives none.
  void notePlace(const QvDbObject* curve);
  bool followPlace(const QvDbObject* curve, QvGePoint3d& moved) const;
};

class QvDbDimAssocImpl : public QvDbObjectImpl {
 public:
  static constexpr int kSlotCount = 4;

  QvDbObjectId dimensionId;
  std::uint8_t rotatedType = 1;  // kept and filed only
  bool transSpace = false;       // kept and filed only
  QvDbOsnapPointRefPtr pointRefs[kSlotCount];
  // While DXF groups are read: the slot being filled, the flags read, the reference the groups
  // go to.
  int readSlot = -1;
  std::uint32_t flagsRead = 0;
  QvDbOsnapPointRef* readRef = nullptr;
  bool readFailed = false;

  // Bit i set when slot i holds a reference.
  std::uint32_t associationFlags() const;
  // A dimension that does not open is counted, reported and, when fixing, the association is
  // erased.
  void audit(QvDbObject* object, QvAuditInfo* info) override;
};

class QvDbDimAssoc : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbDimAssoc)

  explicit QvDbDimAssoc(QvDbDimAssocImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbDimAssocImpl* assocImpl() const { return static_cast<QvDbDimAssocImpl*>(impl()); }

  QvDbObjectId dimensionId() const;
  void setDimensionId(QvDbObjectId id);
  // The reference of slot (0-3; 5 outside), null when the slot is empty.
  QvDbOsnapPointRefPtr pointRef(int slot) const;
  void setPointRef(int slot, const QvDbOsnapPointRefPtr& ref);
  std::uint32_t associationFlags() const;

  // DWG: flags, the group 70 flag, the group 71 value, the dimension, then each reference of a
  // set flag bit. DXF: "AcDbDimAssoc" with 330, 90, 70, 71, then the references. Reading DXF
  // answers 5 for a wrong reference text, more references than the flag bits allow or a
  // reference group before the first; the groups read so far stay.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
  // A watched object's geometry changed: unless a file is being read or written or undo changes
  // it, the change goes to the class's evaluation watcher (qvScheduleRecompute). Notify access
  // (12).
  void geometryNotice(const QvDbObject* object) override;
  // A watched object opened for change: each reference snapping to it notes its place there.
  void openForChangeNotice(const QvDbObject* object) override;
  // The slots whose references snap to changed, each with its point on changed as changed is
  // now (bit i of the answer set for slot i); the references take those points (write access
  // when any moves).
  std::uint32_t followGeometry(const QvDbObject* changed, QvGePoint3d (&points)[QvDbDimAssocImpl::kSlotCount]);
};
using QvDbDimAssocPtr = QvSmartPtr<QvDbDimAssoc>;
