// Linked data: the base of the table data objects, a name and a description filed before the
// derived classes' own data. It has no record name of its own.
#pragma once

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"

class QvDbLinkedDataImpl : public QvDbObjectImpl {
 public:
  QvString name;
  QvString description;
};

class QvDbLinkedData : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbLinkedData)

  explicit QvDbLinkedData(QvDbLinkedDataImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();

  virtual QvString name() const;
  virtual void setName(const QvString& name);
  virtual QvString description() const;
  virtual void setDescription(const QvString& description);

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  // Without its marker the record keeps the name and description it had; answers 0.
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;

 private:
  QvDbLinkedDataImpl* linkedImpl() const { return static_cast<QvDbLinkedDataImpl*>(impl()); }
};
using QvDbLinkedDataPtr = QvSmartPtr<QvDbLinkedData>;
