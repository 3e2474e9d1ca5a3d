// Tests of stages that make stages of their own through their classes (the clipper, the
// spatial filter, the model-to-view processor's clip stages): each test runs the kit with the
// conveyor's classes registered, and unregisters them after it.
#pragma once

#include <vector>

#include "kit/gi/conveyor/conveyor_classes.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

// One class of the conveyor's manifest.
struct QvGiConveyorClassRow {
  const char16_t* name;
  void (*registerClass)();
  void (*unregisterClass)();
  QvRxClass* (*staticClass)();
};

// The manifest's rows, parents first.
inline const std::vector<QvGiConveyorClassRow>& qvGiConveyorClassRows() {
#define QV_OWN_CLASS(Class) \
  QvGiConveyorClassRow{u## #Class, &Class::registerClass, &Class::unregisterClass, &Class::staticClass},
  static const std::vector<QvGiConveyorClassRow> rows{
#include "kit/gi/conveyor/conveyor_classes.def"
  };
#undef QV_OWN_CLASS
  return rows;
}

class QvGiConveyorClassesTest : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    for (const QvGiConveyorClassRow& row : qvGiConveyorClassRows()) row.registerClass();
  }
  void TearDown() override {
    const auto& rows = qvGiConveyorClassRows();
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) row->unregisterClass();
    KitRunTime::TearDown();
  }
};
