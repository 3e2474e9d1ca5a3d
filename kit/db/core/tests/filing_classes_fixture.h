// Tests that need result buffers and the other filing classes: the kit running with them
// registered.
#pragma once

#include "kit/db/core/filers/filing_classes.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

class KitWithFilingClasses : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    qvRegisterFilingClasses();
  }
  void TearDown() override {
    qvUnregisterFilingClasses();
    KitRunTime::TearDown();
  }
};
