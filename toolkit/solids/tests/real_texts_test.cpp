// The SAT texts of the shared drawings, read through the toolkit's own readers, and ezdxf's
// reading of the same texts and of the fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/core/tests/command_output.h"
#include "toolkit/session/toolkit_open.h"
#include "toolkit/solids/sat/drawing_sat_texts.h"
#include "toolkit/solids/sat/geometry_records.h"
#include "toolkit/solids/sat/topology_records.h"
#include "toolkit/solids/draw/gl_renderer.h"
#include "toolkit/solids/geometry/glent_records.h"
#include "toolkit/solids/geometry/cylinder.h"
#include "toolkit/solids/geometry/torus.h"
#include "toolkit/solids/tests/records_geometry_checks.h"
#include "toolkit/solids/tests/render_recording_device.h"
#include "toolkit/solids/tests/sat_test_support.h"
#include "tests/support/test_paths.h"

namespace {

// The SAT texts of a shared drawing (relative to the drawings folder).
std::vector<HctSatText> drawingTexts(const std::string& name) {
  int16_t error = 0;
  EXPECT_TRUE(hctStartWithReaders(&error)) << error;
  HctDrawing* drawing = hctOpenDrawing((std::string(testDrawingsDir()) + "/" + name).c_str(), 1, 1);
  EXPECT_NE(drawing, nullptr) << name;
  std::vector<HctSatText> texts = hctCollectSatTexts(drawing);
  if (drawing != nullptr) hctFreeDrawing(drawing);
  hctTerm();
  return texts;
}

// Per text: its entity, result and records stepped.
std::vector<std::string> results(const std::vector<HctSatText>& texts) {
  std::vector<std::string> lines;
  for (const HctSatText& t : texts) {
    ParsedSat sat(t.text);
    lines.push_back(std::string(hctSolidTypeName(t.type)) + " " + t.handle + " " + std::to_string(sat.result) +
                    " " + std::to_string(sat.parser.recordsStepped()));
    EXPECT_EQ(sat.diagnostics.lines, std::vector<std::string>{}) << t.handle;
  }
  return lines;
}

TEST(SatRealTextsTest, DrawingTextsParseToTheirRecordCounts) {
  using Lines = std::vector<std::string>;
  const Lines sample = {"3DSOLID D65 4 112", "REGION D69 4 42", "3DSOLID D6A 4 112"};
  const Lines example = {"REGION 176 4 26", "3DSOLID 2E1 4 133", "REGION 37D 4 31"};
  struct Case {
    const char* drawing;
    Lines expected;
  } cases[] = {
      {"dxf/sample_AC1015_ascii.dxf", sample},
      {"dxf/sample_AC1015_binary.dxf", sample},
      {"dwg/r2000-sample.dwg", sample},
      {"dwg/r14-sample.dwg", sample},
      {"dwg/r13-example.dwg", example},
      {"dwg/r14-example.dwg", example},
      {"dxf/sample_AC1018_ascii.dxf", {"3DSOLID D65 1 0", "REGION D69 1 0", "3DSOLID D6A 1 0"}},
      {"dxf/3dsolids.dxf", {"3DSOLID 9D 1 0", "3DSOLID 99 1 0", "3DSOLID A2 1 0", "3DSOLID A5 1 0", "3DSOLID A6 1 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawing);
    EXPECT_EQ(results(drawingTexts(c.drawing)), c.expected);
  }
  // The example texts give their record counts in their headers.
  for (const HctSatText& t : drawingTexts("dwg/r13-example.dwg")) {
    ParsedSat sat(t.text);
    EXPECT_EQ(sat.parser.headerRecordCount(), sat.parser.recordsStepped());
  }
}

// Models of a newer format than the parser reads are told by their first bytes alone; a
// drawing counts the entities that hold one.
TEST(SatRealTextsTest, ModelsOfANewerFormatAreCountedByTheirHeads) {
  struct Head {
    const char* head;
    bool newer;
  } heads[] = {
      {"400 0 1 0 \n", false}, {"600 0 1 0", false},   {"103 0 1 0", false},
      {"700 0 1 0 \n", true},  {"20800 0 1 0", true}, {"ACIS BinaryFile(\x15", true},
      {"", false},             {"abc", false},        {"99 0 1 0", false},
  };
  for (const Head& h : heads) EXPECT_EQ(hctSatTextOfNewerFormat(h.head), h.newer) << h.head;
  struct Drawing {
    const char* name;
    size_t newer;
  } drawings[] = {
      {"dxf/sample_AC1015_ascii.dxf", 0}, {"dwg/r2000-sample.dwg", 0}, {"dwg/r13-example.dwg", 0},
      {"dxf/sample_AC1018_ascii.dxf", 3}, {"dxf/3dsolids.dxf", 5},
  };
  int16_t error = 0;
  ASSERT_TRUE(hctStartWithReaders(&error)) << error;
  for (const Drawing& d : drawings) {
    HctDrawing* drawing = hctOpenDrawing((std::string(testDrawingsDir()) + "/" + d.name).c_str(), 1, 1);
    ASSERT_NE(drawing, nullptr) << d.name;
    EXPECT_EQ(hctCountSolidsOfNewerFormat(drawing), d.newer) << d.name;
    hctFreeDrawing(drawing);
  }
  hctTerm();
  EXPECT_EQ(hctCountSolidsOfNewerFormat(nullptr), 0u);
}

// The topology summary and every transform of each text.
std::string geometryOf(const std::vector<HctSatText>& texts) {
  std::ostringstream out;
  for (const HctSatText& t : texts) {
    ParsedSat sat(t.text);
    out << topologySummary(sat.parser);
    for (const acis_Transform* transform : sat.all<acis_Transform>()) {
      for (const auto& row : transform->matrix) out << row[0] << ' ' << row[1] << ' ' << row[2] << ' ' << row[3] << '\n';
    }
  }
  return out.str();
}

TEST(SatRealTextsTest, SampleSolidsAreTheSameInEveryVersionAndFormat) {
  const std::string r2000 = geometryOf(drawingTexts("dwg/r2000-sample.dwg"));
  EXPECT_NE(r2000.find("faces "), std::string::npos);
  EXPECT_NE(r2000.find("vertices "), std::string::npos);
  EXPECT_GT(std::count(r2000.begin(), r2000.end(), '\n'), 30);
  for (const char* other : {"dxf/sample_AC1015_ascii.dxf", "dxf/sample_AC1015_binary.dxf", "dwg/r14-sample.dwg"}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(geometryOf(drawingTexts(other)), r2000);
  }
}

// ezdxf's summary of each file, one after the other.
std::string oracle(const std::vector<std::string>& files) {
  std::string command = "/usr/bin/python3 " + std::string(testDataDir()) + "/sat_oracle.py";
  for (const std::string& f : files) command += " '" + f + "'";
  std::string output;
  EXPECT_TRUE(commandOutput(command, &output)) << command;
  return output;
}

std::string ourSummaries(const std::vector<std::string>& files, std::vector<int>* stepped = nullptr) {
  std::string text;
  for (const std::string& f : files) {
    ParsedSat sat(readFile(f));
    EXPECT_EQ(sat.result, kSatParsed) << f;
    text += topologySummary(sat.parser);
    if (stepped != nullptr) stepped->push_back(sat.parser.recordsStepped());
  }
  return text;
}

TEST(SatRealTextsTest, FixturesAndSampleTextsReadAsEzdxfReadsThem) {
  std::vector<std::string> files;
  for (const char* name : {"square_400.sat", "cylinder_400.sat", "sphere_400.sat", "torus_400.sat",
                           "spline_400.sat", "wire_400.sat", "box_400.sat", "box_600.sat"}) {
    files.push_back(std::string(testDataDir()) + "/" + name);
  }
  TempFolder folder;
  int n = 0;
  for (const HctSatText& t : drawingTexts("dwg/r2000-sample.dwg")) {
    files.push_back(folder.write("sample" + std::to_string(n++) + ".sat", t.text));
  }
  const std::string ours = ourSummaries(files);
  EXPECT_NE(ours.find("faces 6 loops 6 coedges 24 edges 12 vertices 8"), std::string::npos);
  EXPECT_EQ(ours, oracle(files));
}

// The solids of 3dsolids.dxf turned into version 400 files in the folder.
std::vector<std::string> facecheckDownConverted(const TempFolder& folder) {
  std::vector<std::string> files;
  for (const HctSatText& t : drawingTexts("dxf/3dsolids.dxf")) {
    const std::string in = folder.write(t.handle + "_700.sat", t.text);
    const std::string out = folder.path() + "/" + t.handle + "_400.sat";
    std::string ignored;
    EXPECT_TRUE(commandOutput("/usr/bin/python3 " + std::string(testDataDir()) + "/sat_downconvert.py 400 < '" +
                                  in + "' > '" + out + "'",
                              &ignored));
    files.push_back(out);
  }
  return files;
}

TEST(SatRealTextsTest, DownConvertedSolidsReadAsEzdxfReadsThem) {
  TempFolder folder;
  const std::vector<std::string> files = facecheckDownConverted(folder);
  ASSERT_EQ(files.size(), 5u);
  std::vector<int> stepped;
  const std::string ours = ourSummaries(files, &stepped);
  EXPECT_EQ(stepped, (std::vector<int>{29, 221, 180, 190, 160}));
  EXPECT_EQ(ours, oracle(files));
  // Their curves and surfaces (planes, cones, lines and arcs) agree with their vertices.
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    ParsedSat sat(readFile(file));
    recordsExpectConsistentGeometry(sat, 1e-6);
  }
}

// The curve and surface records of the drawings' solids and regions (planes and lines) agree
// with their vertices, and every face has its surface.
TEST(SatRealTextsTest, DrawingGeometryAgreesWithItsTopology) {
  for (const char* drawing : {"dwg/r2000-sample.dwg", "dwg/r13-example.dwg"}) {
    for (const HctSatText& t : drawingTexts(drawing)) {
      SCOPED_TRACE(std::string(drawing) + " " + t.handle);
      ParsedSat sat(t.text);
      const RecordsTypeNames names = recordsExpectConsistentGeometry(sat, 1e-6);
      EXPECT_EQ(names.surfaces.find('-'), std::string::npos) << names.surfaces;
    }
  }
}

}  // namespace

namespace {

// How far p lies from a plane, torus or quadric: the plane's and the torus's distance, or the
// quadric's equation value over its gradient's length (the distance to first order).
double facecheckDistance(const c_Surface& surface, const aPoint& p) {
  if (const auto* plane = dynamic_cast<const c_Plane*>(&surface)) return std::fabs(plane->signedDistance(p));
  if (const auto* torus = dynamic_cast<const c_Torus*>(&surface)) {
    const aVector d = p - torus->getCentre();
    const double axial = dot(d, torus->getAxis());
    const double radial = (d - axial * torus->getAxis()).length();
    return std::fabs(std::hypot(radial - torus->getMajorRadius(), axial) - torus->getMinorRadius());
  }
  const auto* quadric = dynamic_cast<const c_QuadricSurface*>(&surface);
  if (quadric == nullptr) return 1e300;
  QuadricCoefficients q;
  quadric->algebraicCoefficients(q);
  const double gx = 2 * q.xx * p.x + q.xy * p.y + q.xz * p.z + q.x;
  const double gy = 2 * q.yy * p.y + q.xy * p.x + q.yz * p.z + q.y;
  const double gz = 2 * q.zz * p.z + q.xz * p.x + q.yz * p.y + q.z;
  const double gradient = std::sqrt(gx * gx + gy * gy + gz * gz);
  return gradient > 0 ? std::fabs(q.valueAt(p)) / gradient : std::fabs(q.valueAt(p));
}

// The box of a model's vertices widened by its ellipses' full extent.
void facecheckBox(const ParsedSat& sat, aPoint& low, aPoint& high) {
  low = aPoint(1e300, 1e300, 1e300);
  high = aPoint(-1e300, -1e300, -1e300);
  const auto widen = [&](const aPoint& p, double r) {
    low = aPoint(std::min(low.x, p.x - r), std::min(low.y, p.y - r), std::min(low.z, p.z - r));
    high = aPoint(std::max(high.x, p.x + r), std::max(high.y, p.y + r), std::max(high.z, p.z + r));
  };
  for (const acis_Point* point : sat.all<acis_Point>()) widen(point->position, 0);
  for (const acis_Ellipse* e : sat.all<acis_Ellipse>()) widen(e->ellipse.getCentre(), e->ellipse.getMajorRadius());
}

}  // namespace

// Every vertex the renderer draws for a converted solid (edges, isolines, silhouettes) lies on
// the surface of one of its faces and inside its box; the cone's rulings run from its apex at
// the origin to its base circle of radius 0.25 in the plane x = -1, and so do its silhouettes.
TEST(SatRealTextsTest, ConvertedSolidsDrawOnTheirFaces) {
  TempFolder folder;
  int rulings = 0;
  for (const std::string& file : facecheckDownConverted(folder)) {
    SCOPED_TRACE(file);
    ParsedSat sat(readFile(file));
    ASSERT_EQ(sat.result, kSatParsed);
    aPoint low, high;
    facecheckBox(sat, low, high);
    const double size = (high - low).length(), tolerance = 1e-6 * size;
    std::vector<const c_Surface*> surfaces;
    bool cone = false;
    for (const acis_Face* face : sat.all<acis_Face>()) {
      if (face->surface && face->surface->glentSurface()) surfaces.push_back(face->surface->glentSurface());
      cone |= face->surface && face->surface->glentSurface() &&
              std::string(face->surface->glentSurface()->typeName()) == "c_Cone";
    }
    RenderRecordingDevice device;
    GL_Renderer renderer(sat.parser.firstBody(), GlRenderOptions{}, device);
    renderer.drawBody(0);
    releaseGlentPools();
    resetSolidTolerances();
    ASSERT_FALSE(device.primitives.empty());
    for (const RenderPrimitive& strip : device.primitives) {
      for (const RenderVertex& v : strip.vertices) {
        const aPoint p(v[0], v[1], v[2]);
        double nearest = 1e300;
        for (const c_Surface* surface : surfaces) nearest = std::min(nearest, facecheckDistance(*surface, p));
        EXPECT_LT(nearest, tolerance) << p.x << " " << p.y << " " << p.z;
        EXPECT_TRUE(p.x > low.x - tolerance && p.y > low.y - tolerance && p.z > low.z - tolerance &&
                    p.x < high.x + tolerance && p.y < high.y + tolerance && p.z < high.z + tolerance)
            << p.x << " " << p.y << " " << p.z;
      }
      if (!cone || strip.kind != kGlSegments) continue;
      for (size_t i = 0; i + 1 < strip.vertices.size(); i += 2) {
        const RenderVertex& a = strip.vertices[i];
        const RenderVertex& b = strip.vertices[i + 1];
        const bool aApex = std::hypot(a[0], std::hypot(a[1], a[2])) < 1e-6;
        const RenderVertex& base = aApex ? b : a;
        const RenderVertex& apex = aApex ? a : b;
        if (std::hypot(apex[0], std::hypot(apex[1], apex[2])) > 1e-6) continue;  // an edge of another face
        ++rulings;
        EXPECT_NEAR(base[0], -1, 1e-6);
        EXPECT_NEAR(std::hypot(base[1], base[2]), 0.25, 1e-6);
      }
    }
  }
  EXPECT_EQ(rulings, 6);  // four isolines and the two silhouettes for the view
}

namespace {

// A recording device that notes, for each strip, the face the renderer was drawing when the
// strip began (its edges, isolines and silhouettes).
class FaceTaggingDevice : public RenderRecordingDevice {
 public:
  void begin(int kind) override {
    RenderRecordingDevice::begin(kind);
    faces.push_back(renderer != nullptr ? renderer->currentFace() : nullptr);
  }

