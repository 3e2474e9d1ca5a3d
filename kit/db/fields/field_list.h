// The field list: one object per drawing, under "ACAD_FIELDLIST" in the named objects
// dictionary, listing the fields attached to objects and the text fields that changed, so that
// the drawing finds them without walking every host. It holds ids only: it neither owns nor
// opens the fields.
#pragma once

#include <vector>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"

extern const char16_t kQvFieldListEntry[];

class QvDbFieldListImpl : public QvDbObjectImpl {
 public:
  std::vector<QvDbObjectId> ids;
  bool listFlag = false;  // filed in DWG only
  // While reading DWG: the ids the count announced.
  std::int32_t idsToRead = 0;

  // Up to R2000 (R13 and up only with round-trip data) the list leaves the named objects
  // dictionary.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
};

class QvDbFieldList : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbFieldList)

  explicit QvDbFieldList(QvDbFieldListImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbFieldListImpl* fieldListImpl() const { return static_cast<QvDbFieldListImpl*>(impl()); }

  // Appends id unless it is listed.
  void addField(QvDbObjectId id);
  std::int32_t fieldCount() const;
  QvDbObjectId fieldAt(std::int32_t index) const;
  // Removes id (the others keep their order); an id not listed changes nothing.
  QvResultCode removeField(QvDbObjectId id) override;

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};
using QvDbFieldListPtr = QvSmartPtr<QvDbFieldList>;

// Lists id in database's field list, which is made when missing (63 when the entry holds
// another kind of object). Nothing for a null database.
void qvListField(QvDbDatabase* database, QvDbObjectId id);
// The field list of database opened in mode; null when there is none (63 for another kind of
// object under the entry).
QvDbFieldListPtr qvOpenFieldList(QvDbDatabase* database, QvDbOpenMode mode);
