// Lines, arcs, circles, polylines, points, splines, texts, attributes and MTexts of model
// space that reach no record of a paper layout are left undrawn or read without being drawn
// (an MText that selects colours of its own, that is filled behind or that a leader asks a
// frame for, is drawn):
// against the same drawing with every entity drawn, a measured draw shows the host the same
// calls (colours, line weights, strokes, fills, ticks, progress and stop questions, in the
// same order) and the same zoom, with continuous and dashed linetypes, in layouts with and
// without viewports, and with a stop at any question.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/test_paths.h"
#include "toolkit/core/context.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/draw_budget.h"
#include "toolkit/render/measured_draw.h"
#include "toolkit/render/detail/mtext_layout.h"
#include "toolkit/render/mtext_draw.h"
#include "toolkit/render/tests/layout_fixture.h"

namespace {

// A stop procedure that logs each question on the device and asks the draw to stop from its
// stopAt-th question on (never while stopAt is 0).
struct StopAt {
  static inline int stopAt = 0, asked = 0;
  static inline RecordingDevice* log = nullptr;
  static int32_t proc(void* user) {
    const int32_t stop = stopAt >= 1 && ++asked >= stopAt ? 1 : 0;
    log->record("stop", {stop}, user);
    return stop;
  }
};

// What a measured draw showed.
struct Shown {
  int32_t result = 0;
  uint8_t stopped = 0;
  uint64_t ticks = 0;
  HctDeviceExtents zoom{};
  std::vector<RecordedCall> calls;

  bool operator==(const Shown& o) const {
    return result == o.result && stopped == o.stopped && ticks == o.ticks &&
           std::memcmp(&zoom, &o.zoom, sizeof zoom) == 0 && calls == o.calls;
  }
};

struct Vertex {
  HctPoint3d at;
  double bulge = 0.0;
  double width = -1.0;  // given start and end width; below 0: the polyline's default
};

class UndrawnEntities : public LayoutTest {
 protected:
  // The toolkit starts on the init data: texts draw in its built-in font.
  void SetUp() override {
    const char* dir = std::getenv("MIREVAL_DATA_DIR");
    const std::string path = std::string(dir != nullptr ? dir : testBinDir()) + "/cvt.dat";
    ASSERT_EQ(hctInit(path.c_str(), nullptr), 1) << path;
    LayoutTest::SetUp();
    ASSERT_EQ(hctSetClassNumber(built, "LWPOLYLINE", 502), 1);
    hctSetEntityFilterProc(nullptr);  // the product sets none: a filter sees every vertex
    hctSetEntityDrawProc(nullptr);
    StopAt::log = &device;
    hctSetStopProc(&StopAt::proc);
    hctRenderState()->tickInterval = 1;
    linetype = HctHandle{};
  }
  void TearDown() override {
    hctUseUndrawnEntities(true);
    hctSetStopProc(nullptr);
    hctRenderState()->tickInterval = 100;
    StopAt::stopAt = 0;
    hctMTextFrameRequest() = HctMTextFrameRequest{};
    LayoutTest::TearDown();
    hctTerm();
  }

  // The entities' linetype: null, their default.
  HctHandle linetype{};

  void takeLinetype(HctEntityHeader& h) const {
    if (!hctHandleIsNull(linetype)) h.linetype = linetype;
  }

  void addPolyline(HctList* list, int16_t colour, double defaultWidth,
                   const std::vector<Vertex>& vertices) {
    addEntity(list, kHctEntPolyline, [&](HctEntityHeader& h, HctEntityData& d) {
      h.colour = colour;
      takeLinetype(h);
      d.polyline.defaultStartWidth = d.polyline.defaultEndWidth = defaultWidth;
    });
    for (const Vertex& v : vertices) {
      addEntity(list, kHctEntVertex, [&](HctEntityHeader&, HctEntityData& d) {
        d.vertex.position = v.at;
        d.vertex.bulge = v.bulge;
        if (v.width >= 0.0) {
          d.vertex.startWidth = d.vertex.endWidth = v.width;
          d.vertex.startWidthGiven = d.vertex.endWidthGiven = 1;
        }
      });
    }
    addEntity(list, kHctEntSeqEnd, [](HctEntityHeader&, HctEntityData&) {});
  }

