// The database's layout operations live with the layouts (kit/db/blocks); the database reaches
// them through this record of the services (db_services.h).
#pragma once

#include <cstdint>

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/wide_string.h"

class QvAuditInfo;
class QvDbDatabase;

struct QvDbLayoutOps {
  void (*setCurrentLayoutById)(QvDbDatabase& database, QvDbObjectId layout) = nullptr;
  QvString (*currentLayoutName)(QvDbDatabase& database, bool allowModel) = nullptr;
  QvDbObjectId (*findLayout)(QvDbDatabase& database, const QvString& name) = nullptr;
  void (*eraseLayout)(QvDbDatabase& database, const QvString& name) = nullptr;
  QvDbObjectId (*createLayout)(QvDbDatabase& database, const QvString& name, QvDbObjectId* blockRecord) = nullptr;
  std::int32_t (*layoutCount)(QvDbDatabase& database) = nullptr;
  void (*changeLayoutName)(QvDbDatabase& database, const QvString& oldName, const QvString& newName) = nullptr;
  QvDbObjectId (*activeLayoutId)(QvDbDatabase& database) = nullptr;
  // Makes block the block table's paper-space block (code 2 when it is no record of the table).
  void (*makePaperSpaceBlock)(QvDbDatabase& database, QvDbObjectId block) = nullptr;
  // The layout of a block record (its open's code; 63 when it is no block record).
  QvDbObjectId (*layoutOfBlock)(QvDbObjectId block) = nullptr;
  // A new layout of name (another "Layout n" when it is taken) bound to a block record that has
  // none.
  QvDbObjectId (*createLayoutForBlock)(QvDbDatabase& database, const QvString& name, QvDbObjectId block) = nullptr;
  // The repair pass every load runs: "Model" and a paper layout made when missing, entries
  // that are no layouts removed, block records and layouts bound both ways, tabs numbered from
  // 0.
  void (*createDefaultLayouts)(QvDbDatabase& database) = nullptr;
  // The header audit's check that every layout dictionary entry is a layout whose block record
  // points back at it, reporting into info and repairing when it fixes.
  void (*auditLayoutDictionary)(QvDbDatabase& database, QvAuditInfo* info) = nullptr;
  // Appends entity, resident and naming block as its owner, to the block record's entities: a
  // recovering read gives a block record it made again what the file's record held. The opens'
  // codes; 63 when block is no block record, 5 for an object that is no entity.
  void (*appendEntityToBlock)(QvDbObjectId block, QvDbObjectId entity) = nullptr;
};
