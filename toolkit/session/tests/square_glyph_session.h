// A session test over DXF files that a Python script of the test data writes with ezdxf into
// a temporary folder: the session started with TrueType faces found by the test's procedure,
// the model space of a file drawn into a SquareGlyphHost.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "toolkit/core/tests/command_output.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/session/drawing_session.h"
#include "toolkit/session/tests/square_glyph_host.h"
#include "tests/support/test_paths.h"

class SquareGlyphSession : public ::testing::Test {
 protected:
  // A face procedure that finds every TrueType face as it is named.
  static bool EveryFace(HctGlyphFace&) { return true; }

  // Starts the session with trueTypeFont as its face procedure and runs script (a file of the
  // test data) with the folder as its argument; a test calls it first.
  void Start(bool (*trueTypeFont)(HctGlyphFace&), const std::string& script) {
    HctStartFailure failure;
    ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
    started_ = true;
    HctSession::SetFontServices({nullptr, trueTypeFont, nullptr});
    const std::string command = "/usr/bin/python3 '" + testDataDir() + "/" + script + "' '" + folder_.path() + "' 2>&1";
    int status = -1;
    const std::string output = commandOutput(command, &status);
    ASSERT_EQ(status, 0) << output;
  }

  void TearDown() override {
    if (!started_) return;
    HctSession::SetFontServices({});
    HctSession::Stop();
  }

  // Model space of the folder's file drawn into host.
  void DrawModel(const std::string& file, SquareGlyphHost& host) {
    HctSession session;
    std::string reason;
    ASSERT_TRUE(session.Open(folder_.path() + "/" + file, reason)) << reason;
    session.SetDeviceRect({0, 0, 4000, 3000});
    ASSERT_TRUE(session.SelectLayout(0));
    EXPECT_TRUE(session.Draw(host));
  }

  TempFolder folder_;

 private:
  bool started_ = false;
};
