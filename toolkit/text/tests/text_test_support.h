// Shared helpers of the text library's tests: a started toolkit with a host font folder,
// fonts compiled from .shp text, fonts made straight from shape bytes, and a recorder of
// the glyph stroker's segments and arcs.
#pragma once

#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/font.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/text/font_bytes.h"
#include "toolkit/text/detail/font_file_reader.h"
#include "toolkit/text/font_search.h"
#include "toolkit/text/glyph_stroker.h"
#include "tools/make_shx/shx_writer.h"
#include "tests/support/test_paths.h"

namespace text_test {

// One recorded pen-down segment or arc.
struct Segment {
  HctPoint3d a, b;
};
struct Arc {
  HctPoint3d centre;
  double start, end, radius;
  int16_t penDown;
};

// Collects what the stroker draws while it is installed.
class StrokeRecorder {
 public:
  StrokeRecorder() {
    current() = this;
    saved_ = hctSetGlyphProcs(HctGlyphProcs{onSegment, onArc, nullptr, 0});
    hctResetPositionStack();
  }
  ~StrokeRecorder() {
    hctSetGlyphProcs(saved_);
    current() = nullptr;
  }
  std::vector<Segment> segments;
  std::vector<Arc> arcs;  // every arc, drawn or not

 private:
  static StrokeRecorder*& current() {
    static StrokeRecorder* recorder = nullptr;
    return recorder;
  }
  static void onSegment(HctDrawing*, const HctPoint3d& a, const HctPoint3d& b, const HctMatrix*) {
    current()->segments.push_back(Segment{a, b});
  }
  static void onArc(HctDrawing*, const HctPoint3d& centre, double start, double end, double radius, const HctMatrix*,
                    int16_t penDown, int32_t, HctTextBox*, const HctMatrix*) {
    current()->arcs.push_back(Arc{centre, start, end, radius, penDown});
  }
  HctGlyphProcs saved_;
};

// A font made straight from shape definitions (one page; the test owns it).
class ProgramFont {
 public:
  // shapes: number -> definition bytes (without the name; an empty name is added).
  explicit ProgramFont(const std::map<uint16_t, std::vector<uint8_t>>& shapes, uint8_t kind = kHctFontShx10) {
    std::memset(&font_, 0, sizeof font_);
    font_.fontKind = kind;
    font_.trueTypeRequest.style = -1;
    for (const auto& [number, bytes] : shapes) {
      index_.push_back(HctShapeIndexEntry{number, static_cast<uint32_t>(data_.size())});
      data_.push_back(0);  // empty name
      data_.insert(data_.end(), bytes.begin(), bytes.end());
    }
    const size_t used = data_.size();
    EXPECT_LE(used, static_cast<size_t>(kHctFontPageSize)) << "a program font holds one page";
    data_.resize(std::max(used, static_cast<size_t>(kHctFontPageSize)), 0);
    page_ = HctFontPage{0, static_cast<uint16_t>(used), data_.data()};
    font_.pages = &page_;
    font_.pageCount = 1;
    font_.shapeIndex = index_.data();
    font_.indexCount = static_cast<uint16_t>(index_.size());
  }
  // Cuts the font's data after size bytes (a damaged font): the stroker sees a new font.
  void truncate(size_t size) {
    page_.bytesRead = static_cast<uint16_t>(size);
    font_.glyphStoreKey = 0;
  }
  HctFont* get() { return &font_; }

 private:
  HctFont font_;
  HctFontPage page_;
  std::vector<HctShapeIndexEntry> index_;
  std::vector<uint8_t> data_;
};

// Strokes shape number of font from pen (0, 0) with scale 1 and returns the end pen.
inline HctPoint3d strokeShape(HctFont* font, uint16_t number, uint8_t textFlags = 0, double scale = 1.0,
                              uint8_t lineFlags = 0, int16_t lineHeight = 0) {
  HctStrokeState state{};
  state.drawFlag = 1;
  state.font = font;
  state.scaleX = state.scaleY = scale;
  state.textFlags = textFlags;
  state.lineHeight = lineHeight;
  EXPECT_EQ(hctLocateShape(font, number), 1) << number;
  hctStrokeGlyph(nullptr, number, font, &state, lineFlags, nullptr, nullptr);
  return HctPoint3d{state.penX, state.penY, 0};
}

// Starts the toolkit with the build's init data for one test, with a host font-file
// procedure that finds names (without regard to case) in a private folder and counts its
// calls, and a drawing to search fonts for.
class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("MIREVAL_DATA_DIR");
    const std::string path = std::string(dir != nullptr ? dir : testBinDir()) + "/cvt.dat";
    ASSERT_EQ(hctInit(path.c_str(), nullptr), 1) << path;
    current() = this;
    hctSetFontFileProc(findFontFile);
    drawing_ = hctNewDrawing();
    ASSERT_NE(drawing_, nullptr);
  }
  void TearDown() override {
    hctFreeDrawingFonts(drawing_);
    hctFreeDrawing(drawing_);
    current() = nullptr;
    hctTerm();
  }

  // Compiles shp into the folder under fileName (any case) and returns its path.
  std::string addFont(const std::string& fileName, const std::string& shp,
                      mireval::shx::ShxVersion version = mireval::shx::ShxVersion::V10) {
    const std::string path = folder_.path() + "/" + fileName;
    mireval::shx::compileShpFile(shp, path, version);
    return path;
  }
  std::string addFile(const std::string& fileName, const std::vector<uint8_t>& bytes) {
    return folder_.write(fileName, bytes);
  }

  HctDrawing* drawing_ = nullptr;
  TempFolder folder_;
  std::vector<std::string> hostCalls_;

 private:
  static ToolkitTest*& current() {
    static ToolkitTest* test = nullptr;
    return test;
  }
  static void findFontFile(char* name, char* path, void*) {
    ToolkitTest* test = current();
    test->hostCalls_.push_back(name);
    path[0] = '\0';
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(test->folder_.path(), ignored)) {
      const std::string file = entry.path().filename().string();
      if (strcasecmp(file.c_str(), name) == 0 && entry.path().string().size() < kHctFontPathSize) {
        std::strcpy(path, entry.path().c_str());
        return;
      }
    }
  }
};

// Loads a font file straight from its path (no search); null when it is not a font.
inline HctFont* readFontAt(const std::string& path, uint8_t kinds = 0xFF) {
  HctFile* file = hctSysFopen(path.c_str());
  if (file == nullptr) return nullptr;
  HctFontLoadResult result = HctFontLoadResult::Loaded;
  HctFont* font = hctReadFontFile(file, kinds, &result);
  hctSysFclose(file);
  return font;
}

}  // namespace text_test
