// A character beyond U+FFFF in a drawing's TEXT and MTEXT reaches the host as one glyph code,
// as a DXF R2000 holds it (the escapes of its two surrogates, or one escape of eight digits)
// and as a DXF 2018 holds it (four UTF-8 bytes).
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "toolkit/core/tests/command_output.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/session/drawing_host.h"
#include "toolkit/session/drawing_session.h"
#include "toolkit/session/tests/square_glyph_host.h"
#include "tests/support/test_paths.h"

namespace {

// Every TrueType face asked for is found as it is named.
bool AnyFace(HctGlyphFace&) { return true; }

class SurrogatePairDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    HctStartFailure failure;
    ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
    HctSession::SetFontServices({nullptr, AnyFace, nullptr});
    const std::string command =
        "/usr/bin/python3 '" + testDataDir() + "/ezdxf_surrogate_texts.py' '" + folder_.path() + "' 2>&1";
    int status = -1;
    const std::string output = commandOutput(command, &status);
    ASSERT_EQ(status, 0) << output;
  }
  void TearDown() override {
    HctSession::SetFontServices({});
    HctSession::Stop();
  }

  // Model space of the drawing drawn into host.
  void drawModel(const std::string& file, SquareGlyphHost& host) {
    HctSession session;
    std::string reason;
    ASSERT_TRUE(session.Open(folder_.path() + "/" + file, reason)) << reason;
    session.SetDeviceRect({0, 0, 4000, 3000});
    ASSERT_TRUE(session.SelectLayout(0));
    EXPECT_TRUE(session.Draw(host));
  }

  TempFolder folder_;
};

// Three glyphs a text, TEXT and MTEXT alike.
TEST_F(SurrogatePairDrawing, TextAndMTextHandTheHostOneCodeForTheCharacter) {
  for (const char* file : {"escapes.dxf", "eight_digits.dxf", "utf8.dxf"}) {
    SCOPED_TRACE(file);
    SquareGlyphHost host;
    drawModel(file, host);
    EXPECT_EQ(std::set<uint32_t>(host.codes.begin(), host.codes.end()), (std::set<uint32_t>{'A', 'B', 0x1F600}));
    EXPECT_EQ(host.glyphsDrawn, 6);
  }
}

}  // namespace