  // An LWPOLYLINE of x, y, bulge (and start and end widths with kHctLwWidths) per vertex.
  void addLightweight(HctList* list, int16_t colour, int16_t flags, const std::vector<double>& values) {
    const int32_t perVertex = (flags & kHctLwWidths) ? 5 : 3;
    addEntity(list, hctClassLwPolyline(built), [&](HctEntityHeader& h, HctEntityData& d) {
      h.colour = colour;
      takeLinetype(h);
      d.lwPolyline.flags = static_cast<int16_t>(flags | kHctLwBulges);
      d.lwPolyline.vertexCount = static_cast<int32_t>(values.size()) / perVertex;
      d.lwPolyline.vertices = blobOf(values.data(), values.size() * sizeof(double));
    });
  }

  // A line, an arc or a circle (a radius and no angles) in the entities' linetype.
  void addCurve(HctList* list, uint16_t type, int16_t colour, HctPoint3d a, HctPoint3d b,
                double radius = 0.0, double from = 0.0, double to = 0.0) {
    addEntity(list, type, [&](HctEntityHeader& h, HctEntityData& d) {
      h.colour = colour;
      takeLinetype(h);
      if (type == kHctEntLine) {
        d.line.start = a;
        d.line.end = b;
      } else if (type == kHctEntArc) {
        d.arc.center = a;
        d.arc.radius = radius;
        d.arc.startAngle = from;
        d.arc.endAngle = to;
      } else {
        d.circle.center = a;
        d.circle.radius = radius;
      }
    });
  }

  // A dashed linetype for the entities.
  void useDashes() {
    HctLinetypeRecord dashed;
    hctInitLinetypeRecord(&dashed);
    std::strncpy(dashed.name, "DASHED", sizeof dashed.name - 1);
    ASSERT_EQ(hctNewHandle(built, &dashed.handle), 1);
    dashed.dashCount = 2;
    dashed.dashes[0].length = 2.5;
    dashed.dashes[1].length = -1.5;
    dashed.patternLength = 4;
    ASSERT_EQ(hctAddLinetype(built, &dashed), 1);
    linetype = dashed.handle;
  }

