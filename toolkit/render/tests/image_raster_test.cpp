// The picture stream: a host with imageLoad and imageStrip gets one picture record per
// viewport record, the rows from the top and spans whose pixels are the bitmap's, in buffers
// of at most the hand-over size plus one record; hostile bitmap files are refused or read
// within their bytes.
#include <cstring>
#include <map>

#include "toolkit/render/detail/bitmap_reader.h"
#include "toolkit/render/detail/image_draw.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/detail/image_strip.h"
#include "toolkit/render/tests/bitmap_writer.h"
#include "toolkit/render/tests/image_fixture.h"

namespace {

std::vector<uint8_t> gPicture;
std::vector<std::vector<uint8_t>> gBuffers;
std::vector<HctBlob*> gLoaded;  // the host's pictures, freed by the host

void onImageLoad(const char*, void** hostData, void*) {
  gLoaded.push_back(ImageTest::blobOf(gPicture));
  *hostData = gLoaded.back();
}

void onImageStrip(const uint8_t* strip, uint16_t length, void*) {
  gBuffers.emplace_back(strip, strip + length);
}

// The strip as the host reads it back.
struct Decoded {
  int pictures = 0;
  int rows = 0;
  int32_t mode = -1;
  std::map<std::pair<int32_t, int32_t>, uint32_t> pixels;  // (x, row) → bit or colour
  std::vector<double> spanStartX;                          // device x of each span's start
  std::vector<int32_t> spanFirst;
  size_t worstOverflow = 0;  // bytes of a buffer beyond the hand-over, minus its last record
  bool ok = true;
};

template <typename T>
T readAt(const std::vector<uint8_t>& b, size_t at) {
  T v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

Decoded decode() {
  Decoded d;
  for (const std::vector<uint8_t>& b : gBuffers) {
    size_t at = 0, lastRecord = 0;
    while (d.ok && at + 4 <= b.size()) {
      const size_t start = at;
      const uint32_t tag = readAt<uint32_t>(b, at);
      at += 4;
      if (tag == kHctStripPictureTag) {
        d.mode = readAt<HctStripPicture>(b, at).pixelMode;
        at += sizeof(HctStripPicture);
        ++d.pictures;
        d.rows = 0;
      } else if (tag == kHctStripRowTag) {
        ++d.rows;
      } else if (tag == kHctStripSpanTag) {
        const auto span = readAt<HctStripSpan>(b, at);
        at += sizeof span;
        const auto first = static_cast<int32_t>(span.start[2]);
        d.spanStartX.push_back(span.start[0]);
        d.spanFirst.push_back(first);
        for (int32_t i = 0; i < span.pixelCount; ++i) {
          uint32_t v;
          if (d.mode == kHctStripMonoMode) {
            v = (b[at + i / 8] >> (7 - i % 8)) & 1;
          } else {
            v = b[at + 3 * i] | b[at + 3 * i + 1] << 8 | b[at + 3 * i + 2] << 16;
          }
          d.pixels[{first + i, d.rows - 1}] = v;
        }
        at += d.mode == kHctStripMonoMode ? (span.pixelCount + 7) / 8 : 3 * span.pixelCount;
      } else {
        d.ok = false;
      }
      lastRecord = at - start;
    }
    d.ok = d.ok && at == b.size();
    if (b.size() > kHctStripHandOver + lastRecord) d.worstOverflow = b.size() - lastRecord;
  }
  return d;
}

// Indexes with runs (even rows) and single pixels (odd rows).
TestBitmap pattern(int16_t bits, int32_t compression, bool topDown, int32_t w, int32_t h) {
  TestBitmap b;
  b.width = w;
  b.height = h;
  b.bits = bits;
  b.compression = compression;
  b.topDown = topDown;
  const uint32_t colours = bits == 24 ? 0 : 1u << bits;
  for (uint32_t i = 0; i < colours; ++i) b.palette.push_back((i * 0x1F3B57u) & 0xFFFFFF);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t v = y % 2 == 0 ? x / 3 + y : x * 5 + y;
      b.pixels.push_back(bits == 24 ? (v * 0x0A1B2Cu) & 0xFFFFFF : v % colours);
    }
  }
  return b;
}

uint32_t expectedPixel(const TestBitmap& b, int32_t x, int32_t y) {
  if (b.bits == 24) return b.at(x, y);
  return b.palette.size() == 2 ? b.at(x, y) : b.palette[b.at(x, y)];
}

