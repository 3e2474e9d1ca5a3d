// The table records whose implementation adds little or nothing to the record base: the
// registered application (one byte the DWG form carries), the font record and the viewport-
// entity record (its viewport and the next record of its chain). Each is a pair
// (object_with_impl.h) made by its descriptor; their filing is the record base's.
#pragma once

#include <cstdint>

#include "kit/db/symtab/symbol_table_record.h"

class QvDbRegAppTableRecordImpl : public QvDbSymbolTableRecordImpl {
 public:
  // Filed after the common record fields in DWG files; 0 when new.
  std::uint8_t dwgByte = 0;
};

// Font records name a font as the host spells it: their names are not audited.
class QvDbFontTableRecordImpl : public QvDbSymbolTableRecordImpl {
 public:
  void auditName(QvDbSymbolTableRecord*, QvAuditInfo*) override {}
};

class QvDbVXTableRecordImpl : public QvDbSymbolTableRecordImpl {
 public:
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

QV_DB_DECLARE_RECORD_CLASS(QvDbRegAppTableRecord)
QV_DB_DECLARE_RECORD_CLASS(QvDbFontTableRecord)
QV_DB_DECLARE_RECORD_CLASS(QvDbVXTableRecord)
