// The "MVIEW" extended data of older drawings' viewports become the viewports' own fields
// when the drawing is loaded: the real R12 samples against ezdxf's reading of the same
// groups, a text drawing with frozen layers, other applications' data and damaged blocks,
// an R12 DWG viewport, and memory shortage during the conversion.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/oracle/oracle_command.h"
#include "toolkit/core/blob.h"
#include "toolkit/core/drawing.h"
#include "toolkit/dump/dump_text.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/core/xdata_item.h"
#include "toolkit/codec/crc.h"
#include "toolkit/dwg/tests/file_test_support.h"
#include "toolkit/dxf/tests/both_readers.h"
#include "toolkit/core/tests/drawing_builder.h"

namespace {

using Items = std::vector<HctXdataItem>;

// A loaded viewport: its header fields that matter here, its data and its extended data.
struct Viewport {
  HctHandle handle;
  HctViewportData data;
  Items xdata;
  std::vector<HctHandle> frozen;
};


std::vector<HctHandle> handlesOf(HctBlob* blob, int32_t count) {
  std::vector<HctHandle> handles;
  HctStream* stream = blob != nullptr ? hctStreamOpenRead(blob) : nullptr;
  HctHandle h{};
  for (int32_t k = 0; stream != nullptr && k < count && hctStreamRead(stream, h.bytes, 8) == 1; ++k)
    handles.push_back(h);
  hctStreamFree(stream);
  return handles;
}

void addViewports(HctList* list, std::vector<Viewport>* out) {
  auto h = std::make_unique<HctEntityHeader>();
  auto d = std::make_unique<HctEntityData>();
  if (hctRewindEntities(list) != 1) return;
  while (hctNextEntity(list, h.get(), d.get()) == 1) {
    if (h->type != kHctEntViewport) continue;
    out->push_back({h->handle, d->viewport, xdataItems(h->xdata),
                    handlesOf(d->viewport.frozenLayers, d->viewport.frozenLayerCount)});
  }
}

// Viewports of the paper-space list, then of the model-space list, then of the blocks.
std::vector<Viewport> viewportsOf(HctDrawing* d) {
  std::vector<Viewport> out;
  addViewports(d->paperSpace, &out);
  addViewports(d->modelSpace, &out);
  auto block = std::make_unique<HctBlockRecord>();
  hctRewindBlocks(d);
  while (hctNextBlock(d, block.get()) == 1)
    if (block->entities != d->paperSpace && block->entities != d->modelSpace) addViewports(block->entities, &out);
  return out;
}

bool hasMview(const Items& items) {
  for (const HctXdataItem& i : items)
    if (i.code == 1000 && std::strcmp(i.value.text, "MVIEW") == 0) return true;
  return false;
}

// --- The R12 samples against ezdxf -----------------------------------------------------

// ezdxf maps an R12 viewport's "MVIEW" block onto its attributes while loading, but (in the
// version Debian ships) into a namespace that the loader then replaces; the mapping is
// therefore held back during the load and applied afterwards, to each viewport.
constexpr const char* kEzdxfViewports = R"(import sys
import ezdxf
from ezdxf.entities.viewport import Viewport
mapping = Viewport.load_xdata_into_dxf_namespace
Viewport.load_xdata_into_dxf_namespace = lambda self: None
doc = ezdxf.readfile(sys.argv[1])
for vp in doc.entitydb.values():
    if vp.dxftype() != "VIEWPORT" or vp.xdata is None or not vp.xdata.has_xlist("ACAD", "MVIEW"):
        continue
    mapping(vp)
    d = vp.dxf
    values = [*d.view_target_point, *d.view_direction_vector, d.view_twist_angle, d.view_height,
              d.view_center_point[0], d.view_center_point[1], d.perspective_lens_length,
              d.front_clip_plane_z_value, d.back_clip_plane_z_value, d.render_mode, d.circle_zoom, d.flags,
              d.ucs_icon, d.snap_angle, d.snap_base_point[0], d.snap_base_point[1], d.snap_spacing[0],
              d.snap_spacing[1], d.grid_spacing[0], d.grid_spacing[1]]
    print(d.handle, " ".join(repr(float(v)) for v in values), len(vp.frozen_layers))
)";

