// Record names longer than the toolkit's records hold, alike in their first 640 bytes: the
// reader keeps them apart and every reference by name finds its own record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/session/drawing_session.h"
#include "toolkit/session/tests/long_record_names.h"

namespace {

class LongRecordNames : public ::testing::Test {
 protected:
  void SetUp() override {
    HctStartFailure failure;
    ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
  }
  void TearDown() override { HctSession::Stop(); }
};

// Seven names are cut (three layers, two blocks, two styles), each told once however many
// entities name it.
TEST_F(LongRecordNames, AreKeptApartAndEachReferenceFindsItsRecord) {
  HctSession session;
  std::string reason;
  ASSERT_TRUE(session.Open(longRecordNamesDrawing(), reason)) << reason;
  EXPECT_EQ(session.warnings(), (std::vector<std::string>{
                                    "7 names or other texts were longer than the toolkit's records hold and were cut short"}));
  expectLongRecordNamesKeptApart(session);
}

// Application names longer than an extended-data item holds (300 bytes, and two alike in
// their first 600): the data of each still stands under its own application.
TEST_F(LongRecordNames, ExtendedDataFindsItsApplication) {
  HctSession session;
  std::string reason;
  ASSERT_TRUE(session.Open(longApplicationNamesDrawing(), reason)) << reason;
  EXPECT_EQ(session.warnings(), (std::vector<std::string>{
                                    "3 names or other texts were longer than the toolkit's records hold and were cut short"}));
  expectApplicationsFound(session.drawing());
}

}  // namespace
