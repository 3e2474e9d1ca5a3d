// Support of the text drawing tests: a started toolkit and renderer with the recording
// device, a drawing with a host font folder, test fonts compiled from .shp text, text
// styles, and the device's strokes read back in drawing units.
#pragma once

#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/render/detail/render_internal.h"
#include "toolkit/render/tests/recording_device.h"
#include "toolkit/render/detail/view_source.h"
#include "toolkit/text/font_search.h"
#include "tools/make_shx/shx_writer.h"
#include "tests/support/test_paths.h"

namespace text_render {

// Device units per drawing unit of the test view.
inline constexpr double kDeviceScale = 1000.0;

// One stroke the device received, in drawing units.
struct Stroke {
  double x0, y0, x1, y1;
};

// One shape of a .shp text: its number, name and bytes as written in the format
// ("1,8,(8,0),0"); the byte count is worked out here.
struct ShapeSpec {
  int number;
  const char* name;
  const char* bytes;
};

// The .shp text of a font with the given above / below values and shapes.
inline std::string shpText(int above, int below, const std::vector<ShapeSpec>& shapes) {
  std::string text = "*0,4,font\n" + std::to_string(above) + "," + std::to_string(below) + ",0,0\n";
  for (const ShapeSpec& shape : shapes) {
    int count = 1;
    for (const char* c = shape.bytes; *c != '\0'; ++c) count += *c == ',' ? 1 : 0;
    text += "*" + std::to_string(shape.number) + "," + std::to_string(count) + "," + shape.name + "\n" +
            shape.bytes + "\n";
  }
  return text;
}

// Box glyphs: the ink of each reaches its advance (8) and the font's height (10); "g" also
// reaches the depth (2); "O" is a circle of radius 2 about the origin. 127, 128 and 129 are upright strokes 3, 4 and 5 long (advance 4),
// so the symbol codes can be told apart.
inline const std::vector<ShapeSpec>& boxShapes() {
  static const std::vector<ShapeSpec> shapes = {
      {32, "space", "2,8,(8,0),0"},
      {65, "boxa", "1,8,(8,0),8,(0,10),8,(-8,0),8,(0,-10),2,8,(8,0),0"},
      {66, "boxb", "1,8,(8,0),8,(0,10),8,(-8,0),8,(0,-10),2,8,(8,0),0"},
      {67, "boxc", "1,8,(8,0),8,(0,10),8,(-8,0),8,(0,-10),2,8,(8,0),0"},
      {79, "ring", "2,8,(2,0),1,10,(2,000),2,8,(4,0),0"},
      {103, "boxg", "2,8,(0,-2),1,8,(8,0),8,(0,12),8,(-8,0),8,(0,-12),2,8,(8,2),0"},
      {127, "three", "1,8,(0,3),2,8,(4,-3),0"},
      {128, "four", "1,8,(0,4),2,8,(4,-4),0"},
      {129, "five", "1,8,(0,5),2,8,(4,-5),0"},
  };
  return shapes;
}

class TextRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("MIREVAL_DATA_DIR");
    const std::string path = std::string(dir != nullptr ? dir : testBinDir()) + "/cvt.dat";
    ASSERT_EQ(hctInit(path.c_str(), nullptr), 1) << path;
    ASSERT_EQ(hctInitRenderer(), 1);
    device.Install();
    current() = this;
    hctSetFontFileProc(findFontFile);
    hctSetViewSourceProc(defaultViewSource);
    drawing = hctNewDrawing();
    ASSERT_NE(drawing, nullptr);
    drawing->userValue = device.userValue();
    scaledView();
  }
  void TearDown() override {
    hctEndView(drawing);
    hctFreeDrawing(drawing);
    hctSetViewSourceProc(nullptr);
    hctTermRenderer();
    current() = nullptr;
    hctTerm();
  }

  // A model view whose record 0 maps drawing units to kDeviceScale device units, with a
  // clip rectangle far away; the device log is cleared.
  void scaledView() {
    HctRect rect{0, 0, 100000, 100000};
    ASSERT_EQ(hctBeginView(drawing, nullptr, &rect, nullptr, nullptr), 1);
    HctViewState* view = hctViewOf(drawing);
    hctMatrixSetIdentity(&view->records[0].matrix);
    view->records[0].matrix.m[0][0] = view->records[0].matrix.m[1][1] = kDeviceScale;
    view->records[0].clampedRect = HctDeviceBox{-1e9, -1e9, 1e9, 1e9};
    view->recordCount = 1;
    view->paperMode = 0;
    hctPopClipNode(view);
    ASSERT_EQ(hctPushClipNode(view, nullptr, nullptr), 1);
    device.clear();
  }

  // Compiles a font into the host folder under fileName.
  void addFont(const std::string& fileName, const std::string& shp) {
    mireval::shx::compileShpFile(shp, folder.path() + "/" + fileName);
  }

  // Adds a text style; returns its handle.
  HctHandle addStyle(const char* name, const char* fontFile, const char* bigFontFile = "", uint8_t flags = 0,
                     uint8_t generationFlags = 0) {
    HctTextStyleRecord style{};
    hctInitRecordDefaults(&style);
    std::strncpy(style.name, name, sizeof style.name - 1);
    std::strncpy(style.fontFile, fontFile, sizeof style.fontFile - 1);
    std::strncpy(style.bigFontFile, bigFontFile, sizeof style.bigFontFile - 1);
    style.flags = flags;
    style.generationFlags = generationFlags;
    EXPECT_EQ(hctNewHandle(drawing, &style.handle), 1);
    EXPECT_EQ(hctAddTextStyle(drawing, &style), 1);
    return style.handle;
  }

  // The style record of handle.
  HctTextStyleRecord style(const HctHandle& handle) {
    HctTextStyleRecord record{};
    EXPECT_EQ(hctGetTextStyleByHandle(drawing, handle, &record), 1);
    return record;
  }

  // A TEXT record: text, height, insertion point, rotation; width factor 1.
  static HctTextData textData(const char* text, double height, HctPoint3d insertion, double rotation,
                              const HctHandle& style) {
    HctTextData data{};
    std::strncpy(data.text, text, sizeof data.text - 1);
    data.height = height;
    data.insertion = insertion;
    data.rotation = rotation;
    data.widthFactor = 1.0;
    data.style = style;
    return data;
  }

  // Draws a TEXT record through the entity routine.
  int32_t drawTextEntity(const HctTextData& data) {
    HctEntityHeader header{};
    header.type = kHctEntText;
    header.extrusion = HctPoint3d{0, 0, 1};
    return hctDrawTextEntity(drawing, &header, &data, nullptr, nullptr);
  }

  // The device's strokes so far, in drawing units.
  std::vector<Stroke> strokes() const {
    std::vector<Stroke> out;
    double x = 0, y = 0;
    for (const RecordedCall& call : device.calls()) {
      if (call.values.size() < 2) continue;
      const double nx = call.values[0] / kDeviceScale, ny = call.values[1] / kDeviceScale;
      if (call.name == "lineTo") out.push_back(Stroke{x, y, nx, ny});
      if (call.name == "moveTo" || call.name == "lineTo") {
        x = nx;
        y = ny;
      }
    }
    return out;
  }

  RecordingDevice device;
  HctDrawing* drawing = nullptr;
  TempFolder folder;

 private:
  static TextRenderTest*& current() {
    static TextRenderTest* test = nullptr;
    return test;
  }
  static int32_t defaultViewSource(HctDrawing*, HctHandle, HctViewSource*) { return 1; }
  static void findFontFile(char* name, char* path, void*) {
    path[0] = '\0';
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(current()->folder.path(), ignored)) {
      const std::string file = entry.path().filename().string();
      if (strcasecmp(file.c_str(), name) == 0 && entry.path().string().size() < kHctFontPathSize) {
        std::strcpy(path, entry.path().c_str());
        return;
      }
    }
  }
};

