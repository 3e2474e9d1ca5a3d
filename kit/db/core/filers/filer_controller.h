// The controller of a file being read or written: the database it serves, the file's version,
// the audit record of the run and the references noted while objects are filed. The DWG and
// DXF loaders and writers derive from it; filers reach it through QvDbFiler::controller.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/filers/dxf_load_resolver.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/wide_string.h"

class QvAuditInfo;
class QvDbDxfFiler;
class QvDbDxfLoadResolver;
class QvDbHostAppProgressMeter;
class QvDbHostAppServices;
class QvRxClass;

// An id with the kind of reference that leads to it (QvDbReferenceType).
struct QvDbTypedId {
  QvDbObjectId id;
  int referenceType = 0;
};

class QvDbFilerController : public QvRxObject {
 public:
  // The database read into or written from (null before one is attached).
  virtual QvDbDatabase* database() const { return database_; }
  // Binds the controller to database (not counted) and keeps meter (may be null). Loaders
  // then read the file's structure: the DWG loaders everything but the objects, which come in
  // on demand and in finishHook.
  virtual void attachDatabase(QvDbDatabase* database, QvDbHostAppProgressMeter* meter);
  // Called once when the database lets the controller go: loaders load what is still in the
  // file. Nothing here.
  virtual void finishHook() {}
  // False for readers that cannot load on demand (the database then loads everything).
  virtual bool isReady() const { return true; }
  // The password of an encrypted file; nothing here.
  virtual void setPassword(const QvString&) {}
  // True for the DXF loaders.
  virtual bool isDxfLoader() const { return false; }
  // Whether the references its filers note (QvDbDwgFiler::noteReference) are gathered in
  // typedIds: a reader loads what they lead to; a writer that writes every object of the
  // drawing in its own order gathers none.
  virtual bool gathersNotedReferences() const { return true; }
  // Set when objects are to be loaded on demand.
  bool partialLoad() const { return partialLoad_; }
  void setPartialLoad(bool partial) { partialLoad_ = partial; }
  // The file's version code and maintenance release.
  virtual int dwgVersion(int* maintenanceRelease = nullptr) const = 0;
  // The host services warnings go to: the attached database's, once databases exist; null
  // sends warnings nowhere.
  virtual QvDbHostAppServices* appServices() const { return nullptr; }
  // The next object of a DXF file read through filer, resident in the database; null when
  // the loader skipped it. Only DXF loaders read objects (others: code 4).
  virtual QvDbObjectPtr loadObject(QvDbDxfFiler* filer);
  // The object whose record a DXF loader is reading; the null id for other controllers.
  virtual QvDbObjectId currentRecordId() const { return QvDbObjectId(); }
  // Keeps resolver (adding a reference) to run after the whole file is read. Only DXF loaders
  // keep resolvers (others: code 4); readers hand one over only when isDxfLoader answers true.
  virtual void addResolver(QvDbDxfLoadResolver* resolver);

  // Reads count bytes of the drawing's macro project, which DWG files of 2004 and later keep
  // in a section of their own, into out; nothing for 0. Code 4 for controllers that keep no
  // such section; the DWG loaders give 169 when the section is missing or holds fewer bytes.
  virtual void readMacroProjectData(std::uint32_t count, std::uint8_t* out);

  // Class numbers of DWG records (500 on the file classes, 498 and 499 the proxies, below 83
  // the built-in classes). The loaders answer the class of a number read (null when none);
  // the writers the number they store for cls (0 here; code 38 for a class they do not write).
  virtual const QvRxClass* classByNumber(int /*number*/) const { return nullptr; }
  virtual int classNumberOf(const QvRxClass* /*cls*/) const { return 0; }

  // The paper space block of the database, as QvDbDatabase::paperSpaceId answers it (null
  // without a database); a writer, under which the block stays, looks it up once a write.
  virtual QvDbObjectId paperSpaceId();

  // The meter advanced once per DXF record written; null for none.
  virtual QvDbHostAppProgressMeter* progressMeter() const { return meter_; }

  QvAuditInfo* auditRecord() const { return auditRecord_; }
  void setAuditRecord(QvAuditInfo* record) { auditRecord_ = record; }

  // The owned references noted while filing, in the order they were met; the controller's
  // owner walks them afterwards.
  std::vector<QvDbTypedId>& typedIds() { return typedIds_; }
  // Objects read from a file without an owner although they belong to a database; the
  // controller's owner finds their owners afterwards.
  std::vector<QvDbObjectId>& ownerRepairIds() { return ownerRepairIds_; }
  // The persistent reactors of the record read last that named one, whose buffer the next
  // record naming the same one shares (a copy-on-write array: either is copied when written).
  QvArray<QvDbObjectId>& lastSoleReactor() { return lastSoleReactor_; }
  // The one resolver of a DXF load that gives entities the layers the file names before any
  // record defines them (null until an entity names such a layer); each entity naming one
  // joins it.
  QvDbDxfLoadResolverPtr& missingLayerResolver() { return missingLayerResolver_; }

 private:
  QvDbDatabase* database_ = nullptr;
  QvDbHostAppProgressMeter* meter_ = nullptr;
  bool partialLoad_ = false;
  QvAuditInfo* auditRecord_ = nullptr;
  std::vector<QvDbTypedId> typedIds_;
  std::vector<QvDbObjectId> ownerRepairIds_;
  QvArray<QvDbObjectId> lastSoleReactor_;
  QvDbDxfLoadResolverPtr missingLayerResolver_;
};

// A counted reference to a controller (construction from a raw pointer adds one).
class QvDbFilerControllerPtr : public QvCountedPtr<QvDbFilerController> {
 public:
  QvDbFilerControllerPtr() = default;
  QvDbFilerControllerPtr(QvDbFilerController* controller) : QvCountedPtr(controller, true) {}
  // Takes over a controller that already holds a reference for this pointer.
  static QvDbFilerControllerPtr adopt(QvDbFilerController* controller) {
    QvDbFilerControllerPtr pointer;
    pointer.object_ = controller;
    return pointer;
  }
};