// Per viewport handle (hexadecimal text), the values ezdxf printed.
std::map<std::string, std::vector<double>> ezdxfViewports(const std::string& drawing) {
  TempFolder folder;
  const std::string script = folder.write("viewports.py", std::string(kEzdxfViewports));
  int status = 0;
  const std::string out = runCommand("/usr/bin/python3 '" + script + "' '" + drawing + "'", &status);
  EXPECT_EQ(status, 0) << out;
  std::map<std::string, std::vector<double>> result;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string handle, word;
    words >> handle;
    while (words >> word) {
      double value = 0.0;
      const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
      EXPECT_TRUE(error == std::errc() && end == word.data() + word.size()) << word;
      result[handle].push_back(value);
    }
  }
  return result;
}

// Our viewport in the order of the script's values.
std::vector<double> ourValues(const Viewport& v) {
  const HctViewportData& d = v.data;
  const int32_t s = d.statusFlags;
  return {d.viewTarget.x,     d.viewTarget.y,     d.viewTarget.z,    d.viewDirection.x, d.viewDirection.y,
          d.viewDirection.z,  d.twistAngle,       d.viewHeight,      d.viewCenter.x,    d.viewCenter.y,
          d.lensLength,       d.frontClip,        d.backClip,        double(s & 0x1F),  double(d.circleZoom),
          double(s & 0xF80),  double((s & 0x20 ? 1 : 0) | (s & 0x40 ? 2 : 0)), d.snapAngle,
          d.snapBase.x,       d.snapBase.y,       d.snapSpacing.x,   d.snapSpacing.y,   d.gridSpacing.x,
          d.gridSpacing.y,    double(v.frozen.size())};
}

using MviewXdata = BothReadersTest;

TEST_F(MviewXdata, R12SamplesMatchEzdxf) {
  if (!ezdxfAvailable()) FAIL() << "python3-ezdxf is not installed";
  for (const char* name : {"dxf/sample_AC1009_ascii.dxf", "dxf/sample_AC1009_binary.dxf"}) {
    SCOPED_TRACE(name);
    const std::string path = file_test::drawing(name);
    const auto expected = ezdxfViewports(path);
    ASSERT_EQ(expected.size(), 2u) << "the samples' two paper viewports";
    HctDrawing* d = hctOpenDrawing(path.c_str(), 1, 1);
    ASSERT_NE(d, nullptr) << hctGetLastError();
    int compared = 0;
    for (const Viewport& v : viewportsOf(d)) {
      const auto found = expected.find(hctDumpHandle(v.handle));
      if (found == expected.end()) continue;
      ++compared;
      const std::vector<double> ours = ourValues(v);
      ASSERT_EQ(ours.size(), found->second.size());
      for (size_t k = 0; k < ours.size(); ++k) EXPECT_DOUBLE_EQ(ours[k], found->second[k]) << "value " << k;
      EXPECT_TRUE(v.xdata.empty()) << "only the block was there";
      EXPECT_EQ(v.data.statusFlags & 0x8000, 0x8000) << "bits the block does not name are kept";
    }
    EXPECT_EQ(compared, 2);
    hctFreeDrawing(d);
  }
}

// --- A text drawing --------------------------------------------------------------------

// The settings one "MVIEW" block holds.
struct Mview {
  double target[3] = {0, 0, 0};
  double direction[3] = {0, 0, 1};
  double reals[7] = {0, 9, 6, 4.5, 50, 0, 0};  // twist, height, centre x, y, lens, front, back
  int viewMode = 0, circleZoom = 100;
  int onOff[6] = {0, 1, 0, 0, 0, 0};  // fast zoom, UCS icon, snap, grid, snap style, isopair
  double snap[7] = {0, 0, 0, 0.5, 0.5, 0.5, 0.5};  // angle, base x, y, snap x, y, grid x, y
  int hidePlot = 0;
  std::vector<std::string> frozen;
};

void group(std::string* text, int code, const std::string& value) {
  *text += std::to_string(code) + "\n" + value + "\n";
}
std::string real(double v) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}
void point(std::string* text, int code, const double (&p)[3]) {
  for (int k = 0; k < 3; ++k) group(text, code + 10 * k, real(p[k]));
}