  // Model space: thin polylines with arcs, polylines made wide by a vertex or by their
  // default, lightweight ones with and without widths, a filled SOLID between them, lines,
  // arcs and circles among them, and two references of a block of lines, an arc, a circle
  // and a thin polyline; the sheet holds a line, a thin polyline and an arc of its own.
  void addContent() {
    addPolyline(built->modelSpace, 2, 0.0,
                {{{0, 0, 0}, 0.4}, {{20, 5, 0}, -1.0}, {{30, 30, 0}}, {{5, 25, 0}, 0.2}});
    addCurve(built->modelSpace, kHctEntArc, 3, {15, 15, 0}, {}, 9.0, 0.4, 5.1);
    addPolyline(built->modelSpace, 3, 0.0, {{{-5, 0, 0}}, {{10, -8, 0}, 0.5, 2.0}, {{25, -2, 0}}});
    addCurve(built->modelSpace, kHctEntLine, 4, {-8, -8, 0}, {62, 31, 0});
    addEntity(built->modelSpace, kHctEntSolid, [](HctEntityHeader& h, HctEntityData& d) {
      h.colour = 1;
      const HctPoint3d corners[4] = {{40, 0, 0}, {48, 0, 0}, {40, 6, 0}, {48, 6, 0}};
      std::memcpy(d.trace.corners, corners, sizeof corners);
    });
    addCurve(built->modelSpace, kHctEntCircle, 5, {35, 20, 0}, {}, 12.0);
    addPolyline(built->modelSpace, 4, 1.5, {{{0, 40, 0}}, {{12, 44, 0}, 0.3}, {{20, 38, 0}}});
    addLightweight(built->modelSpace, 5, kHctLwClosed, {30, 40, 0.6, 45, 40, 0, 45, 50, -0.3});
    addCurve(built->modelSpace, kHctEntArc, 6, {50, 10, 0}, {}, 4.0, 5.5, 1.0);
    addLightweight(built->modelSpace, 6, kHctLwWidths, {0, 60, 0.2, 0, 1, 20, 62, 0, 1, 0});
    addPolyline(built->modelSpace, 1, 0.0, {{{50, 50, 0}, 1.0}, {{60, 50, 0}}});
    addCurve(built->modelSpace, kHctEntLine, 7, {60, 0, 0}, {60, 65, 0});
    const HctHandle part = addBlock("PART", {1, 1, 0}, [&](HctList* list) {
      addCurve(list, kHctEntLine, 256, {0, 0, 0}, {9, 0, 0});
      addCurve(list, kHctEntArc, 0, {4, 4, 0}, {}, 3.0, 0.0, 3.0);
      addCurve(list, kHctEntCircle, 2, {5, 2, 0}, {}, 1.5);
      addPolyline(list, 3, 0.0, {{{0, 1, 0}, 0.5}, {{8, 7, 0}}});
    });
    addInsert(built->modelSpace, part, {-6, 50, 0});
    addInsert(built->modelSpace, part, {30, -6, 0});
    addTexts();
    addCurve(built->paperSpace, kHctEntLine, 7, {5, 5, 0}, {95, 5, 0});
    addPolyline(built->paperSpace, 8, 0.0, {{{5, 10, 0}, 0.5}, {{90, 90, 0}}});
    addCurve(built->paperSpace, kHctEntArc, 1, {50, 50, 0}, {}, 30.0, 1.0, 2.5);
    addMText(built->paperSpace, "s", 2, {20, 80, 0});
  }

  void addText(const char* text, int16_t colour, HctPoint3d at) {
    addEntity(built->modelSpace, kHctEntText, [&](HctEntityHeader& h, HctEntityData& d) {
      h.colour = colour;
      d.text.insertion = at;
      d.text.height = 3.0;
      d.text.widthFactor = 1.0;
      std::snprintf(d.text.text, sizeof d.text.text, "%s", text);
    });
  }

  void addMText(HctList* list, const char* text, int16_t colour, HctPoint3d at, uint8_t backgroundFlags = 0) {
    addEntity(list, kHctEntMText, [&](HctEntityHeader& h, HctEntityData& d) {
      d.mtext.backgroundFlags = backgroundFlags;
      d.mtext.backgroundColour = 1;
      d.mtext.backgroundScale = 1.5;
      h.colour = colour;
      d.mtext.insertion = at;
      d.mtext.xAxisDirection = {1, 0, 0};
      d.mtext.textHeight = 2.5;
      d.mtext.attachment = 1;
      d.mtext.drawingDirection = 1;
      d.mtext.lineSpacingStyle = 1;
      d.mtext.lineSpacingFactor = 1.0;
      std::snprintf(d.mtext.shortText, sizeof d.mtext.shortText, "%s", text);
    });
  }

  // A leader whose style's negative gap asks for a frame about the next MText drawn.
  void addFramingLeader(HctPoint3d at) {
    HctDimStyleRecord style{};
    hctInitDimStyleRecord(built, &style);
    std::strcpy(style.name, "FRAMED");
    ASSERT_EQ(hctNewHandle(built, &style.handle), 1);
    style.dimgap = -1.0;
    ASSERT_EQ(hctAddDimStyle(built, &style), 1);
    const HctPoint3d points[] = {{at.x - 6, at.y - 4, 0}, at};
    addEntity(built->modelSpace, kHctEntLeader, [&](HctEntityHeader& h, HctEntityData& d) {
      h.colour = 1;
      d.leader.points = blobOf(points, sizeof points);
      d.leader.pointCount = 2;
      d.leader.annotationType = 0;
      d.leader.annotation = style.handle;  // any handle: the frame goes to the next MText
      d.leader.xDirection = {1, 0, 0};
      d.leader.dimStyle = style.handle;
    });
  }

