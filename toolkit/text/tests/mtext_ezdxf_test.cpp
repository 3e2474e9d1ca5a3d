// The tokens of the MTexts of a drawing with many inline codes agree with ezdxf's MTextParser:
// characters, paragraph breaks, stacked fractions, and the colour, relative height, font
// family and line alignment every character is drawn with.
//
// How the two readers' tokens are matched (ezdxf's side is written by
// data/ezdxf_mtext_tokens.py):
// - ezdxf WORD: one event per byte of its UTF-8 form (the file's encoding, which our DXF
//   reader keeps byte for byte); ours: one per character token.
// - ezdxf SPACE and NBSP: a blank; ours: a blank and the non-breaking space 0xE000.
// - ezdxf TABULATOR (from the caret code "^I"): the characters '^' 'I'; ours reads no caret
//   codes and gives those two characters.
// - ezdxf NEW_PARAGRAPH: "P"; ours: command 'P'. Blanks before a break or at the end of the
//   text are left out of both lists: our reader folds those right before "\P" into the break
//   but draws those before a '}' that precedes it (which a line's trailing blanks hide).
// - ezdxf STACK (upper, lower, kind): "S"; ours: 0xE206 and the parts read with
//   hctReadStackChar, up to an unescaped '/', '^' or '#' and then ';' (a blank after '^' of
//   an ASCII DXF file skipped, as the layout does).
// - Attributes: ezdxf's context aci, cap_height, font family and align; ours: "\C" codes,
//   "\H" (relative values multiply, absolute ones over the entity height), the "\f" name up
//   to its first '|', "\A", with '{' and '}' saving and restoring them. Codes neither side
//   draws ("\p...;", "\K", "\L", "\O", "\W", "\Q", "\T") are not compared.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/core/tests/command_output.h"
#include "toolkit/text/mtext_codes.h"
#include "toolkit/text/tests/text_test_support.h"
#include "tests/support/test_paths.h"


namespace {

constexpr const char* kEzdxfPython = "/usr/bin/python3";
constexpr double kEntityHeight = 2.5;

struct EzMText {
  std::string text;
  std::vector<std::string> events;
};

std::string fromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::vector<EzMText> ezdxfMTexts(const std::string& dxf) {
  const std::string command = std::string(kEzdxfPython) + " '" + testDataDir() + "/ezdxf_mtext_tokens.py' '" +
                              dxf + "' 2>&1";
  std::vector<EzMText> out;
  int status = 0;
  const std::string output = commandOutput(command, &status);
  EXPECT_EQ(status, 0) << output;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("MTEXT ", 0) == 0) out.push_back(EzMText{fromHex(line.substr(6)), {}});
    else if (!out.empty()) out.back().events.push_back(line);
  }
  return out;
}

// What a character is drawn with, as compared.
struct Look {
  int colour = 7;
  double height = 1.0;
  std::string family = "-";
  int align = 0;
};

std::string describeLook(const Look& look) {
  char text[128];
  std::snprintf(text, sizeof text, "%d %.4f %s %d", look.colour, look.height, look.family.c_str(), look.align);
  return text;
}

std::string stackEvent(const char** cursor, const Look& look) {
  std::string parts[2];
  char kind = 0;
  bool skipBlank = false;
  uint32_t code = 0;
  uint8_t options = 0, escaped = 0;
  HctMTextToken token{};
  while (hctReadStackChar(cursor, kHctKindCodeTrueType, &code, &token, &options, &escaped) != 0) {
    if (escaped == 0 && code == ';') break;
    if (kind == 0 && escaped == 0 && (code == '/' || code == '^' || code == '#')) {
      kind = static_cast<char>(code);
      skipBlank = code == '^';
      continue;
    }
    if (!(skipBlank && code == ' ')) parts[kind != 0 ? 1 : 0] += static_cast<char>(code);
    skipBlank = false;
  }
  return "S " + parts[0] + "|" + parts[1] + "|" + std::string(1, kind) + " " + describeLook(look);
}

void dropTrailingBlanks(std::vector<std::string>* events) {
  while (!events->empty() && events->back().rfind("C 32 ", 0) == 0) events->pop_back();
}

std::vector<std::string> ourEvents(HctDrawing* drawing, const std::string& text) {
  std::vector<std::string> out;
  std::vector<Look> groups;
  Look look;
  const char* cursor = text.c_str();
  uint32_t code = 0;
  uint8_t options = 0;
  HctMTextToken token{};
  while (hctParseMTextCodes(drawing, &cursor, kHctKindCodeTrueType, &code, &token, &options, nullptr) != 0) {
    switch (token.command) {
      case 'P':
        dropTrailingBlanks(&out);
        out.push_back("P");
        continue;
      case 'H':
        if (token.value != 0) look.height = token.relative != 0 ? look.height * token.value : token.value / kEntityHeight;
        continue;
      case 'F': look.family = std::string(token.fontName).substr(0, std::string(token.fontName).find('|')); continue;
      case 'A': look.align = token.alignment; continue;
      case '{': groups.push_back(look); continue;
      case '}':
        if (!groups.empty()) {
          look = groups.back();
          groups.pop_back();
        }
        continue;
      case 0: break;
      default: continue;
    }
    if (code >= kHctMTextColourBase && code <= kHctMTextColourLast) look.colour = code - kHctMTextColourBase;
    else if (code == kHctMTextStack) out.push_back(stackEvent(&cursor, look));
    else if (code == kHctMTextNonBreakingSpace) out.push_back("C 32 " + describeLook(look));
    else if (code < kHctMTextNonBreakingSpace || code > kHctMTextStrikeOff) {
      for (char& c : look.family) c = c == ' ' ? '_' : c;
      out.push_back("C " + std::to_string(code) + " " + describeLook(look));
    }
  }
  dropTrailingBlanks(&out);
  return out;
}

class MTextAgainstEzdxf : public text_test::ToolkitTest {};

TEST_F(MTextAgainstEzdxf, TheInlineCodesDrawingReadsAlike) {
  const std::vector<EzMText> mtexts = ezdxfMTexts(std::string(testDrawingsDir()) + "/dxf/mtext_complex_inline_codes.dxf");
  ASSERT_EQ(mtexts.size(), 8u);
  for (size_t m = 0; m < mtexts.size(); ++m) {
    const std::vector<std::string> ours = ourEvents(drawing_, mtexts[m].text);
    const std::vector<std::string>& theirs = mtexts[m].events;
    ASSERT_GT(theirs.size(), 1000u);
    size_t i = 0;
    while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) ++i;
    EXPECT_EQ(i, theirs.size()) << "MText " << m << " differs at event " << i << ": ours "
                                << (i < ours.size() ? ours[i] : "(end)") << ", ezdxf "
                                << (i < theirs.size() ? theirs[i] : "(end)");
    EXPECT_EQ(ours.size(), theirs.size()) << "MText " << m;
  }
}

}  // namespace