// The block as the published layout writes it, "1001 ACAD" first.
std::string mviewGroups(const Mview& m) {
  std::string t;
  group(&t, 1001, "ACAD");
  group(&t, 1000, "MVIEW");
  group(&t, 1002, "{");
  group(&t, 1070, "16");
  point(&t, 1010, m.target);
  point(&t, 1010, m.direction);
  for (double r : m.reals) group(&t, 1040, real(r));
  group(&t, 1070, std::to_string(m.viewMode));
  group(&t, 1070, std::to_string(m.circleZoom));
  for (int v : m.onOff) group(&t, 1070, std::to_string(v));
  for (double r : m.snap) group(&t, 1040, real(r));
  group(&t, 1070, std::to_string(m.hidePlot));
  group(&t, 1002, "{");
  for (const std::string& layer : m.frozen) group(&t, 1003, layer);
  group(&t, 1002, "}");
  group(&t, 1002, "}");
  return t;
}

// A paper-space viewport (number n) followed by the given extended data.
std::string viewport(int n, const std::string& xdata, bool paper = true) {
  std::string t;
  group(&t, 0, "VIEWPORT");
  group(&t, 8, "0");
  if (paper) group(&t, 67, "1");
  point(&t, 10, {5.0 * n, 4.0, 0.0});
  group(&t, 40, "10");
  group(&t, 41, "8");
  group(&t, 68, "1");
  group(&t, 69, std::to_string(n));
  return t + xdata;
}

std::string table(const char* name, const std::vector<std::string>& records) {
  std::string t;
  group(&t, 0, "TABLE");
  group(&t, 2, name);
  group(&t, 70, std::to_string(records.size()));
  for (const std::string& r : records) {
    group(&t, 0, name);
    group(&t, 2, r);
    group(&t, 70, "0");
    if (std::strcmp(name, "LAYER") == 0) {
      group(&t, 62, "7");
      group(&t, 6, "CONTINUOUS");
    }
  }
  group(&t, 0, "ENDTAB");
  return t;
}

std::string r12Drawing(const std::string& blockEntities, const std::string& entities,
                       const std::vector<std::string>& layers = {"0", "A", "B"}) {
  std::string t;
  group(&t, 0, "SECTION");
  group(&t, 2, "HEADER");
  group(&t, 9, "$ACADVER");
  group(&t, 1, "AC1009");
  group(&t, 0, "ENDSEC");
  group(&t, 0, "SECTION");
  group(&t, 2, "TABLES");
  t += table("LAYER", layers);
  t += table("APPID", {"ACAD", "OTHER"});
  group(&t, 0, "ENDSEC");
  group(&t, 0, "SECTION");
  group(&t, 2, "BLOCKS");
  group(&t, 0, "BLOCK");
  group(&t, 8, "0");
  group(&t, 2, "VPBLOCK");
  group(&t, 70, "0");
  point(&t, 10, {0, 0, 0});
  t += blockEntities;
  group(&t, 0, "ENDBLK");
  group(&t, 8, "0");
  group(&t, 0, "ENDSEC");
  group(&t, 0, "SECTION");
  group(&t, 2, "ENTITIES");
  t += entities;
  group(&t, 0, "ENDSEC");
  group(&t, 0, "EOF");
  return t;
}

// Viewport 3 of the drawing below: every field set.
Mview fullMview() {
  Mview m;
  m.target[0] = 1, m.target[1] = 2, m.target[2] = 3;
  m.direction[0] = 1e-14, m.direction[1] = -0.5, m.direction[2] = 0.8;
  const double reals[7] = {0.25, 42, 7, 8, 35, 1.5, -2.5};
  std::copy(std::begin(reals), std::end(reals), m.reals);
  m.viewMode = 3;
  m.circleZoom = 500;
  const int onOff[6] = {1, 3, 1, 0, 1, 2};
  std::copy(std::begin(onOff), std::end(onOff), m.onOff);
  const double snap[7] = {0.1, 0.5, 0.75, 2, 3, 4, 5};
  std::copy(std::begin(snap), std::end(snap), m.snap);
  m.hidePlot = 1;
  m.frozen = {"A", "MISSING", "B"};
  return m;
}

std::string otherApplication(const char* text) {
  std::string t;
  group(&t, 1001, "OTHER");
  group(&t, 1000, text);
  return t;
}

// A damaged block: the view-mode word written as a real.
std::string damagedMview() {
  std::string t = mviewGroups(Mview{});
  const std::string word = "1070\n0\n1070\n100\n";
  const size_t at = t.find(word);
  return t.replace(at, word.size(), "1040\n0\n1070\n100\n");
}

