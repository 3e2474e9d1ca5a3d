// The controller of a file being read or written: the database it serves, the file's version,
// the audit record of the run and the references noted while objects are filed. The DWG and
// DXF loaders and writers derive from it; filers reach it through QvDbFiler::controller.
#pragma once

#include <vector>

#include "kit/db/core/object_id.h"
#include "kit/rx/rx_object.h"

class QvAuditInfo;
class QvDbDxfFiler;
class QvDbHostAppProgressMeter;
class QvDbHostAppServices;

// An id with the kind of reference that leads to it (QvDbReferenceType).
struct QvDbTypedId {
  QvDbObjectId id;
  int referenceType = 0;
};

class QvDbFilerController : public QvRxObject {
 public:
  // The database read into or written from (null before one is attached).
  virtual QvDbDatabase* database() const { return nullptr; }
  // The file's version code and maintenance release.
  virtual int dwgVersion(int* maintenanceRelease = nullptr) const = 0;
  // The host services warnings go to: the attached database's, once databases exist; null
  // sends warnings nowhere.
  virtual QvDbHostAppServices* appServices() const { return nullptr; }
  // The next object of a DXF file read through filer, resident in the database; null when
  // the loader skipped it. Only DXF loaders read objects (others: code 3).
  virtual QvDbObjectPtr loadObject(QvDbDxfFiler* filer);
  // The object whose record a DXF loader is reading; the null id for other controllers.
  virtual QvDbObjectId currentRecordId() const { return QvDbObjectId(); }

  // The meter advanced once per DXF record written; null for none.
  virtual QvDbHostAppProgressMeter* progressMeter() const { return nullptr; }

  QvAuditInfo* auditRecord() const { return auditRecord_; }
  void setAuditRecord(QvAuditInfo* record) { auditRecord_ = record; }

  // The owned references noted while filing, in the order they were met; the controller's
  // owner walks them afterwards.
  std::vector<QvDbTypedId>& typedIds() { return typedIds_; }
  // Objects read from a file without an owner although they belong to a database; the
  // controller's owner finds their owners afterwards.
  std::vector<QvDbObjectId>& ownerRepairIds() { return ownerRepairIds_; }

 private:
  QvAuditInfo* auditRecord_ = nullptr;
  std::vector<QvDbTypedId> typedIds_;
  std::vector<QvDbObjectId> ownerRepairIds_;
};
