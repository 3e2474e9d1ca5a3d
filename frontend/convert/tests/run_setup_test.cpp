/*
 * Checks how the raw option numbers of a settings snapshot become the choices of a run, and how a
 * layout name typed by the user becomes an index into the drawing's layouts. Numbers and names
 * that match nothing fall back to a default instead of failing; for names, ChooseNamedLayout adds
 * a warning to the sink.
 */
#include "frontend/convert/run_setup.h"

#include "frontend/convert/drawing_source.h"
#include "frontend/convert/tests/fake_engines.h"

#include <gtest/gtest.h>

namespace {

TEST(RunSetup, GroupingLayoutChoiceAndMultiPageFlag) {
  struct Case {
    int32_t fileOpt, layout;
    std::size_t drawings;
    OutputGrouping grouping;
    LayoutChoice choice;
    bool multiPage;
  };
  // A run is multi-page when one output file may get several pages. Combined is so with more than
  // one drawing or with a choice of several layouts; PerDrawing looks at the layout choice alone,
  // so five drawings of model space stay false; PerPage is false throughout.
  const Case cases[] = {
      {1, 0, 1, OutputGrouping::Combined, LayoutChoice::Model, false},
      {1, 0, 3, OutputGrouping::Combined, LayoutChoice::Model, true},
      {1, 2, 1, OutputGrouping::Combined, LayoutChoice::Named, false},
      {1, 1, 1, OutputGrouping::Combined, LayoutChoice::All, true},
      {1, 3, 1, OutputGrouping::Combined, LayoutChoice::PaperOnly, true},
      {2, 0, 5, OutputGrouping::PerDrawing, LayoutChoice::Model, false},
      {2, 1, 1, OutputGrouping::PerDrawing, LayoutChoice::All, true},
      {2, 3, 1, OutputGrouping::PerDrawing, LayoutChoice::PaperOnly, true},
      {0, 1, 5, OutputGrouping::PerPage, LayoutChoice::All, false},
      {7, 3, 5, OutputGrouping::PerPage, LayoutChoice::PaperOnly, false},
      {2, 9, 1, OutputGrouping::PerDrawing, LayoutChoice::Model, false},
      {2, -1, 1, OutputGrouping::PerDrawing, LayoutChoice::Model, false},
  };
  for (const Case& c : cases) {
    SettingsSnapshot s;
    s.outputPdfFileOpt = c.fileOpt;
    s.outputLayout = c.layout;
    const RunSetup run = MakeRunSetup(s, c.drawings);
    EXPECT_EQ(run.grouping, c.grouping) << c.fileOpt << "/" << c.layout;
    EXPECT_EQ(run.layoutChoice, c.choice) << c.fileOpt << "/" << c.layout;
    EXPECT_EQ(run.multiPage, c.multiPage) << c.fileOpt << "/" << c.layout << "/" << c.drawings;
  }
}

TEST(RunSetup, ColourModeOutsideTheKnownModesIsColour) {
  SettingsSnapshot s;
  s.outputColor = 2;
  EXPECT_EQ(MakeRunSetup(s, 1).colourMode, PdfColourMode::BlackAndWhite);
  s.outputColor = 17;
  EXPECT_EQ(MakeRunSetup(s, 1).colourMode, PdfColourMode::Colour);
}

TEST(FindLayoutByName, NamesAndNumberedNames) {
  const std::vector<std::string> layouts = {"Model", "Layout2", "Sheet A", "model"};
  struct Case {
    const char* name;
    std::size_t expect;
  };
  // Case is ignored and the first match wins, so "MODEL" gives 0 and not entry 3. A layout's own
  // name goes before the numbered form: "layout2" is entry 1, though "Layout3", which no entry
  // bears, is index 3. A number past the end, as in "layout 9", gives 0.
  const Case cases[] = {
      {"", 0},        {"Model", 0},    {"MODEL", 0},     {"sheet a", 2},
      {"layout1", 1}, {"LAYOUT 1", 1}, {"Layout 0", 0},  {"layout2", 1},  // entry 1's own name
      {"Layout3", 3}, {"nothing", 0},  {"layout 9", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FindLayoutByName(layouts, c.name), c.expect) << c.name;
  // An empty list also gives 0, so the result is no proof that an entry exists.
  EXPECT_EQ(FindLayoutByName({}, "Model"), 0u);
}

// Only a name that matches nothing is reported; "Model" and an empty name choose model space
// on purpose.
TEST(ChooseNamedLayout, WarnsWhenTheNameMatchesNoLayout) {
  const std::vector<std::string> layouts = {"Model", "Sheet A"};
  converttest::RecordingSink sink;
  for (const char* name : {"", "model", "LAYOUT0", "sheet a"})
    EXPECT_EQ(ChooseNamedLayout(layouts, name, "/d/plan.dwg", sink), name[0] == 's' ? 1u : 0u);
  EXPECT_TRUE(sink.messages.empty());
  // The index is 0 here just as for "model", so the warning alone tells a failed match from a
  // chosen model space.
  EXPECT_EQ(ChooseNamedLayout(layouts, "Sheet B", "/d/plan.dwg", sink), 0u);
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].kind, MessageKind::Warning);
  EXPECT_EQ(sink.messages[0].text,
            "/d/plan.dwg: the drawing has no layout named \"Sheet B\"; the model space is "
            "converted instead.");
}

}  // namespace