// The extended-data texts of 1000 items and the application marker count, in order.
std::string describe(const Items& items, HctDrawing* d) {
  std::string text;
  for (const HctXdataItem& i : items) {
    if (i.code == 1001) {
      HctAppIdRecord app{};
      text += hctGetAppIdByHandle(d, i.value.handle, &app) == 1 ? std::string("[") + app.name + "]" : "[?]";
    } else if (i.code == 1000) {
      text += std::string(" ") + i.value.text;
    } else {
      text += " " + std::to_string(i.code);
    }
  }
  return text;
}

class MviewText : public BothReadersTest {
 protected:
  std::string write(const std::string& text) { return folder_.write("viewports.dxf", text); }

  // The drawing: sheet viewport 1 (plain block), viewport 2 with another application's
  // data only, viewport 3 with every field set and data around its block, viewport 4 with
  // a damaged block, and a viewport with a block inside block "VPBLOCK".
  std::string drawing() {
    const std::string entities =
        viewport(1, mviewGroups(Mview{})) + viewport(2, otherApplication("two")) +
        viewport(3, otherApplication("before") + mviewGroups(fullMview()) + "1000\nafter\n") +
        viewport(4, damagedMview());
    Mview inBlock;
    inBlock.reals[1] = 77;
    return write(r12Drawing(viewport(5, mviewGroups(inBlock), false), entities));
  }

  TempFolder folder_;
};

TEST_F(MviewText, BlocksBecomeFieldsAndLeaveTheExtendedData) {
  HctDrawing* d = hctOpenDrawing(drawing().c_str(), 1, 1);
  ASSERT_NE(d, nullptr) << hctGetLastError();
  HctHandle a{}, b{};
  ASSERT_EQ(hctFindLayerByName(d, "A", &a), 1);
  ASSERT_EQ(hctFindLayerByName(d, "B", &b), 1);
  const std::vector<Viewport> vps = viewportsOf(d);
  ASSERT_EQ(vps.size(), 5u);
  std::map<int, const Viewport*> byNumber;
  for (const Viewport& v : vps) byNumber[v.data.number] = &v;

  // The sheet: the defaults of the published layout, nothing left of the extended data.
  const Viewport& sheet = *byNumber.at(1);
  EXPECT_TRUE(sheet.xdata.empty());
  EXPECT_EQ(sheet.data.viewHeight, 9.0);
  EXPECT_EQ(sheet.data.statusFlags, 0x8020);
  EXPECT_EQ(sheet.data.frozenLayerCount, 0);

  // Another application's data only: left as it was, and the next viewport still converted.
  const Viewport& other = *byNumber.at(2);
  EXPECT_EQ(describe(other.xdata, d), "[OTHER] two");
  EXPECT_EQ(other.data.viewHeight, 1.0) << "a new viewport's height";

  const Viewport& full = *byNumber.at(3);
  const HctViewportData& v = full.data;
  EXPECT_EQ(describe(full.xdata, d), "[OTHER] before[ACAD] after") << "ACAD keeps its item after the block";
  EXPECT_EQ(v.viewTarget.x, 1.0);
  EXPECT_EQ(v.viewTarget.z, 3.0);
  EXPECT_EQ(v.viewDirection.x, 0.0) << "a component below 1e-13 becomes 0";
  EXPECT_EQ(v.viewDirection.y, -0.5);
  EXPECT_EQ(v.viewDirection.z, 0.8);
  EXPECT_EQ(v.twistAngle, 0.25);
  EXPECT_EQ(v.viewHeight, 42.0);
  EXPECT_EQ(v.viewCenter.x, 7.0);
  EXPECT_EQ(v.viewCenter.y, 8.0);
  EXPECT_EQ(v.lensLength, 35.0);
  EXPECT_EQ(v.frontClip, 1.5);
  EXPECT_EQ(v.backClip, -2.5);
  EXPECT_EQ(v.circleZoom, 500);
  // 0x8000 kept; view mode 3; fast zoom 0x80; UCS icon 3: 0x20 | 0x40; snap 0x100; no
  // grid; isometric 0x400; isopair 2: 0x2000; hidden-line plotting 0x800.
  EXPECT_EQ(v.statusFlags, 0x8000 | 0x3 | 0x80 | 0x20 | 0x40 | 0x100 | 0x400 | 0x2000 | 0x800);
  EXPECT_EQ(v.snapAngle, 0.1);
  EXPECT_EQ(v.snapBase.x, 0.5);
  EXPECT_EQ(v.snapBase.y, 0.75);
  EXPECT_EQ(v.snapSpacing.x, 2.0);
  EXPECT_EQ(v.snapSpacing.y, 3.0);
  EXPECT_EQ(v.gridSpacing.x, 4.0);
  EXPECT_EQ(v.gridSpacing.y, 5.0);
  EXPECT_EQ(full.frozen, (std::vector<HctHandle>{a, b})) << "the missing layer is dropped";
  EXPECT_EQ(v.frozenLayerCount, 2);

  // A damaged block: nothing taken, the extended data kept whole.
  const Viewport& damaged = *byNumber.at(4);
  EXPECT_TRUE(hasMview(damaged.xdata));
  EXPECT_EQ(damaged.data.viewHeight, 1.0);

  // Block entity lists are converted too.
  const Viewport& inBlock = *byNumber.at(5);
  EXPECT_TRUE(inBlock.xdata.empty());
  EXPECT_EQ(inBlock.data.viewHeight, 77.0);
  hctFreeDrawing(d);
}

