// Test support: the toolkit started from the searched init data for each case; after it,
// allocation failures are switched off, registered readers dropped and the toolkit stopped.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "toolkit/core/context.h"
#include "toolkit/core/init_search.h"
#include "toolkit/core/runtime.h"

class StartedToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int16_t error = 0;
    started_ = hctInitFromSearch(&error, nullptr) != 0;
    ASSERT_TRUE(started_) << "init data error " << error;
  }
  void TearDown() override {
    hctSysFailAllocationAfter(-1);
    hctRegisterReaders(HctReaderKind::Dwg, nullptr);
    hctRegisterReaders(HctReaderKind::Dxf, nullptr);
    if (started_) hctTerm();
  }

 private:
  bool started_ = false;
};