  // Texts left undrawn and texts drawn for their codes (a colour of their own, a symbol),
  // points with a figure, a spline of control points and one of fit points, and a reference
  // with an attribute.
  void addTexts() {
    built->header->pdmode = 35;
    built->header->pdsize = 2.0;
    addText("P1", 2, {0, 20, 0});
    addText("4%%d", 3, {0, 26, 0});
    addMText(built->modelSpace, "a\\Pb{\\H2x;c}", 3, {10, 30, 0});
    addMText(built->modelSpace, "\\C1;r\\C5;b", 4, {10, 36, 0});
    addMText(built->modelSpace, "a{\\C2;y}b", 5, {10, 42, 0});
    addFramingLeader({8, 28, 0});
    addMText(built->modelSpace, "f", 2, {10, 28, 0});
    addMText(built->modelSpace, "k", 2, {10, 48, 0}, kHctMTextBackgroundFill);
    addEntity(built->modelSpace, kHctEntPoint, [](HctEntityHeader& h, HctEntityData& d) {
      h.colour = 6;
      d.point.position = {20, 20, 0};
    });
    const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    const double controls[] = {0, 0, 0, 10, 20, 0, 20, -10, 0, 30, 10, 0};
    std::vector<char> bytes(sizeof knots + sizeof controls);
    std::memcpy(bytes.data(), knots, sizeof knots);
    std::memcpy(bytes.data() + sizeof knots, controls, sizeof controls);
    addEntity(built->modelSpace, kHctEntSpline, [&](HctEntityHeader& h, HctEntityData& d) {
      h.colour = 2;
      takeLinetype(h);
      d.spline.degree = 3;
      d.spline.fitCount = 4;
      d.spline.data = blobOf(controls, sizeof controls);
    });
    addEntity(built->modelSpace, kHctEntSpline, [&](HctEntityHeader& h, HctEntityData& d) {
      h.colour = 1;
      takeLinetype(h);
      d.spline.degree = 3;
      d.spline.knotCount = 8;
      d.spline.controlCount = 4;
      d.spline.data = blobOf(bytes.data(), bytes.size());
    });
    const HctHandle tagged = addBlock("TAGGED", {0, 0, 0}, [&](HctList* list) {
      addCurve(list, kHctEntLine, 0, {0, 0, 0}, {5, 5, 0});
    });
    addEntity(built->modelSpace, kHctEntInsert, [&](HctEntityHeader& h, HctEntityData& d) {
      h.colour = 3;
      d.insert.block = tagged;
      d.insert.insertion = {40, 40, 0};
      d.insert.xScale = d.insert.yScale = d.insert.zScale = 1.0;
      d.insert.hasAttributes = 1;
    });
    addEntity(built->modelSpace, kHctEntAttrib, [](HctEntityHeader& h, HctEntityData& d) {
      h.colour = 0;
      d.attrib.base.insertion = {40, 38, 0};
      d.attrib.base.height = 2.0;
      d.attrib.base.widthFactor = 1.0;
      std::snprintf(d.attrib.value, sizeof d.attrib.value, "V1");
    });
    addEntity(built->modelSpace, kHctEntSeqEnd, [](HctEntityHeader&, HctEntityData&) {});
  }