// Frozen layers named by more than an item holds (300 bytes; 600 alike and one more) freeze
// their own layers.
TEST_F(MviewText, FrozenLayersOfLongNamesAreTheirOwn) {
  const std::string p(600, 'P');
  const std::string q(300, 'Q');
  Mview m;
  m.frozen = {p + "B", q};
  HctDrawing* d = hctOpenDrawing(write(r12Drawing("", viewport(1, mviewGroups(m)), {"0", p + "A", p + "B", q})).c_str(), 1, 1);
  ASSERT_NE(d, nullptr) << hctGetLastError();
  std::vector<HctHandle> layers;  // in the table's order: 0, A, B, Q
  HctLayerRecord layer;
  for (hctRewindLayers(d); hctNextLayer(d, &layer);) layers.push_back(layer.handle);
  ASSERT_EQ(layers.size(), 4u);
  const std::vector<Viewport> vps = viewportsOf(d);
  ASSERT_EQ(vps.size(), 1u);
  EXPECT_EQ(vps[0].frozen, (std::vector<HctHandle>{layers[2], layers[3]}));
  hctFreeDrawing(d);
}

TEST_F(MviewText, BlocksCutShortLeaveTheViewportAsItIs) {
  // The block's closing braces, or everything after a real, missing; the layout's last
  // items present but the frozen-layer list never closed.
  const std::string whole = mviewGroups(fullMview());
  const std::string cases[] = {
      whole.substr(0, whole.rfind("1002\n}\n")),
      whole.substr(0, whole.find("1040\n")),
      whole.substr(0, whole.find("1002\n}\n")),
  };
  for (const std::string& xdata : cases) {
    const std::string path = write(r12Drawing("", viewport(1, xdata)));
    HctDrawing* d = hctOpenDrawing(path.c_str(), 1, 1);
    ASSERT_NE(d, nullptr) << hctGetLastError();
    const std::vector<Viewport> vps = viewportsOf(d);
    ASSERT_EQ(vps.size(), 1u);
    EXPECT_TRUE(hasMview(vps[0].xdata));
    EXPECT_EQ(vps[0].data.viewHeight, 1.0);
    EXPECT_EQ(vps[0].data.frozenLayerCount, 0);
    hctFreeDrawing(d);
  }
}

TEST_F(MviewText, MemoryShortageLeavesEveryViewportWhole) {
  // Whatever allocation fails, an opened drawing holds each viewport either converted
  // (no block left, its height set) or untouched (block and a new viewport's height);
  // some of the refused allocations fall into the conversion itself.
  const std::string path = drawing();
  int partlyConverted = 0;
  for (int32_t n = 0; n < 6000; n += 3) {
    hctSysFailAllocationAfter(n);
    HctDrawing* d = hctOpenDrawing(path.c_str(), 1, 1);
    hctSysFailAllocationAfter(-1);
    if (d == nullptr) continue;
    bool allConverted = true;
    for (const Viewport& v : viewportsOf(d)) {
      if (v.data.number == 2 || v.data.number == 4) continue;
      const bool converted = !hasMview(v.xdata);
      allConverted = allConverted && converted;
      EXPECT_EQ(v.data.viewHeight != 1.0, converted) << n;
      if (v.data.number == 3) {
        EXPECT_EQ(v.data.frozenLayerCount, converted ? 2 : 0) << n;
      }
    }
    if (!allConverted) ++partlyConverted;
    hctFreeDrawing(d);
  }
  EXPECT_GT(partlyConverted, 0);
}

