// The table records whose implementation adds little or nothing to the record base: the
// registered application (one byte the DWG form carries), the font record and the viewport-
// entity record (its viewport and the next record of its chain). Each is a pair
// (object_with_impl.h) made by its descriptor; but for the registered application's DWG byte
// their filing is the record base's.
#pragma once

#include <cstdint>

#include "kit/db/symtab/symbol_table_record.h"

class QvDbRegAppTableRecordImpl : public QvDbSymbolTableRecordImpl {
 public:
  // Filed after the common record fields in DWG files; 0 when new.
  std::uint8_t dwgByte = 0;

  // An application never depends on an external reference, and keeps its name when bound.
  void setXrefBlockId(QvDbObjectId) override {}
  bool bindName(int, int, const QvString&, int, const QvString&) override { return false; }
};

// Font records name a font as the host spells it: their names are not audited.
class QvDbFontTableRecordImpl : public QvDbSymbolTableRecordImpl {
 public:
  void auditName(QvDbSymbolTableRecord*, QvAuditInfo*) override {}
};

class QvDbVXTableRecordImpl : public QvDbSymbolTableRecordImpl {
 public:
  // A viewport entity header record is known by its viewport; drawings leave its name empty.
  void auditName(QvDbSymbolTableRecord* record, QvAuditInfo* info) override {
    if (!name().isEmpty()) QvDbSymbolTableRecordImpl::auditName(record, info);
  }
  // Both null when new.
  QvDbObjectId viewportId;
  QvDbObjectId nextRecordId;
};

#define QV_DB_DECLARE_RECORD_CLASS(Class)                                              \
  class Class : public QvDbSymbolTableRecord {                                         \
    QV_RX_DECLARE_MEMBERS(Class)                                                       \
    explicit Class(QvDbSymbolTableRecordImpl* impl) : QvDbSymbolTableRecord(impl) {} \
    static QvRxObject* constructInstance();                                            \
  };

// The DWG form adds the DWG byte after the record base's part.
class QvDbRegAppTableRecord : public QvDbSymbolTableRecord {
  QV_RX_DECLARE_MEMBERS(QvDbRegAppTableRecord)
  explicit QvDbRegAppTableRecord(QvDbSymbolTableRecordImpl* impl) : QvDbSymbolTableRecord(impl) {}
  static QvRxObject* constructInstance();

  QvDbRegAppTableRecordImpl* regAppImpl() const {
    return static_cast<QvDbRegAppTableRecordImpl*>(recordImpl());
  }
  // DXF: groups 2 (name) and 70 (flags) read after the class's subclass marker (without it
  // nothing more is read); R12: the same groups up to the extended data.
  QV_ROW_FILING_OVERRIDES;
  QvResultCode readDxfR12Fields(QvDbDxfFiler* filer) override;
};
QV_DB_DECLARE_RECORD_CLASS(QvDbFontTableRecord)
// One record per paper-space viewport: whether the viewport is on (flags bit 0x01), the
// viewport entity and the next record in viewport order. Its name plays no role.
class QvDbVXTableRecord : public QvDbSymbolTableRecord {
  QV_RX_DECLARE_MEMBERS(QvDbVXTableRecord)
  explicit QvDbVXTableRecord(QvDbSymbolTableRecordImpl* impl) : QvDbSymbolTableRecord(impl) {}
  static QvRxObject* constructInstance();

  // After a file read: the viewport named is switched on or off as the record says (a viewport
  // that does not open is left alone).
  void switchViewport() const;
  QvDbVXTableRecordImpl* vxImpl() const { return static_cast<QvDbVXTableRecordImpl*>(recordImpl()); }
  bool isOn() const;
  void setIsOn(bool on);
  // Stores the name as given (write access): no empty-name or duplicate checks.
  void setRecordName(const QvString& name) override;
  // After the record base's part: the on flag, the viewport (soft pointer) and the next
  // record (hard pointer).
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
};