class ImageRaster : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    gBuffers.clear();
    hctSetImageLoadProc(&onImageLoad);
    hctSetImageStripProc(&onImageStrip);
  }

  void TearDown() override {
    ImageTest::TearDown();
    for (HctBlob* blob : gLoaded) hctBlobFree(blob);
    gLoaded.clear();
  }

  // Draws the picture as an IMAGE of 10-unit pixels at insertion through the walk.
  Decoded drawPicture(const TestBitmap& b, HctPoint3d insertion = {100, 100, 0},
                      double pixel = 10) {
    gPicture = writeBitmap(b);
    TestEntity e = image(insertion, {pixel, 0, 0}, {0, pixel, 0}, b.width, b.height, definition());
    HctList* list = nullptr;
    block("picture", &list);
    add(list, e);
    EXPECT_EQ(draw(list), 1);
    return decode();
  }
};

TEST_F(ImageRaster, SpansCarryTheBitmapsPixelsRowsFromTheTop) {
  struct Case {
    const char* name;
    int16_t bits;
    int32_t compression;
    bool topDown;
  };
  const Case cases[] = {{"1 bit", 1, 0, false},  {"4 bits", 4, 0, false},
                        {"8 bits", 8, 0, false}, {"24 bits", 24, 0, false},
                        {"RLE4", 4, 2, false},   {"RLE8", 8, 1, false},
                        {"8 bits top-down", 8, 0, true}, {"24 bits top-down", 24, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gBuffers.clear();
    const TestBitmap b = pattern(c.bits, c.compression, c.topDown, 13, 6);
    const Decoded d = drawPicture(b);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pictures, 1);
    EXPECT_EQ(d.rows, 6);
    EXPECT_EQ(d.mode, c.bits == 1 ? kHctStripMonoMode : 0);
    ASSERT_EQ(d.pixels.size(), 13u * 6u);
    for (const auto& [at, value] : d.pixels) {
      ASSERT_EQ(value, expectedPixel(b, at.first, at.second)) << at.first << "," << at.second;
    }
  }
  EXPECT_EQ(gLoaded.size(), 8u);
}

// The picture crosses the record's left edge: only the visible pixels are sent, each span
// starting at its first pixel's centre.
TEST_F(ImageRaster, SpansAreClippedLikeSegments) {
  const TestBitmap b = pattern(8, 0, false, 13, 4);
  const Decoded d = drawPicture(b, {-45, 100, 0});
  ASSERT_TRUE(d.ok);
  for (const auto& [at, value] : d.pixels) {
    EXPECT_GE(at.first, 4);
    EXPECT_EQ(value, expectedPixel(b, at.first, at.second));
  }
  EXPECT_EQ(d.pixels.size(), 9u * 4u);
  for (size_t i = 0; i < d.spanFirst.size(); ++i) {
    EXPECT_DOUBLE_EQ(d.spanStartX[i], -45 + (d.spanFirst[i] + 0.5) * 10);
  }
}

TEST_F(ImageRaster, BuffersHoldAtMostTheHandOverPlusOneRecord) {
  const TestBitmap b = pattern(24, 0, false, 6000, 5);
  const Decoded d = drawPicture(b, {0, 100, 0}, 0.15);
  ASSERT_TRUE(d.ok);
  EXPECT_GE(gBuffers.size(), 5u);
  EXPECT_EQ(d.worstOverflow, 0u);
  EXPECT_TRUE(std::any_of(gBuffers.begin(), gBuffers.end(),
                          [](const auto& b) { return b.size() > kHctStripHandOver; }));
  EXPECT_EQ(d.pixels.size(), 6000u * 5u);
  for (const std::vector<uint8_t>& buffer : gBuffers) EXPECT_LE(buffer.size(), 32768u);
}

// Drawn as its frame, an image is counted as one; a picture streamed is not.
TEST_F(ImageRaster, WithoutAReadablePictureTheOutlineIsDrawnAndCounted) {
  gPicture = {'B', 'A', 0, 0};
  TestEntity e = image({100, 100, 0}, {10, 0, 0}, {0, 10, 0}, 4, 2, definition());
  HctList* list = nullptr;
  block("os2", &list);
  add(list, e);
  hctTakeDrawingWarnings();
  ASSERT_EQ(draw(list), 1);
  EXPECT_TRUE(gBuffers.empty());
  EXPECT_EQ(segments().size(), 4u);
  EXPECT_EQ(hctTakeDrawingWarnings(), std::vector<std::string>{"1 image drawn as its frame: its picture is not placed"});
  drawPicture(pattern(8, 0, false, 3, 2));
  EXPECT_TRUE(hctTakeDrawingWarnings().empty());
}

// --- Hostile files ----------------------------------------------------------------------