// An "AC1014" text drawing: viewports 2 and 3 carry extension dictionaries whose
// round-trip record has a "NEWVIEWCONTROL" section with 280 = the given value.
std::string r14Drawing() {
  auto roundTrip = [](const char* viewportHandle, const char* dictionary, const char* record, const char* value) {
    std::string entity, objects;
    group(&entity, 0, "VIEWPORT");
    group(&entity, 5, viewportHandle);
    group(&entity, 102, "{ACAD_XDICTIONARY");
    group(&entity, 360, dictionary);
    group(&entity, 102, "}");
    group(&objects, 0, "DICTIONARY");
    group(&objects, 5, dictionary);
    group(&objects, 330, viewportHandle);
    group(&objects, 3, "ACAD_XREC_ROUNDTRIP");
    group(&objects, 350, record);
    group(&objects, 0, "XRECORD");
    group(&objects, 5, record);
    group(&objects, 330, dictionary);
    group(&objects, 102, "NEWVIEWCONTROL");
    group(&objects, 280, value);
    return std::make_pair(entity, objects);
  };
  const auto off = roundTrip("500", "600", "601", "1");
  const auto on = roundTrip("501", "602", "603", "4");
  // The VIEWPORT line of each entity is replaced by one with its handle and dictionary.
  auto withHead = [](const std::string& head, std::string vp) { return head + vp.substr(vp.find("8\n0\n")); };
  const std::string plain = mviewGroups(Mview{});
  const std::string entities = viewport(1, plain) + withHead(off.first, viewport(2, plain)) +
                               withHead(on.first, viewport(3, plain));
  std::string t = r12Drawing("", entities);
  t.replace(t.find("AC1009"), 6, "AC1014\n9\n$HANDSEED\n5\n1000");
  std::string objects;
  group(&objects, 0, "SECTION");
  group(&objects, 2, "OBJECTS");
  group(&objects, 0, "DICTIONARY");
  group(&objects, 5, "700");
  objects += off.second + on.second;
  group(&objects, 0, "ENDSEC");
  t.insert(t.rfind("0\nEOF\n"), objects);
  return t;
}

TEST_F(MviewText, RoundTripRecordSwitchesTheViewportOff) {
  HctDrawing* d = hctOpenDrawing(write(r14Drawing()).c_str(), 1, 1);
  ASSERT_NE(d, nullptr) << hctGetLastError();
  std::map<int, int32_t> status;
  for (const Viewport& v : viewportsOf(d)) {
    EXPECT_TRUE(v.xdata.empty());
    status[v.data.number] = v.data.statusFlags;
  }
  ASSERT_EQ(status.size(), 3u);
  EXPECT_EQ(status[1], 0x8020) << "no extension dictionary";
  EXPECT_EQ(status[2], 0x8020 | 0x20000) << "280 with its low bit set";
  EXPECT_EQ(status[3], 0x8020) << "280 = 4 (inactive) leaves it on";
  hctFreeDrawing(d);
}

// --- An R12 DWG viewport ------------------------------------------------------------------