// The strokes' extent in the frame of a text at origin turned by rotation.
struct Extent {
  double minU = 1e300, minV = 1e300, maxU = -1e300, maxV = -1e300;
};

inline Extent extentInFrame(const std::vector<Stroke>& strokes, HctPoint3d origin, double rotation) {
  Extent e;
  const double c = std::cos(rotation), s = std::sin(rotation);
  for (const Stroke& k : strokes) {
    for (const auto& [x, y] : {std::pair{k.x0, k.y0}, std::pair{k.x1, k.y1}}) {
      const double dx = x - origin.x, dy = y - origin.y;
      const double u = dx * c + dy * s, v = -dx * s + dy * c;
      e.minU = std::min(e.minU, u);
      e.maxU = std::max(e.maxU, u);
      e.minV = std::min(e.minV, v);
      e.maxV = std::max(e.maxV, v);
    }
  }
  return e;
}

// A glyph-outline procedure that draws every character as a 500 x 1000 square at the pen
// (advance 600) and a TrueType procedure that finds every face.
struct SyntheticGlyphs {
  static inline int32_t kind = kHctGlyphStroke;
  static inline uint16_t failing = 0;  // a code the procedure refuses
  static inline int calls = 0;
  static inline std::vector<std::string> faces;  // the face of each call
  static inline std::vector<int32_t> wants;      // what each call asked for
  static inline double ring[8];
  static inline int32_t ringCount[1] = {4};
  static inline const double hull[8] = {0, 0, 500, 0, 500, 1000, 0, 1000};

  // A 500 x 1000 square at the pen, advance 600.
  static int32_t outline(uint32_t code, HctTextFrame* frame, HctFontRequest* font, int32_t asked,
                         HctGlyphShape* shape, void*) {
    ++calls;
    faces.emplace_back(font != nullptr ? font->faceName : "");
    wants.push_back(asked);
    if (code == failing) return 1;
    const double x = frame->penX, y = frame->penY;
    const double square[8] = {x, y, x + 500, y, x + 500, y + 1000, x, y + 1000};
    std::copy(std::begin(square), std::end(square), ring);
    *shape = HctGlyphShape{600, kind, ring, 4, ringCount, 1, hull, 4};
    return 0;
  }
  // Accepts every request (the face named is the face found) and keeps a copy of it.
  static inline std::vector<HctFontRequest> requests;
  static void trueTypeFont(HctFontRequest* request, void*) {
    requests.push_back(*request);
    request->found = 1;
  }
};

}  // namespace text_render
