// Non-graphical objects in tests: new objects of the test's database (no entity defaults) and
// objects read from recorded DXF items.
#pragma once

#include <vector>

#include "kit/db/entities/tests/entity_test_support.h"

class ObjectTest : public EntityTest {
 protected:
  // A new T added to the test's database.
  template <class T>
  QvSmartPtr<T> add() {
    QvSmartPtr<T> made = T::newInstance();
    database_->addObject(made.get());
    return made;
  }
  // A new T of the database read from the DWG record source writes to a copy filer.
  template <class T>
  QvSmartPtr<T> dwgRecordCopy(const T& source, int version = kR2000) {
    KindedCopyFiler filer(kQvCopyFiler, version);
    EXPECT_EQ(source.writeDwgFields(&filer), 0u);
    filer.seek(0, 0);
    QvSmartPtr<T> copy = add<T>();
    EXPECT_EQ(copy->readDwgFields(&filer), 0u);
    return copy;
  }
  // A new T of the database read from items.
  template <class T>
  QvSmartPtr<T> dxfObject(const std::vector<RecordedItem>& items, int version = kR2000) {
    MarkerDxfFiler filer;
    filer.version = version;
    filer.items = items;
    QvSmartPtr<T> read = add<T>();
    EXPECT_EQ(read->readDxfFields(&filer), 0u);
    return read;
  }
};