// The block in the older DWG layout's groups: code - 1000, then the value (texts with a
// length byte, applications and layers by table index, braces 0 / 1).
struct DwgGroups {
  std::vector<uint8_t> bytes;
  void code(int c) { bytes.push_back(static_cast<uint8_t>(c - 1000)); }
  void word(int c, int v) {
    code(c);
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  void text(const char* t) {
    code(1000);
    bytes.push_back(static_cast<uint8_t>(std::strlen(t)));
    bytes.insert(bytes.end(), t, t + std::strlen(t));
  }
  void brace(bool open) {
    code(1002);
    bytes.push_back(open ? 0 : 1);
  }
  void reals(int c, std::initializer_list<double> values) {
    code(c);
    for (double v : values) {
      uint8_t raw[8];
      std::memcpy(raw, &v, 8);
      bytes.insert(bytes.end(), raw, raw + 8);
    }
  }
};

std::vector<uint8_t> dwgMview() {
  DwgGroups g;
  g.word(1001, 0);  // application 0: "ACAD"
  g.text("MVIEW");
  g.brace(true);
  g.word(1070, 16);
  g.reals(1010, {1, 2, 3});
  g.reals(1010, {1e-14, -0.5, 0.8});
  for (double r : {0.25, 42.0, 7.0, 8.0, 35.0, 1.5, -2.5}) g.reals(1040, {r});
  for (int w : {3, 500, 1, 3, 1, 0, 1, 2}) g.word(1070, w);
  for (double r : {0.1, 0.5, 0.75, 2.0, 3.0, 4.0, 5.0}) g.reals(1040, {r});
  g.word(1070, 1);
  g.brace(true);
  g.word(1003, 1);   // "DEFPOINTS"
  g.word(1003, 40);  // no such layer
  g.brace(false);
  g.brace(false);
  return g.bytes;
}

// r11-entities-2d.dwg with the eight records from its first LINE (at 1777, 430 bytes up to
// 2207) made into one paper-space VIEWPORT record carrying the block; the header block is
// sealed again.
std::vector<uint8_t> dwgWithViewport() {
  std::vector<uint8_t> bytes = file_test::readAll(file_test::drawing("dwg/r11-entities-2d.dwg"));
  constexpr size_t kAt = 1777, kLength = 430;
  const std::vector<uint8_t> xdata = dwgMview();
  std::vector<uint8_t> record{kHctEntViewport, 0x40, 0, 0, 0, 0, 0, 0, 0x06};  // extra: xdata, paper space
  record.push_back(static_cast<uint8_t>(xdata.size()));
  record.push_back(static_cast<uint8_t>(xdata.size() >> 8));
  record.insert(record.end(), xdata.begin(), xdata.end());
  record.insert(record.end(), {1, 0});  // paper-space word
  for (double v : {3.0, 4.0, 0.0, 10.0, 5.0}) {
    uint8_t raw[8];
    std::memcpy(raw, &v, 8);
    record.insert(record.end(), raw, raw + 8);
  }
  record.insert(record.end(), {2, 0});  // viewport number
  EXPECT_LE(record.size(), kLength);
  record.resize(kLength, 0);
  file_test::putU16(record, 2, kLength);
  std::copy(record.begin(), record.end(), bytes.begin() + kAt);
  const uint16_t headerEnd = file_test::u16At(bytes, 20);
  file_test::putU16(bytes, headerEnd - 18,
                    static_cast<uint16_t>(hctCrc16(0, bytes.data(), headerEnd - 18) ^ 0x6718));
  return bytes;
}

TEST_F(MviewXdata, R12DwgViewportTakesItsBlock) {
  TempFolder folder;
  const std::string path = folder.write("viewport.dwg", dwgWithViewport());
  HctDrawing* d = hctOpenDrawing(path.c_str(), 1, 1);
  ASSERT_NE(d, nullptr) << hctGetLastError();
  EXPECT_EQ(d->deferredCount, 0) << "the reader resolves its references itself";
  HctHandle defpoints{};
  ASSERT_EQ(hctFindLayerByName(d, "DEFPOINTS", &defpoints), 1);
  const std::vector<Viewport> vps = viewportsOf(d);
  ASSERT_EQ(vps.size(), 1u);
  const Viewport& vp = vps[0];
  EXPECT_TRUE(vp.xdata.empty());
  EXPECT_EQ(vp.data.width, 10.0);
  EXPECT_EQ(vp.data.number, 2);
  EXPECT_EQ(vp.data.viewTarget.y, 2.0);
  EXPECT_EQ(vp.data.viewDirection.x, 0.0);
  EXPECT_EQ(vp.data.viewDirection.z, 0.8);
  EXPECT_EQ(vp.data.twistAngle, 0.25);
  EXPECT_EQ(vp.data.viewHeight, 42.0);
  EXPECT_EQ(vp.data.viewCenter.y, 8.0);
  EXPECT_EQ(vp.data.backClip, -2.5);
  EXPECT_EQ(vp.data.circleZoom, 500);
  EXPECT_EQ(vp.data.statusFlags, 0x8000 | 0x3 | 0x80 | 0x20 | 0x40 | 0x100 | 0x400 | 0x2000 | 0x800);
  EXPECT_EQ(vp.data.gridSpacing.y, 5.0);
  EXPECT_EQ(vp.frozen, std::vector<HctHandle>{defpoints});
  hctFreeDrawing(d);
}

}  // namespace
