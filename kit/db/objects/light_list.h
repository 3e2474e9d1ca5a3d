// The light list (LIGHTLIST): the handle and name of each light of a drawing. Nothing reads it;
// it is filed and carried through a re-save, and a save for a version without it (R12, or R13
// to R2000 without round-trip data) takes it out of its dictionary.
#pragma once

#include <cstdint>

#include "kit/db/core/ids/handle.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/wide_string.h"

struct QvLightListEntry {
  QvDbHandle handle = 0;  // the light's handle as a value, no reference
  QvString name;
};

class QvDbLightListImpl : public QvDbObjectImpl {
 public:
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;

  std::int32_t classVersion = 0;
  QvArray<QvLightListEntry> entries;
  // While DXF groups are read: whether the class version came, the count read, the entry the
  // next handle and name fill (-1 before the count), and whether one came out of place.
  bool versionRead = false;
  std::int32_t countRead = 0;
  std::int32_t readIndex = -1;
  bool outOfPlace = false;
};

class QvDbLightList : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbLightList)

  explicit QvDbLightList(QvDbLightListImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbLightListImpl* listImpl() const { return static_cast<QvDbLightListImpl*>(impl()); }

  QvArray<QvLightListEntry> entries() const;
  void setEntries(const QvArray<QvLightListEntry>& entries);

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  // 69 without the subclass marker, for a handle or name before the count or past it, or for
  // fewer entries than the count (what came before is kept).
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};
using QvDbLightListPtr = QvSmartPtr<QvDbLightList>;
