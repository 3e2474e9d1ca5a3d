// Tests that need the kit's run time: the fixture starts it with this program's system
// services and stops it again, so every test begins and ends with the kit stopped.
#pragma once

#include <gtest/gtest.h>

#include "kit/rx/runtime.h"
#include "kit/rx/system_services.h"

class KitRunTime : public testing::Test {
 protected:
  void SetUp() override {
    services_ = QvRxObjectImpl<ExSystemServices>::createObject();
    ASSERT_TRUE(qvRuntimeInitialize(services_.get()));
  }
  void TearDown() override {
    while (qvIsKitRunning()) qvStopDrawingKit();
    qvSystemHooks().staticModuleMap = nullptr;
  }
  QvSmartPtr<ExSystemServices> services_;
};
