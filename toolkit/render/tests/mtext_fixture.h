// The MText tests' fixture: a started renderer with the recording device, a font of box
// glyphs ('w' a 10 x 10 box advancing 10, blanks advancing 10, 'i' an upright stroke) and its
// style, MTEXT records, and the boxes drawn read back in drawing units.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/xdata_item.h"
#include "toolkit/render/mtext_draw.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/tests/text_render_support.h"

namespace mtext_test {

using MTextStroke = text_render::Stroke;


// Device units are whole numbers: positions agree within two of them.
inline constexpr double kMTextNear = 2.0 / text_render::kDeviceScale;

// 'w' is a 10 x 10 box that advances 10; a blank advances 10; 'i' is an upright stroke
// 10 high that advances 10. At height 10 one unit is one drawing unit.
inline const std::vector<text_render::ShapeSpec>& mtextShapes() {
  static const std::vector<text_render::ShapeSpec> shapes = {
      {32, "space", "2,8,(10,0),0"},
      {105, "i", "1,8,(0,10),2,8,(10,-10),0"},
      {119, "w", "1,8,(10,0),8,(0,10),8,(-10,0),8,(0,-10),2,8,(10,0),0"},
      {47, "slash", "1,8,(10,10),2,8,(0,-10),0"},
  };
  return shapes;
}

// The lower left corner and height of one drawn 'w' box.
struct MTextBox {
  double x, y, height;
};

class MTextFixture : public text_render::TextRenderTest {
 protected:
  void SetUp() override {
    text_render::TextRenderTest::SetUp();
    addFont("layout.shx", shp());
    style = addStyle("LAYOUT", "layout");
  }
  void TearDown() override {
    hctMTextFrameRequest() = HctMTextFrameRequest{};
    text_render::TextRenderTest::TearDown();
  }

  HctMTextData mtext(const char* text, double height, double width, uint8_t attachment = 1) const {
    HctMTextData data{};
    std::strncpy(data.shortText, text, sizeof data.shortText - 1);
    data.textHeight = height;
    data.rectangleWidth = width;
    data.attachment = attachment;
    data.drawingDirection = 1;
    data.lineSpacingStyle = 1;
    data.lineSpacingFactor = 1.0;
    data.xAxisDirection = HctPoint3d{1, 0, 0};
    data.style = style;
    return data;
  }

  int32_t draw(const HctMTextData& data, int16_t colour = 1, int16_t byLayer = 7, int16_t byBlock = 5) {
    HctMatrix identity;
    hctMatrixSetIdentity(&identity);
    return hctDrawMText(drawing, data, identity, colour, byLayer, byBlock, 1);
  }

  // The 'w' boxes drawn, in drawing order: every four strokes of a closed square.
  std::vector<MTextBox> boxes() const {
    std::vector<MTextBox> out;
    const std::vector<MTextStroke> drawn = strokes();
    for (size_t i = 0; i + 4 <= drawn.size(); i += 4) {
      double minX = 1e300, minY = 1e300, maxY = -1e300;
      for (size_t k = i; k < i + 4; ++k)
        for (const double y : {drawn[k].y0, drawn[k].y1}) {
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
      for (size_t k = i; k < i + 4; ++k) minX = std::min({minX, drawn[k].x0, drawn[k].x1});
      out.push_back(MTextBox{minX, minY, maxY - minY});
    }
    return out;
  }

  static void expectBoxes(const std::vector<MTextBox>& got, const std::vector<std::pair<double, double>>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(got[i].x, want[i].first, kMTextNear) << "box " << i;
      EXPECT_NEAR(got[i].y, want[i].second, kMTextNear) << "box " << i;
    }
  }

  // The left edges of the 'w' boxes drawn, in drawing order, against want.
  static void expectBoxLefts(const std::vector<MTextBox>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i].x, want[i], kMTextNear) << "box " << i;
  }

  // A text laid out at height 10 within width by attachment, and the left edges of its 'w'
  // boxes in drawing order.
  struct BoxLeftsCase {
    const char* text;
    uint8_t attachment;
    double width;
    std::vector<double> xs;
  };

  // Draws each case's text (kept as a long text where it does not fit the record) and checks
  // where its boxes start. The device pen is forgotten before each, so that its first glyph
  // begins with a move wherever the case before ended.
  void expectLayouts(const std::vector<BoxLeftsCase>& cases) {
    for (const BoxLeftsCase& c : cases) {
      device.clear();
      hctResetDevicePen();
      SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.attachment) + " within " + std::to_string(c.width));
      HctMTextData data = mtext(c.text, 10, c.width, c.attachment);
      const size_t length = std::strlen(c.text);
      const std::unique_ptr<HctBlob, decltype(&hctBlobFree)> longText(
          length < kHctMTextShortCapacity ? nullptr : hctTextBlob(c.text, length), hctBlobFree);
      data.longText = longText.get();
      ASSERT_EQ(draw(data), 1);
      expectBoxLefts(boxes(), c.xs);
    }
  }

  // The .shp text of the box font (10 units above the baseline).
  static std::string shp() { return text_render::shpText(10, 0, mtextShapes()); }

  HctHandle style{};
};

// Extended data items of each kind, and a blob holding items in their order.
inline HctXdataItem xdataItem(int16_t code, const char* text = "") {
  HctXdataItem item{};
  item.code = code;
  std::strncpy(item.value.text, text, sizeof item.value.text - 1);
  return item;
}
inline HctXdataItem shortItem(int16_t value) {
  HctXdataItem item = xdataItem(1070);
  item.value.int16 = value;
  return item;
}
inline HctXdataItem longItem(uint32_t value) {
  HctXdataItem item = xdataItem(1071);
  item.value.int32 = static_cast<int32_t>(value);
  return item;
}
inline HctXdataItem realItem(double value) {
  HctXdataItem item = xdataItem(1040);
  item.value.real = value;
  return item;
}

inline HctXdataItem markerItem(const HctHandle& application) {
  HctXdataItem item = xdataItem(1001);
  item.value.handle = application;
  return item;
}

inline HctBlob* xdataOf(std::vector<HctXdataItem> items) {
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* stream = hctStreamOpenWrite(blob);
  for (HctXdataItem& item : items) hctWriteXdataItem(stream, &item);
  hctStreamClose(stream);
  return blob;
}

}  // namespace mtext_test
