// A TrueType face the font services stand another face in for: its texts are drawn in that
// face, and the drawing's warnings tell the face the drawing named as not found, once however
// many styles name it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/session/tests/square_glyph_session.h"

namespace {

// Finds DejaVu Sans as it is named and stands it in for every other file.
bool StandInFace(HctGlyphFace& face) {
  face.substitute = face.fileName != "DejaVuSans.ttf";
  face.faceName = "DejaVu Sans";
  return true;
}

using TrueTypeSubstitute = SquareGlyphSession;

TEST_F(TrueTypeSubstitute, TheFaceNamedIsToldOnceAndItsTextsDrawnInTheStandIn) {
  ASSERT_NO_FATAL_FAILURE(Start(StandInFace, "ezdxf_truetype_faces.py"));
  SquareGlyphHost host;
  DrawModel("faces.dxf", host);
  EXPECT_EQ(host.glyphsDrawn, 6);
  EXPECT_EQ(host.warnings,
            std::vector<std::string>{"font \"Missing.ttf\" not found: its texts are drawn in another font"});
}

}  // namespace
