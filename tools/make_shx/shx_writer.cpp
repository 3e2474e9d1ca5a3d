#include "tools/make_shx/shx_writer.h"

#include <algorithm>
#include <fstream>
#include <string_view>

namespace mireval::shx {
namespace {

constexpr std::string_view kShapes10 = "AutoCAD-86 shapes 1.0\r\n\x1a";
constexpr std::string_view kShapes11 = "AutoCAD-86 shapes 1.1\r\n\x1a";
constexpr std::string_view kUnifont = "AutoCAD-86 unifont 1.0\r\n\x1a";
constexpr std::string_view kBigFont = "AutoCAD-86 bigfont 1.0\r\n\x1a";

void put(std::vector<uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }
void put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// A definition as stored: name, NUL, bytes.
std::vector<uint8_t> definition(const ShpShape& shape) {
  std::vector<uint8_t> bytes(shape.name.begin(), shape.name.end());
  bytes.push_back(0);
  bytes.insert(bytes.end(), shape.bytes.begin(), shape.bytes.end());
  if (bytes.size() > 0xFFFF) throw ShpError("shape " + std::to_string(shape.number) + " is longer than 65,535 bytes");
  return bytes;
}

// The shapes in ascending order, the font info first when there is one.
std::vector<ShpShape> sortedShapes(const ShpFont& font) {
  std::vector<ShpShape> shapes;
  if (font.hasInfo) shapes.push_back(font.info);
  shapes.insert(shapes.end(), font.shapes.begin(), font.shapes.end());
  std::stable_sort(shapes.begin(), shapes.end(),
                   [](const ShpShape& a, const ShpShape& b) { return a.number < b.number; });
  return shapes;
}

std::vector<uint8_t> writeShapeFile(const ShpFont& font, ShxVersion version) {
  const std::vector<ShpShape> shapes = sortedShapes(font);
  std::vector<uint8_t> out;
  put(out, version == ShxVersion::V11 ? kShapes11 : kShapes10);
  put16(out, shapes.empty() ? 0 : shapes.front().number);
  put16(out, shapes.empty() ? 0 : shapes.back().number);
  put16(out, static_cast<uint32_t>(shapes.size()));
  std::vector<uint8_t> data;
  for (const ShpShape& shape : shapes) {
    const std::vector<uint8_t> bytes = definition(shape);
    put16(out, shape.number);
    put16(out, static_cast<uint32_t>(bytes.size()));
    data.insert(data.end(), bytes.begin(), bytes.end());
  }
  out.insert(out.end(), data.begin(), data.end());
  put(out, "EOF");
  return out;
}

std::vector<uint8_t> writeUnifont(const ShpFont& font) {
  std::vector<uint8_t> out;
  put(out, kUnifont);
  put32(out, static_cast<uint32_t>(font.shapes.size() + 1));
  const std::vector<uint8_t> info = definition(font.info);
  put16(out, static_cast<uint32_t>(info.size()));
  out.insert(out.end(), info.begin(), info.end());
  std::vector<ShpShape> shapes = font.shapes;
  std::stable_sort(shapes.begin(), shapes.end(),
                   [](const ShpShape& a, const ShpShape& b) { return a.number < b.number; });
  for (const ShpShape& shape : shapes) {
    const std::vector<uint8_t> bytes = definition(shape);
    put16(out, shape.number);
    put16(out, static_cast<uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

// Index slots of a big font: each code at or after its start slot (linear probing without
// wrap-around); -1 in a slot means empty. False when a code finds no slot.
bool placeBigFontCodes(const std::vector<ShpShape>& shapes, int32_t size, std::vector<int32_t>& slots) {
  slots.assign(static_cast<size_t>(size), -1);
  for (size_t i = 0; i < shapes.size(); ++i) {
    int32_t slot = bigFontStartSlot(shapes[i].number, size);
    while (slot < size && slots[static_cast<size_t>(slot)] >= 0) ++slot;
    if (slot >= size) return false;
    slots[static_cast<size_t>(slot)] = static_cast<int32_t>(i);
  }
  return true;
}

std::vector<uint8_t> writeBigFont(const ShpFont& font) {
  std::vector<ShpShape> shapes = font.shapes;
  if (font.hasInfo) shapes.push_back(font.info);  // the info takes any free slot: placed last
  int32_t size = static_cast<int32_t>(shapes.size()) + 3;
  std::vector<int32_t> slots;
  while (!placeBigFontCodes(shapes, size, slots)) {
    if (++size > 0xFFFF) throw ShpError("big font index does not fit");
  }
  std::vector<uint8_t> out;
  put(out, kBigFont);
  put16(out, static_cast<uint32_t>(shapes.size()));
  put16(out, static_cast<uint32_t>(size));
  put16(out, static_cast<uint32_t>(font.ranges.size()));
  for (const ShpRange& range : font.ranges) {
    put16(out, range.first);
    put16(out, range.last);
  }
  const size_t indexStart = out.size();
  out.resize(indexStart + 8 * static_cast<size_t>(size), 0);
  for (int32_t slot = 0; slot < size; ++slot) {
    const int32_t which = slots[static_cast<size_t>(slot)];
    if (which < 0) continue;
    const std::vector<uint8_t> bytes = definition(shapes[static_cast<size_t>(which)]);
    std::vector<uint8_t> entry;
    put16(entry, shapes[static_cast<size_t>(which)].number);
    put16(entry, static_cast<uint32_t>(bytes.size()));
    put32(entry, static_cast<uint32_t>(out.size()));
    std::copy(entry.begin(), entry.end(),
              out.begin() + static_cast<std::ptrdiff_t>(indexStart + 8 * static_cast<size_t>(slot)));
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

}  // namespace

int32_t bigFontStartSlot(uint16_t code, int32_t count) {
  if (count <= 0) return 0;
  const int32_t swapped = ((code & 0xFF) << 8) | (code >> 8);
  const int32_t start = swapped % count - 1;
  return start < 0 || start >= count - 2 ? 0 : start;
}

std::vector<uint8_t> writeShx(const ShpFont& font, ShxVersion version) {
  switch (font.kind) {
    case ShpKind::Unifont:
      return writeUnifont(font);
    case ShpKind::BigFont:
      return writeBigFont(font);
    case ShpKind::Shapes:
      break;
  }
  return writeShapeFile(font, version);
}

void compileShpFile(const std::string& shpText, const std::string& path, ShxVersion version) {
  const std::vector<uint8_t> bytes = writeShx(parseShp(shpText), version);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace mireval::shx
