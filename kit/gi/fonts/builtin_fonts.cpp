#include "kit/gi/fonts/builtin_fonts.h"

#include <vector>

#include "common/shape_glyphs/gdt_glyphs.h"
#include "common/shape_glyphs/shape_encoder.h"
#include "kit/gi/fonts/simplex_shape_font.h"  // generated at build time by make_init_data
#include "kit/rx/flat_mem_stream.h"

namespace {

namespace glyphs = mireval::shape_glyphs;

// The blank shape of the one-shape font advances as a simplex letter does.
constexpr int kBlankAdvance = 16;
// The simplex shapes also draw vertical text (each glyph from its own origin); the GD&T
// shapes draw horizontally only.
constexpr std::uint8_t kSimplexModes = 2;
constexpr std::uint8_t kGdtModes = 0;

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
  // Adds a shape definition: its name, NUL, then its commands.
  void add(std::uint16_t code, const std::vector<std::uint8_t>& definition) {
    const auto offset = static_cast<std::uint32_t>(data.size());
    records.insert(records.end(), {std::uint8_t(code), std::uint8_t(code >> 8), std::uint8_t(offset),
                                   std::uint8_t(offset >> 8), std::uint8_t(offset >> 16),
                                   std::uint8_t(offset >> 24)});
    data.insert(data.end(), definition.begin(), definition.end());
    ++count;
  }
  QvSmartPtr<QvShxFont> load(std::uint32_t kind, int above = simplex_shape_font::kAbove,
                             int below = simplex_shape_font::kBelow, std::uint8_t modes = kSimplexModes) {
    std::vector<std::uint8_t> bytes = records;
    bytes.insert(bytes.end(), data.begin(), data.end());
    QvSmartPtr<QvFlatMemStream> stream = QvFlatMemStream::newStream(bytes.data(), bytes.size());
    QvSmartPtr<QvShxFont> font = QvShxFont::createShxFont();
    font->loadShapeTable(stream.get(), count, static_cast<std::uint32_t>(data.size()),
                         above, below, modes, kind);
    return font;
  }
};

}  // namespace

QvSmartPtr<QvShxFont> qvBuiltInTextFont() {
  return Block::simplex().load(QvFont::kShapesVersion11);
}

QvSmartPtr<QvShxFont> qvBuiltInGdtFont() {
  Block block;
  for (const std::uint16_t number : glyphs::gdtShapeNumbers()) {
    if (number != 0) block.add(number, glyphs::encodeShape(glyphs::gdtOutline(number)));
  }
  return block.load(QvFont::kShapesVersion11 | QvFont::kSymbolsLow, glyphs::kGdtAbove, glyphs::kGdtBelow,
                    kGdtModes);
}

QvSmartPtr<QvShxFont> qvBuiltInOneShapeFont() {
  Block block;
  block.add(32, glyphs::encodeShape({kBlankAdvance, {}}));
  return block.load(QvFont::kShapes11File);
}
