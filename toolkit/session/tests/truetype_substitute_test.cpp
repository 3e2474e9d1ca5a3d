// A TrueType face the font services stand another face in for: its texts are drawn in that
// face, and the drawing's warnings tell the face the drawing named as not found, once however
// many styles name it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/core/tests/command_output.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/session/drawing_host.h"
#include "toolkit/session/drawing_session.h"
#include "toolkit/session/tests/square_glyph_host.h"
#include "tests/support/test_paths.h"

namespace {

// Finds DejaVu Sans as it is named and stands it in for every other file.
bool StandInFace(HctGlyphFace& face) {
  face.substitute = face.fileName != "DejaVuSans.ttf";
  face.faceName = "DejaVu Sans";
  return true;
}

class TrueTypeSubstitute : public ::testing::Test {
 protected:
  void SetUp() override {
    HctStartFailure failure;
    ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
    HctSession::SetFontServices({nullptr, StandInFace, nullptr});
    const std::string command =
        "/usr/bin/python3 '" + testDataDir() + "/ezdxf_truetype_faces.py' '" + folder_.path() + "' 2>&1";
    int status = -1;
    const std::string output = commandOutput(command, &status);
    ASSERT_EQ(status, 0) << output;
  }
  void TearDown() override {
    HctSession::SetFontServices({});
    HctSession::Stop();
  }

  TempFolder folder_;
};

TEST_F(TrueTypeSubstitute, TheFaceNamedIsToldOnceAndItsTextsDrawnInTheStandIn) {
  HctSession session;
  std::string reason;
  ASSERT_TRUE(session.Open(folder_.path() + "/faces.dxf", reason)) << reason;
  session.SetDeviceRect({0, 0, 4000, 3000});
  ASSERT_TRUE(session.SelectLayout(0));
  SquareGlyphHost host;
  EXPECT_TRUE(session.Draw(host));
  EXPECT_EQ(host.glyphsDrawn, 6);
  EXPECT_EQ(host.warnings,
            std::vector<std::string>{"font \"Missing.ttf\" not found: its texts are drawn in another font"});
}

}  // namespace
