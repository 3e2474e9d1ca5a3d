// A test of the DWG files' parts that needs databases: the kit's run time with the object,
// database and context manager classes registered.
#pragma once

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

class DwgDatabaseTest : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    QvDbObject::registerClass();
    QvDbDatabase::registerClass();
    QvDbObjectContextManager::registerClass();
  }
  void TearDown() override {
    QvDbObjectContextManager::unregisterClass();
    QvDbDatabase::unregisterClass();
    QvDbObject::unregisterClass();
    KitRunTime::TearDown();
  }
  // A database without its default contents.
  static QvDbDatabasePtr newDatabase() {
    return QvDbDatabasePtr::adopt(static_cast<QvDbDatabase*>(QvDbDatabase::constructInstance()));
  }
};
