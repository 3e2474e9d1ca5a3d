// Text justification: the placement rules, mirrored texts, and the nine justifications with
// aligned and fit against ezdxf's text layout helpers.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>

#include "toolkit/render/tests/text_render_support.h"
#include "toolkit/render/detail/text_justify.h"
#include "toolkit/text/style_fonts.h"
#include "toolkit/core/tests/command_output.h"
#include "tests/support/test_paths.h"

namespace {

using text_render::TextRenderTest;

constexpr const char* kPython = "/usr/bin/python3";

class TextJustify : public TextRenderTest {
 protected:
  void SetUp() override {
    TextRenderTest::SetUp();
    shp = text_render::shpText(10, 2, text_render::boxShapes());
    addFont("box.shx", shp);
    HctTextStyleRecord record = style(addStyle("BOX", "box"));
    ASSERT_EQ(hctResolveStyleFonts(drawing, record, &fonts), 1);
    ASSERT_NE(fonts.font, hctBuiltinSimplexFont());
  }

  // Places text (height 12.5: the box glyph "A" is 10 wide) aligned at (20, 5).
  HctPoint3d place(const char* text, uint8_t horizontal, uint8_t vertical, uint8_t flags = 0,
                   HctTextParams* out = nullptr) {
    HctTextParams p{};
    p.height = 12.5;
    p.widthFactor = 1;
    p.generationFlags = flags;
    p.horizontalAlignment = horizontal;
    p.verticalAlignment = vertical;
    p.alignment = {20, 5};
    HctPoint3d insertion{0, 0, 7};
    EXPECT_EQ(hctAlignText(drawing, &insertion, &p, text, fonts.font, nullptr), 1);
    EXPECT_EQ(insertion.z, 7);  // the elevation stays
    if (out != nullptr) *out = p;
    return insertion;
  }

