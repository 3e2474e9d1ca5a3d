/*
 * Turns Hershey font text into pen-down polylines. A cursor walks the text once, and the glyph
 * parser takes the fixed-width number and count from it, then the bearing pair and the coordinate
 * pairs. The count alone decides where a glyph ends, so a wrong count would make the next glyph
 * start in the wrong place. Malformed input ends the whole parse with an exception.
 */
#include "tools/make_init_data/hershey_reader.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace mireval::init_data {
namespace {

constexpr std::size_t kNumberColumns = 5;
constexpr std::size_t kCountColumns = 3;
constexpr char kOrigin = 'R';

// Reads the text's characters while skipping line breaks.
class HersheyCursor {
 public:
  explicit HersheyCursor(std::string_view text) : text_(text) {}

  void skipLineBreaks() {
    while (pos_ < text_.size() && (text_[pos_] == '\n' || text_[pos_] == '\r')) ++pos_;
  }
  bool atEnd() {
    skipLineBreaks();
    return pos_ >= text_.size();
  }
  // The next n characters of the current line, or throws.
  std::string_view field(std::size_t n, std::size_t glyph) {
    // pos_ never passes the size, so the subtraction cannot wrap.
    if (text_.size() - pos_ < n) fail(glyph, "ends inside a field");
    const std::string_view f = text_.substr(pos_, n);
    if (f.find_first_of("\r\n") != std::string_view::npos) fail(glyph, "has a line break inside a field");
    pos_ += n;
    return f;
  }
  // The next character, skipping line breaks, or throws.
  char next(std::size_t glyph) {
    skipLineBreaks();
    if (pos_ >= text_.size()) fail(glyph, "ends inside its coordinates");
    return text_[pos_++];
  }
  // Glyphs are counted from 0 in the code and from 1 in the message.
  [[noreturn]] static void fail(std::size_t glyph, const std::string& what) {
    throw std::runtime_error("Hershey glyph " + std::to_string(glyph + 1) + " " + what);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// from_chars accepts no leading spaces, so the padding goes first: "  9" gives 9, while "9  " is
// refused for its trailing spaces. The count includes the bearing pair and so is at least 1.
int parseCount(std::string_view field, std::size_t glyph) {
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (ec != std::errc() || end != field.data() + field.size() || value < 1) {
    HersheyCursor::fail(glyph, "has a malformed vertex count");
  }
  return value;
}

int coordinate(char c, std::size_t glyph) {
  // The accepted range gives coordinates from ' ' - 'R' = -50 to '~' - 'R' = 44.
  if (c < ' ' || c > '~') HersheyCursor::fail(glyph, "has a coordinate outside the printable range");
  return c - kOrigin;
}

HersheyGlyph parseGlyph(HersheyCursor& cursor, std::size_t glyph) {
  cursor.field(kNumberColumns, glyph);  // the glyph number is not used
  const int count = parseCount(cursor.field(kCountColumns, glyph), glyph);
  HersheyGlyph g;
  g.left = coordinate(cursor.next(glyph), glyph);
  g.right = coordinate(cursor.next(glyph), glyph);
  // Starting lifted makes the first point open a stroke, so strokes.back() below always exists.
  bool lifted = true;
  // Starts at 1 because the bearing pair is already read: a count of 9 leaves 8 pairs, pen lifts
  // included.
  for (int i = 1; i < count; ++i) {
    const char cx = cursor.next(glyph);
    const char cy = cursor.next(glyph);
    if (cx == ' ' && cy == kOrigin) {
      lifted = true;
      continue;
    }
    // A stroke is opened by its first point, not by the lift, so repeated or final lifts leave no
    // empty strokes.
    if (lifted) g.strokes.emplace_back();
    lifted = false;
    g.strokes.back().push_back(GlyphPoint{coordinate(cx, glyph), coordinate(cy, glyph)});
  }
  return g;
}

}  // namespace

std::vector<HersheyGlyph> parseHershey(std::string_view text) {
  HersheyCursor cursor(text);
  std::vector<HersheyGlyph> glyphs;
  while (!cursor.atEnd()) glyphs.push_back(parseGlyph(cursor, glyphs.size()));
  return glyphs;
}

std::vector<HersheyGlyph> readHersheyFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open the Hershey font file " + path);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw std::runtime_error("cannot read the Hershey font file " + path);
  return parseHershey(text.str());
}

}  // namespace mireval::init_data
