// Reads the common entity part of a record whose class is not built, outside the database,
// and keeps the record's neighbour links in the database under the record's stub: the linked
// entity lists of R13-R2000 files then walk through the entity, which itself stays unread.
#pragma once

#include "kit/db/entities/entity.h"

class QvDbEntityLinkKeeper : public QvDbEntity {
 public:
  explicit QvDbEntityLinkKeeper(QvDbStub* stub);
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  // The record's own handle: links left out of it name the handles beside it.
  bool linkHandleOutsideDatabase(QvDbHandle& handle) const override;

 private:
  QvDbStub* stub_;
};

// The keeper for stub, as the database services hand it to the loader.
QvDbObjectPtr qvNewEntityLinkKeeper(QvDbStub* stub);