  const GL_Renderer* renderer = nullptr;
  std::vector<const acis_Face*> faces;
};

// The strips drawn for the one face of the model whose surface is a T, the surface, the
// model's box and its size; no surface when no face has one.
template <class T>
struct OneFaceStrips {
  const T* surface = nullptr;
  std::vector<RenderPrimitive> strips;
  aPoint low, high;
  double size = 0;
};

template <class T>
OneFaceStrips<T> stripsOfFaceOn(ParsedSat& sat) {
  OneFaceStrips<T> out;
  const acis_Face* face = nullptr;
  for (const acis_Face* f : sat.all<acis_Face>()) {
    const auto* surface = dynamic_cast<const T*>(f->glentSurface());
    if (surface == nullptr) continue;
    EXPECT_EQ(out.surface, nullptr) << "a second face on a " << surface->typeName();
    out.surface = surface;
    face = f;
  }
  if (face == nullptr) return out;
  facecheckBox(sat, out.low, out.high);
  out.size = (out.high - out.low).length();
  FaceTaggingDevice device;
  GL_Renderer renderer(sat.parser.firstBody(), GlRenderOptions{}, device);
  device.renderer = &renderer;
  renderer.drawBody(0);
  releaseGlentPools();
  resetSolidTolerances();
  for (size_t i = 0; i < device.primitives.size(); ++i) {
    if (device.faces[i] == face) out.strips.push_back(device.primitives[i]);
  }
  return out;
}

bool insideBox(const RenderVertex& v, const aPoint& low, const aPoint& high, double tolerance) {
  return v[0] > low.x - tolerance && v[1] > low.y - tolerance && v[2] > low.z - tolerance &&
         v[0] < high.x + tolerance && v[1] < high.y + tolerance && v[2] < high.z + tolerance;
}

aVector fromPoint(const RenderVertex& v, const aPoint& p) { return aPoint(v[0], v[1], v[2]) - p; }

// How far v lies from the cylinder's axis.
double axisDistance(const c_Cylinder& cylinder, const RenderVertex& v) {
  const aVector d = fromPoint(v, cylinder.getOrigin());
  return (d - dot(d, cylinder.getW()) * cylinder.getW()).length();
}

// How far v lies from the torus's tube (its distance from the tube's centre circle less the
// tube's radius).
double tubeDistance(const c_Torus& torus, const RenderVertex& v) {
  const aVector d = fromPoint(v, torus.getCentre());
  const double axial = dot(d, torus.getAxis());
  const double radial = (d - axial * torus.getAxis()).length();
  return std::fabs(std::hypot(radial - torus.getMajorRadius(), axial) - torus.getMinorRadius());
}

bool samePoint(const RenderVertex& v, const aPoint& p, double tolerance) {
  return fromPoint(v, p).length() < tolerance;
}

// Whether v is one of the model's vertices.
bool atModelVertex(const ParsedSat& sat, const RenderVertex& v, double tolerance) {
  const auto points = sat.all<acis_Point>();
  return std::any_of(points.begin(), points.end(),
                     [&](const acis_Point* point) { return samePoint(v, point->position, tolerance); });
}

// The centre of a closed strip of at least four vertices whose vertices (the last repeating
// the first) are all equally far from their mean; false for any other strip.
bool closedCircleCentre(const RenderPrimitive& strip, double tolerance, aPoint& centre) {
  const std::vector<RenderVertex>& v = strip.vertices;
  if (v.size() < 4 || fromPoint(v.front(), aPoint(v.back()[0], v.back()[1], v.back()[2])).length() > tolerance) {
    return false;
  }
  aVector sum(0, 0, 0);
  for (size_t i = 0; i + 1 < v.size(); ++i) sum = sum + fromPoint(v[i], aPoint(0, 0, 0));
  centre = aPoint(0, 0, 0) + sum / double(v.size() - 1);
  const double radius = fromPoint(v.front(), centre).length();
  return radius > tolerance && std::all_of(v.begin(), v.end(), [&](const RenderVertex& p) {
           return std::fabs(fromPoint(p, centre).length() - radius) < tolerance;
         });
}

}  // namespace

// Of the converted solids, the block's cylindrical hole and the bend's torus: every strip drawn
// for that face lies on its surface and inside the model's box; the hole shows a ruling along
// its axis between two of its edges' inner points, and the bend a whole circle that is none of
// its edges' circles.
TEST(SatRealTextsTest, HoleAndBendDrawTheirIsolinesOnTheirOwnSurfaces) {
  TempFolder folder;
  int holes = 0, bends = 0;
  for (const std::string& file : facecheckDownConverted(folder)) {
    SCOPED_TRACE(file);
    ParsedSat sat(readFile(file));
    ASSERT_EQ(sat.result, kSatParsed);
    const OneFaceStrips<c_Cylinder> hole = stripsOfFaceOn<c_Cylinder>(sat);
    if (hole.surface != nullptr) {
      ++holes;
      const double tolerance = 1e-6 * hole.size;
      int rulings = 0;
      for (const RenderPrimitive& strip : hole.strips) {
        for (const RenderVertex& v : strip.vertices) {
          EXPECT_NEAR(axisDistance(*hole.surface, v), hole.surface->getRadius(), tolerance);
          EXPECT_TRUE(insideBox(v, hole.low, hole.high, tolerance)) << v[0] << " " << v[1] << " " << v[2];
        }
        if (strip.kind != kGlSegments) continue;
        for (size_t i = 0; i + 1 < strip.vertices.size(); i += 2) {
          const RenderVertex &a = strip.vertices[i], &b = strip.vertices[i + 1];
          const aVector along = fromPoint(b, aPoint(a[0], a[1], a[2]));
          const bool axial = along.length() > tolerance && cross(along, hole.surface->getW()).length() < tolerance;
          rulings += axial && !atModelVertex(sat, a, tolerance) && !atModelVertex(sat, b, tolerance);
        }
      }
      EXPECT_GE(rulings, 1);
    }
    const OneFaceStrips<c_Torus> bend = stripsOfFaceOn<c_Torus>(sat);
    if (bend.surface != nullptr) {
      ++bends;
      const double tolerance = 1e-6 * bend.size;
      int circles = 0;
      for (const RenderPrimitive& strip : bend.strips) {
        for (const RenderVertex& v : strip.vertices) {
          EXPECT_LT(tubeDistance(*bend.surface, v), tolerance) << v[0] << " " << v[1] << " " << v[2];
          EXPECT_TRUE(insideBox(v, bend.low, bend.high, tolerance)) << v[0] << " " << v[1] << " " << v[2];
        }
        aPoint centre;
        if (!closedCircleCentre(strip, tolerance, centre)) continue;
        const auto edges = sat.all<acis_Ellipse>();
        circles += std::none_of(edges.begin(), edges.end(), [&](const acis_Ellipse* e) {
          return (e->ellipse.getCentre() - centre).length() < tolerance;
        });
      }
      EXPECT_GE(circles, 1);
    }
  }
  EXPECT_EQ(holes, 1);
  EXPECT_EQ(bends, 1);
}
