// Test support: the toolkit started from the searched init data with the DWG and DXF
// readers (and the DXF load hooks) installed, as a program that opens any drawing has it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/init_search.h"
#include "toolkit/core/runtime.h"
#include "toolkit/dwg/dwg_readers.h"
#include "toolkit/dxf/dxf_readers.h"
#include "toolkit/dxf/load_hooks.h"

// Starts the toolkit and installs both readers. False (init code in *error) when the
// toolkit cannot start.
inline bool startWithBothReaders(int16_t* error) {
  if (hctInitFromSearch(error, nullptr) == 0) return false;
  hctRegisterDwgReaders();
  hctRegisterDxfReaders();
  hctRegisterDxfLoadHooks();
  hctInstallDwgReaders();
  hctInstallDxfReaders();
  return true;
}

// Stops the toolkit (when started) and drops the registered readers.
inline void stopBothReaders(bool started) {
  if (started) hctTerm();
  hctRegisterReaders(HctReaderKind::Dxf, nullptr);
  hctRegisterReaders(HctReaderKind::Dwg, nullptr);
}

// A test with both readers started for each case; allocation failures are switched off
// again after each case.
class BothReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int16_t error = 0;
    started_ = startWithBothReaders(&error);
    ASSERT_TRUE(started_) << "init data error " << error;
  }
  void TearDown() override {
    hctSysFailAllocationAfter(-1);
    stopBothReaders(started_);
  }

 private:
  bool started_ = false;
};

// A test with both readers started that holds one opened drawing (drawing_), freed after
// each case before the toolkit stops.
class BothReadersDrawingTest : public BothReadersTest {
 protected:
  void TearDown() override {
    hctFreeDrawing(drawing_);
    drawing_ = nullptr;
    BothReadersTest::TearDown();
  }

  HctDrawing* drawing_ = nullptr;
};
