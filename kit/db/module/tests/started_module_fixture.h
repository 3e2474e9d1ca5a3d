// Tests that need the database module started: it starts in SetUp and stops in TearDown.
#pragma once

#include "kit/db/module/dwg_module.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

class StartedDwgModule : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    module_ = qvDwgModuleEntry(kQvDwgModuleName);
    module_->startModule();
  }
  void TearDown() override {
    module_->stopModule();
    module_->deleteModule();
    KitRunTime::TearDown();
  }
  QvRxModule* module_ = nullptr;
};
