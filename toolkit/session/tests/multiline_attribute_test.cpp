// A multiline attribute of a later release draws every line of the multiline text it embeds,
// not only the first line its own text holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/core/tests/command_output.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/session/drawing_session.h"
#include "toolkit/session/tests/square_glyph_host.h"
#include "tests/support/test_paths.h"

namespace {

bool EveryFaceFound(HctGlyphFace&) { return true; }

TEST(MultilineAttribute, DrawsEveryLineOfItsEmbeddedText) {
  HctStartFailure failure;
  ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
  HctSession::SetFontServices({nullptr, EveryFaceFound, nullptr});
  TempFolder folder;
  int status = -1;
  const std::string output = commandOutput(
      "/usr/bin/python3 '" + testDataDir() + "/ezdxf_multiline_attribute.py' '" + folder.path() + "' 2>&1", &status);
  ASSERT_EQ(status, 0) << output;
  {
    HctSession session;
    std::string reason;
    ASSERT_TRUE(session.Open(folder.path() + "/attribute.dxf", reason)) << reason;
    session.SetDeviceRect({0, 0, 4000, 3000});
    ASSERT_TRUE(session.SelectLayout(0));
    SquareGlyphHost host;
    EXPECT_TRUE(session.Draw(host));
    EXPECT_EQ(host.glyphsDrawn, 6);
  }
  HctSession::SetFontServices({});
  HctSession::Stop();
}

}  // namespace