std::vector<uint8_t> withLong(std::vector<uint8_t> bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
  return bytes;
}

TEST(BitmapReader, DamagedOrForeignFilesAreRefused) {
  const std::vector<uint8_t> good = writeBitmap(pattern(8, 0, false, 5, 3));
  std::vector<uint8_t> shortData = good;
  shortData.resize(good.size() - 1);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t result;
  };
  const Case cases[] = {
      {"good", good, kHctBitmapOk},
      {"OS/2 icon", {'I', 'C', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0}, kHctBitmapRefusedKind},
      {"not a bitmap", {'P', 'K', 3, 4}, kHctBitmapNotBitmap},
      {"rows beyond the file", shortData, kHctBitmapNotBitmap},
      {"data offset beyond the file", withLong(good, 10, 1u << 30), kHctBitmapNotBitmap},
      {"header size 20", withLong(good, 14, 20), kHctBitmapNotBitmap},
      {"huge picture", withLong(withLong(good, 18, 1u << 20), 22, 1u << 20), kHctBitmapNotBitmap},
      {"compression 3", withLong(good, 30, 3), kHctBitmapNotBitmap},
  };
  for (const Case& c : cases) {
    HctBitmapInfo info;
    EXPECT_EQ(hctReadBitmapHeader(c.bytes.data(), c.bytes.size(), &info), c.result) << c.name;
  }
}

TEST(BitmapReader, PaletteCountsAboveTheLimitAreClamped) {
  TestBitmap b = pattern(8, 0, false, 4, 2);
  b.palette.resize(300, 0x123456);  // 300 entries declared by the data offset
  const std::vector<uint8_t> bytes = writeBitmap(b);
  HctBitmapInfo info;
  ASSERT_EQ(hctReadBitmapHeader(bytes.data(), bytes.size(), &info), kHctBitmapOk);
  EXPECT_EQ(info.paletteCount, 256);
}

// Runs longer than a row, a position offset past the picture and an absolute run cut off by
// the end of the data stay inside the picture (the sanitizers watch the writes).
TEST(BitmapReader, RunLengthCodesNeverWritePastTheRowOrThePicture) {
  TestBitmap b = pattern(8, 1, false, 4, 3);
  std::vector<uint8_t> bytes = writeBitmap(b);
  const uint32_t offset = readAt<uint32_t>(bytes, 10);
  bytes.resize(offset);
  bytes.insert(bytes.end(), {200, 7, 0, 2, 250, 250, 9, 1, 0, 0, 0, 40, 1, 2});
  HctBitmapInfo info;
  ASSERT_EQ(hctReadBitmapHeader(bytes.data(), bytes.size(), &info), kHctBitmapOk);
  std::vector<uint8_t> expanded;
  const uint8_t* rows = nullptr;
  size_t rowBytes = 0;
  ASSERT_TRUE(hctBitmapRows(bytes.data(), bytes.size(), &info, &expanded, &rows, &rowBytes));
  ASSERT_EQ(expanded.size(), 12u);
  // The first run fills the bottom row (7) and no more.
  EXPECT_EQ(std::vector<uint8_t>(expanded.begin(), expanded.begin() + 4),
            (std::vector<uint8_t>{7, 7, 7, 7}));
  EXPECT_EQ(std::vector<uint8_t>(expanded.begin() + 4, expanded.end()),
            std::vector<uint8_t>(8, 0));
}

}  // namespace

// --- The host's picture -----------------------------------------------------------------

std::vector<void*> gReleased;

void onImageRelease(void* hostData, void*) { gReleased.push_back(hostData); }

// The picture stream with the toolkit started, so that the host's release procedure is kept.
using HostsPicture = WithToolkitStarted<ImageRaster>;

TEST_F(HostsPicture, IsLoadedOnceAndGoesBackWhenItsEntityIsFreed) {
  gReleased.clear();
  hctSetImageReleaseProc(&onImageRelease);
  gPicture = writeBitmap(pattern(8, 0, false, 4, 2));
  HctList* list = nullptr;
  block("picture", &list);
  add(list, image({100, 100, 0}, {10, 0, 0}, {0, 10, 0}, 4, 2, definition()));
  ASSERT_EQ(draw(list), 1);
  ASSERT_EQ(draw(list), 1);
  EXPECT_EQ(gLoaded.size(), 1u);
  EXPECT_EQ(decode().pictures, 2);
  hctFreeEntityList(dwg(), list);
  ASSERT_EQ(gReleased.size(), 1u);
  EXPECT_EQ(gReleased[0], gLoaded.at(0));
  hctSetImageReleaseProc(nullptr);
}
