// A character beyond U+FFFF in a drawing's TEXT and MTEXT reaches the host as one glyph code,
// as a DXF R2000 holds it (the escapes of its two surrogates, or one escape of eight digits)
// and as a DXF 2018 holds it (four UTF-8 bytes).
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "toolkit/session/tests/square_glyph_session.h"

namespace {

using SurrogatePairDrawing = SquareGlyphSession;

// Three glyphs a text, TEXT and MTEXT alike.
TEST_F(SurrogatePairDrawing, TextAndMTextHandTheHostOneCodeForTheCharacter) {
  ASSERT_NO_FATAL_FAILURE(Start(EveryFace, "ezdxf_surrogate_texts.py"));
  for (const char* file : {"escapes.dxf", "eight_digits.dxf", "utf8.dxf"}) {
    SCOPED_TRACE(file);
    SquareGlyphHost host;
    DrawModel(file, host);
    EXPECT_EQ(std::set<uint32_t>(host.codes.begin(), host.codes.end()), (std::set<uint32_t>{'A', 'B', 0x1F600}));
    EXPECT_EQ(host.glyphsDrawn, 6);
  }
}

}  // namespace
