// Tests of the material classes made through their descriptors: each test runs the kit with
// the classes of material_classes.def registered, and unregisters them after it.
#pragma once

#include "kit/gi/materials/material_classes.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

class QvGiMaterialClassesTest : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
#define QV_OWN_CLASS(Class) Class::registerClass();
#include "kit/gi/materials/material_classes.def"
#undef QV_OWN_CLASS
  }
  void TearDown() override {
    // Reverse order: children before parents.
    using Step = void (*)();
    const Step steps[] = {
#define QV_OWN_CLASS(Class) &Class::unregisterClass,
#include "kit/gi/materials/material_classes.def"
#undef QV_OWN_CLASS
    };
    for (auto step = std::rbegin(steps); step != std::rend(steps); ++step) (*step)();
    KitRunTime::TearDown();
  }
};