  std::string shp;
  HctStyleFonts fonts{};
};

struct PlaceCase {
  const char* name;
  const char* text;
  uint8_t horizontal, vertical, flags;
  double x, y;
};

TEST_F(TextJustify, InsertionPointFromTheAlignmentPoint) {
  const PlaceCase cases[] = {
      {"right, width 10", "A", kHctAlignRight, 0, 0, 10, 5},
      {"centre", "A", kHctAlignCenter, 0, 0, 15, 5},
      {"top moves down by the box's maximum y", "A", kHctAlignLeft, kHctAlignTop, 0, 20, -7.5},
      {"vertical middle", "A", kHctAlignLeft, kHctAlignVerticalMiddle, 0, 20, -1.25},
      {"bottom raises the baseline by the font's depth", "A", kHctAlignLeft, kHctAlignBottom, 0, 20, 7.5},
      {"middle takes the box centre", "g", kHctAlignMiddle, 0, 0, 15, 5 - 5},
      {"centre of a text that starts with a blank", " A", kHctAlignCenter, 0, 0, 20 - 15, 5},
      {"codes outside the tables are left", "A", 9, 9, 0, 0, 0},
      // Mirrored texts are placed as mirror images of plain ones.
      {"backwards right lies right of the point", "A", kHctAlignRight, 0, kHctTextBackward, 30, 5},
      {"upside-down top hangs below the point", "A", kHctAlignLeft, kHctAlignTop, kHctTextUpsideDown, 20, 17.5},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const HctPoint3d p = place(c.text, c.horizontal, c.vertical, c.flags);
    EXPECT_NEAR(p.x, c.x, 1e-9);
    EXPECT_NEAR(p.y, c.y, 1e-9);
  }
}

TEST_F(TextJustify, RotationTurnsTheOffsetAboutTheAlignmentPoint) {
  HctTextParams p{};
  p.height = 12.5;
  p.widthFactor = 1;
  p.rotation = std::numbers::pi / 2;
  p.horizontalAlignment = kHctAlignRight;
  p.alignment = {20, 5};
  HctPoint3d insertion{};
  ASSERT_EQ(hctAlignText(drawing, &insertion, &p, "A", fonts.font, nullptr), 1);
  EXPECT_NEAR(insertion.x, 20, 1e-9);
  EXPECT_NEAR(insertion.y, -5, 1e-9);
}

TEST_F(TextJustify, AlignedAndFitStretchBetweenTheirPoints) {
  for (const uint8_t mode : {kHctAlignAligned, kHctAlignFit}) {
    SCOPED_TRACE(int(mode));
    HctTextParams p{};
    p.height = 12.5;  // "A" measures 10
    p.widthFactor = 1;
    p.horizontalAlignment = mode;
    p.alignment = {18, 24};  // 30 from (0, 0)
    HctPoint3d insertion{0, 0, 0};
    ASSERT_EQ(hctAlignText(drawing, &insertion, &p, "A", fonts.font, nullptr), 1);
    EXPECT_NEAR(p.height, mode == kHctAlignAligned ? 37.5 : 12.5, 1e-9);
    EXPECT_NEAR(p.widthFactor, mode == kHctAlignFit ? 3 : 1, 1e-9);
    EXPECT_NEAR(p.rotation, std::atan2(24, 18), 1e-12);
    EXPECT_EQ(insertion.x, 0);
    EXPECT_EQ(insertion.y, 0);
  }
  // Without a width (a blank text) nothing changes.
  HctTextParams blank{};
  blank.height = 5;
  blank.widthFactor = 1;
  blank.horizontalAlignment = kHctAlignFit;
  blank.alignment = {30, 0};
  HctPoint3d insertion{};
  ASSERT_EQ(hctAlignText(drawing, &insertion, &blank, "", fonts.font, nullptr), 1);
  EXPECT_EQ(blank.widthFactor, 1);
  EXPECT_EQ(hctAlignText(drawing, &insertion, &blank, "A", nullptr, nullptr), 0);  // no font
}

TEST_F(TextJustify, JustifiedTextEntityIsDrawnAtItsAlignmentPoint) {
  HctTextData data = textData("AA", 5, {100, 100, 0}, 0, addStyle("B2", "box"));
  data.horizontalAlignment = kHctAlignRight;
  data.verticalAlignment = kHctAlignTop;
  data.alignment = {20, 10};
  ASSERT_EQ(drawTextEntity(data), 1);
  const text_render::Extent e = text_render::extentInFrame(strokes(), {0, 0, 0}, 0);
  EXPECT_NEAR(e.maxU, 20, 2e-3);
  EXPECT_NEAR(e.maxV, 10, 2e-3);
  EXPECT_NEAR(e.minU, 12, 2e-3);
}

TEST_F(TextJustify, AnAlignmentPointNeverWrittenKeepsTheStoredPlacement) {
  // Right-justified, alignment point left at (0, 0) by a file that omitted it.
  HctTextData data = textData("A", 10, {50, 60, 0}, 0, addStyle("B3", "box"));
  data.horizontalAlignment = kHctAlignRight;
  ASSERT_EQ(drawTextEntity(data), 1);
  const text_render::Extent e = text_render::extentInFrame(strokes(), {0, 0, 0}, 0);
  EXPECT_NEAR(e.minU, 50, 2e-3);
  EXPECT_NEAR(e.minV, 60, 2e-3);
}

// --- ezdxf's placement --------------------------------------------------------------

struct OracleCase {
  const char* text;
  int horizontal, vertical;
  double height, widthFactor, rotation;
};

struct Placement {
  double x, y, height, widthFactor, rotation;
};

// Runs the oracle on the cases; empty when it cannot run.
std::vector<Placement> ezdxfPlacements(const std::string& shpPath, const std::vector<OracleCase>& cases,
                                       const TempFolder& folder) {
  std::ostringstream input;
  input.imbue(std::locale::classic());
  input.precision(17);
  for (const OracleCase& c : cases)
    input << c.text << ' ' << c.horizontal << ' ' << c.vertical << ' ' << c.height << ' ' << c.widthFactor << ' '
          << c.rotation << " 3 4 20 5\n";
  const std::string inputPath = folder.write("cases.txt", input.str());
  const std::string command = std::string(kPython) + " '" + testDataDir() + "/ezdxf_text_placement.py' '" +
                              shpPath + "' 10 2 < '" + inputPath + "' 2>/dev/null";
  std::string output;
  if (!commandOutput(command, &output)) return {};
  std::istringstream lines(output);
  lines.imbue(std::locale::classic());
  std::vector<Placement> out;
  Placement p{};
  while (lines >> p.x >> p.y >> p.height >> p.widthFactor >> p.rotation) out.push_back(p);
  return out.size() == cases.size() ? out : std::vector<Placement>{};
}

TEST_F(TextJustify, EveryJustificationMatchesEzdxf) {
  if (std::FILE* probe = std::fopen(kPython, "rb"))
    std::fclose(probe);
  else
    FAIL() << "no " << kPython;
  std::vector<OracleCase> cases;
  for (const double rotation : {0.0, 0.5, -2.0})
    for (const double widthFactor : {1.0, 0.75}) {
      for (int vertical = 0; vertical <= 3; ++vertical)
        for (int horizontal = 0; horizontal <= 2; ++horizontal)
          if (horizontal != 0 || vertical != 0)  // left on the baseline keeps its insertion point
            cases.push_back({"AgA", horizontal, vertical, 5, widthFactor, rotation});
      for (const int horizontal : {3, 4, 5}) cases.push_back({"AgA", horizontal, 0, 5, widthFactor, rotation});
    }
  const std::string shpPath = folder.write("box.shp", shp);
  const std::vector<Placement> ezdxf = ezdxfPlacements(shpPath, cases, folder);
  if (ezdxf.empty()) FAIL() << "ezdxf's text layout is not available";
  for (size_t i = 0; i < cases.size(); ++i) {
    const OracleCase& c = cases[i];
    SCOPED_TRACE("halign " + std::to_string(c.horizontal) + " valign " + std::to_string(c.vertical) +
                 " rotation " + std::to_string(c.rotation) + " width " + std::to_string(c.widthFactor));
    HctTextParams p{};
    p.height = c.height;
    p.widthFactor = c.widthFactor;
    p.rotation = c.rotation;
    p.horizontalAlignment = static_cast<uint8_t>(c.horizontal);
    p.verticalAlignment = static_cast<uint8_t>(c.vertical);
    p.alignment = {20, 5};
    HctPoint3d insertion{3, 4, 0};
    ASSERT_EQ(hctAlignText(drawing, &insertion, &p, c.text, fonts.font, nullptr), 1);
    const double tolerance = 0.05 * c.height;
    EXPECT_NEAR(insertion.x, ezdxf[i].x, tolerance);
    EXPECT_NEAR(insertion.y, ezdxf[i].y, tolerance);
    EXPECT_NEAR(p.height, ezdxf[i].height, tolerance);
    EXPECT_NEAR(p.widthFactor, ezdxf[i].widthFactor, 0.05 * c.widthFactor);
    EXPECT_NEAR(std::remainder(p.rotation - ezdxf[i].rotation, 2 * std::numbers::pi), 0, 1e-9);
  }
}

}  // namespace