  Shown draw(bool undrawn, bool model) {
    hctUseUndrawnEntities(undrawn);
    HctRect rect{0, 0, 1400, 1000};
    if (model) {
      beginModel({-10, -10, 0}, {70, 70, 0}, rect);
    } else {
      beginPaper({0, 0, 0}, {100, 100, 0}, rect);
    }
    StopAt::asked = 0;
    hctMTextFrameRequest() = HctMTextFrameRequest{};  // none left by a stopped draw
    device.clear();
    Shown out;
    EXPECT_EQ(hctGetDeviceExtents(built, &out.zoom), 1);
    const uint64_t ticks = hctTicksCounted();
    out.result = hctDrawViewMeasured(built, &out.zoom, &rect, kHctMeasureAlways, device.userValue());
    out.ticks = hctTicksCounted() - ticks;
    out.stopped = static_cast<uint8_t>(hctDrawWasStopped());
    out.calls = device.calls();
    return out;
  }
};

struct LayoutCase {
  const char* name;
  bool model;
  std::vector<int16_t> viewportsOn;  // the model viewports after the sheet's, on or off
  int32_t addedStatus;               // added to those viewports' status flags
  bool undrawn;                      // some entity is left undrawn, some polyline read undrawn
};

// The linetype of the entities.
struct LinetypeCase {
  const char* name;
  bool dashed;
  int16_t psltscale;  // 0: one pattern for every record
};

TEST_F(UndrawnEntities, TheHostSeesWhatDrawingEveryEntityShows) {
  const LayoutCase layouts[] = {
      {"paper layout without viewports", false, {}, 0, true},
      {"paper layout whose viewport is switched off", false, {1}, kHctViewportOff, true},
      {"paper layout whose viewport is off", false, {0}, 0, false},  // a record still
      {"paper layout with a viewport", false, {1}, 0, false},
      {"paper layout with a viewport on and one off", false, {0, 1}, 0, false},
      {"model layout", true, {}, 0, false},
  };
  const LinetypeCase linetypes[] = {
      {"continuous", false, 1},
      {"dashed", true, 1},
      {"dashed, one pattern for every record", true, 0},
  };
  for (const LinetypeCase& l : linetypes) {
    for (const LayoutCase& c : layouts) {
      SCOPED_TRACE(std::string(l.name) + ", " + c.name);
      TearDown();
      SetUp();
      built->header->psltscale = l.psltscale;
      if (l.dashed) useDashes();
      addContent();
      if (!c.model) addViewport(1, {50, 50, 0}, 100, 100, {50, 50}, 100);
      for (size_t i = 0; i < c.viewportsOn.size(); ++i)
        addViewport(static_cast<int16_t>(2 + i), {30.0 + 40.0 * i, 50, 0}, 35, 35, {25, 25}, 40,
                    c.viewportsOn[i], c.addedStatus);
      const Shown drawn = draw(false, c.model);
      const uint64_t passes = hctUndrawnPolylinePasses(), entities = hctUndrawnEntities();
      const Shown read = draw(true, c.model);
      EXPECT_EQ(hctUndrawnPolylinePasses() > passes, c.undrawn);
      EXPECT_EQ(hctUndrawnEntities() > entities, c.undrawn);
      EXPECT_EQ(drawn.result, 1);
      EXPECT_GT(drawn.ticks, 0u);
      EXPECT_TRUE(drawn == read);
      // A stop at every question the draw asks, each one a tick or an entity of a walk.
      int questions = 0;
      for (const RecordedCall& call : drawn.calls) questions += call.name == "stop";
      ASSERT_GT(questions, 8);
      for (int stopAt = 1; stopAt <= questions; ++stopAt) {
        SCOPED_TRACE(stopAt);
        StopAt::stopAt = stopAt;
        const Shown stoppedDrawn = draw(false, c.model);
        const Shown stoppedRead = draw(true, c.model);
        EXPECT_EQ(stoppedDrawn.stopped, 1);
        EXPECT_TRUE(stoppedDrawn == stoppedRead);
      }
      StopAt::stopAt = 0;
    }
  }
}

}  // namespace
