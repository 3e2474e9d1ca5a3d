// MText lines against ezdxf's rich-text layout (data/ezdxf_mtext_layout.py) fed the advances
// of the same shape font: the same line breaks, baselines within 2% of the height and every
// line's start within 5% of it, for the nine attachment points, wrapping and non-wrapping
// widths, both spacing styles and several factors.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "toolkit/core/tests/command_output.h"
#include "toolkit/render/tests/mtext_fixture.h"
#include "tests/support/test_paths.h"


namespace {

constexpr const char* kLayoutPython = "/usr/bin/python3";

// One line: its left end and baseline.
struct LineStart {
  double x, y;
};

// ezdxf's lines of each case; empty when the oracle fails (reported).
std::vector<std::vector<LineStart>> ezdxfLines(const std::string& shpPath, const std::string& cases) {
  const std::string input = shpPath + ".cases";
  std::ofstream(input) << cases;
  const std::string command = std::string(kLayoutPython) + " '" + testDataDir() + "/ezdxf_mtext_layout.py' '" +
                              shpPath + "' 10 < '" + input + "' 2>&1";
  std::vector<std::vector<LineStart>> out;
  int status = 0;
  const std::string output = commandOutput(command, &status);
  EXPECT_EQ(status, 0) << output;
  forEachOutputLine(output, [&](std::istringstream& fields) {
    if (fields.str() == "case") {
      out.emplace_back();
      return;
    }
    LineStart start{};
    fields >> start.x >> start.y;
    if (!out.empty()) out.back().push_back(start);
  });
  return out;
}

// Our lines: the boxes drawn grouped by baseline, each line's leftmost box.
std::vector<LineStart> ourLines(const std::vector<mtext_test::MTextBox>& boxes) {
  std::vector<LineStart> lines;
  for (const mtext_test::MTextBox& b : boxes) {
    auto same = std::find_if(lines.begin(), lines.end(), [&](const LineStart& l) { return std::abs(l.y - b.y) < 1e-6; });
    if (same == lines.end()) lines.push_back(LineStart{b.x, b.y});
    else same->x = std::min(same->x, b.x);
  }
  std::sort(lines.begin(), lines.end(), [](const LineStart& a, const LineStart& b) { return a.y > b.y; });
  return lines;
}

struct LayoutCase {
  uint8_t attachment;
  double width;  // 0: no wrapping
  double height;
  int16_t spacingStyle;
  double factor;
  std::string words;  // blank-separated, "|" a paragraph break
};

// The MText text of a case: words joined by blanks, "|" as "\P".
std::string mtextText(const std::string& words) {
  std::string text;
  std::istringstream in(words);
  bool afterBreak = true;
  for (std::string word; in >> word;) {
    if (word == "|") {
      text += "\\P";
      afterBreak = true;
      continue;
    }
    if (!afterBreak) text += " ";
    text += word;
    afterBreak = false;
  }
  return text;
}

using MTextAgainstEzdxfLayout = mtext_test::MTextFixture;

TEST_F(MTextAgainstEzdxfLayout, LinesBreakAndLieWhereEzdxfPutsThem) {
  const std::string paragraph = "www ww wwww w ww www wwwww ww w www";
  std::vector<LayoutCase> cases;
  for (uint8_t attachment = 1; attachment <= 9; ++attachment) {
    cases.push_back({attachment, 95, 10, 2, 1.0, paragraph + " | ww www | w"});
    cases.push_back({attachment, 0, 7.5, 1, 1.0, "www ww | w | wwww"});
  }
  cases.push_back({1, 125, 10, 2, 1.5, paragraph});
  cases.push_back({5, 125, 10, 2, 0.75, paragraph});
  cases.push_back({9, 64, 4, 1, 2.0, paragraph});
  cases.push_back({2, 201, 2.5, 1, 1.25, paragraph + " | " + paragraph});

  const std::string shpPath = folder.path() + "/layout.shp";
  std::ofstream(shpPath) << shp();
  std::string input;
  for (const LayoutCase& c : cases) {
    // ezdxf spaces lines 1.667 x height x factor apart whatever the style; with one height
    // a line, both our styles give 1.666667 x height x factor.
    char head[96];
    std::snprintf(head, sizeof head, "%d %.17g %.17g %.17g ", c.attachment, c.width, c.height, c.factor);
    input += head + c.words + "\n";
  }
  const std::vector<std::vector<LineStart>> theirs = ezdxfLines(shpPath, input);
  ASSERT_EQ(theirs.size(), cases.size());

  for (size_t i = 0; i < cases.size(); ++i) {
    const LayoutCase& c = cases[i];
    device.clear();
    HctMTextData data = mtext(mtextText(c.words).c_str(), c.height, c.width, c.attachment);
    data.lineSpacingStyle = c.spacingStyle;
    data.lineSpacingFactor = c.factor;
    ASSERT_EQ(draw(data), 1);
    const std::vector<LineStart> ours = ourLines(boxes());
    SCOPED_TRACE("case " + std::to_string(i) + ": attachment " + std::to_string(c.attachment) + ", width " +
                 std::to_string(c.width));
    ASSERT_EQ(ours.size(), theirs[i].size());
    for (size_t k = 0; k < ours.size(); ++k) {
      EXPECT_NEAR(ours[k].y, theirs[i][k].y, 0.02 * c.height) << "line " << k;
      EXPECT_NEAR(ours[k].x, theirs[i][k].x, 0.05 * c.height) << "line " << k;
    }
  }
}

}  // namespace
