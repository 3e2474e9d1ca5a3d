// A multiline attribute of a later release draws every line of the multiline text it embeds,
// not only the first line its own text holds.
#include <gtest/gtest.h>

#include "toolkit/session/tests/square_glyph_session.h"

namespace {

using MultilineAttribute = SquareGlyphSession;

TEST_F(MultilineAttribute, DrawsEveryLineOfItsEmbeddedText) {
  ASSERT_NO_FATAL_FAILURE(Start(EveryFace, "ezdxf_multiline_attribute.py"));
  SquareGlyphHost host;
  DrawModel("attribute.dxf", host);
  EXPECT_EQ(host.glyphsDrawn, 6);
}

}  // namespace
