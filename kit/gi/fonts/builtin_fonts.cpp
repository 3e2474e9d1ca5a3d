#include "kit/gi/fonts/builtin_fonts.h"

#include <string_view>
#include <vector>

#include "kit/gi/fonts/simplex_shape_font.h"  // generated at build time by make_init_data
#include "kit/rx/flat_mem_stream.h"

namespace {

// The tolerance symbols on a grid of 5 columns by 8 rows (3 units apart: 12 wide, 21 high):
// polylines separated by blanks, each a run of points written as two digits, column then row.
struct Glyph {
  std::uint16_t code;
  std::string_view strokes;
};

constexpr Glyph kToleranceGlyphs[] = {{130, "0040474700"}, {131, "002740"}, {132, "0047 0740"}};

constexpr int kUnit = 3;
constexpr std::int8_t kAdvance = 16;
// The simplex shapes also draw vertical text (each glyph from its own origin).
constexpr std::uint8_t kModes = 2;

// The shape program of a glyph: a pen-up move to each polyline's start, then its points; the
// pen ends at the advance.
std::vector<std::uint8_t> program(std::string_view strokes) {
  std::vector<std::uint8_t> out;
  int x = 0, y = 0;
  const auto moveTo = [&](int nx, int ny) {
    out.insert(out.end(), {8, std::uint8_t(std::int8_t(nx - x)), std::uint8_t(std::int8_t(ny - y))});
    x = nx;
    y = ny;
  };
  for (std::size_t at = 0; at < strokes.size();) {
    const std::size_t end = std::min(strokes.find(' ', at), strokes.size());
    const std::string_view run = strokes.substr(at, end - at);
    out.push_back(2);
    moveTo((run[0] - '0') * kUnit, (run[1] - '0') * kUnit);
    out.push_back(1);
    for (std::size_t p = 2; p + 1 < run.size(); p += 2) moveTo((run[p] - '0') * kUnit, (run[p + 1] - '0') * kUnit);
    at = end + 1;
  }
  out.push_back(2);
  moveTo(kAdvance, 0);
  out.push_back(0);
  return out;
}

// The block loadShapeTable reads: {code, offset} records, then the definitions.
struct Block {
  std::vector<std::uint8_t> records, data;
  std::uint32_t count = 0;

  // The simplex font's shapes, as generated.
  static Block simplex() {
    namespace font = simplex_shape_font;
    constexpr std::size_t kRecordBytes = sizeof font::kTable - font::kDefinitionBytes;
    static_assert(kRecordBytes == 6 * font::kShapeCount, "the generated table holds its records");
    Block block;
    block.records.assign(std::begin(font::kTable), std::begin(font::kTable) + kRecordBytes);
    block.data.assign(std::begin(font::kTable) + kRecordBytes, std::end(font::kTable));
    block.count = font::kShapeCount;
    return block;
  }
  void add(std::uint16_t code, std::string_view name, const std::vector<std::uint8_t>& body) {
    const auto offset = static_cast<std::uint32_t>(data.size());
    records.insert(records.end(), {std::uint8_t(code), std::uint8_t(code >> 8), std::uint8_t(offset),
                                   std::uint8_t(offset >> 8), std::uint8_t(offset >> 16),
                                   std::uint8_t(offset >> 24)});
    data.insert(data.end(), name.begin(), name.end());
    data.push_back(0);
    data.insert(data.end(), body.begin(), body.end());
    ++count;
  }
  QvSmartPtr<QvShxFont> load(std::uint32_t kind) {
    std::vector<std::uint8_t> bytes = records;
    bytes.insert(bytes.end(), data.begin(), data.end());
    QvSmartPtr<QvFlatMemStream> stream = QvFlatMemStream::newStream(bytes.data(), bytes.size());
    QvSmartPtr<QvShxFont> font = QvShxFont::createShxFont();
    font->loadShapeTable(stream.get(), count, static_cast<std::uint32_t>(data.size()),
                         simplex_shape_font::kAbove, simplex_shape_font::kBelow, kModes, kind);
    return font;
  }
};

}  // namespace

QvSmartPtr<QvShxFont> qvBuiltInTextFont() {
  return Block::simplex().load(QvFont::kShapesVersion11);
}

QvSmartPtr<QvShxFont> qvBuiltInGdtFont() {
  Block block = Block::simplex();
  for (const Glyph& glyph : kToleranceGlyphs) block.add(glyph.code, "", program(glyph.strokes));
  return block.load(QvFont::kShapesVersion11 | QvFont::kSymbolsLow);
}

QvSmartPtr<QvShxFont> qvBuiltInOneShapeFont() {
  Block block;
  block.add(32, "", program(""));
  return block.load(QvFont::kShapes11File);
}
