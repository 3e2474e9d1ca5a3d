// The explode at open against ezdxf's reading of the same proxy graphics: the sample
// drawing's multileaders, tables and meshes give the same segments, circles and texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/session/drawing_session.h"
#include "tests/support/test_paths.h"

namespace {

struct Item {
  char kind;                // 'S' segment, 'C' circle, 'T' text
  std::vector<double> v;    // S: two points; C: centre, radius; T: point, height
  std::string text;
};

std::vector<Item> ezdxfItems(const std::string& drawing) {
  const std::string command = std::string("/usr/bin/python3 '") + testDataDir() + "/proxy_oracle.py' '" +
                              drawing + "'";
  std::vector<Item> items;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return items;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream in(line);
    Item item{};
    in >> item.kind;
    const int values = item.kind == 'S' ? 6 : 4;
    item.v.resize(values);
    for (double& x : item.v) in >> x;
    if (item.kind == 'T') {
      std::getline(in >> std::ws, item.text);
      while (!item.text.empty() && (item.text.back() == '\n' || item.text.back() == '\r')) item.text.pop_back();
    }
    items.push_back(item);
  }
  pclose(pipe);
  return items;
}

// The segments (of lines, 3D polylines and SOLIDs), circles and texts of the explode's blocks.
std::vector<Item> explodedItems(HctDrawing* drawing) {
  std::vector<Item> items;
  std::vector<HctList*> lists;
  auto block = std::make_unique<HctBlockRecord>();
  hctRewindBlocks(drawing);
  while (hctNextBlock(drawing, block.get())) {
    if (std::string(block->name).rfind("PROXY_", 0) == 0) lists.push_back(block->entities);
  }
  HctEntityHeader h;
  auto d = std::make_unique<HctEntityData>();
  for (HctList* list : lists) {
    std::vector<HctPoint3d> polyline;
    bool closed = false, inPolyline = false;
    hctRewindEntities(list);
    while (hctNextEntity(list, &h, d.get())) {
      if (h.type == kHctEntLine && !(d->line.start.x == d->line.end.x && d->line.start.y == d->line.end.y &&
                                     d->line.start.z == d->line.end.z)) {
        const HctLineData& l = d->line;
        items.push_back({'S', {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z}, ""});
      } else if (h.type == kHctEntPolyline) {
        inPolyline = (d->polyline.flags & kHctPolyline3d) != 0;
        closed = (d->polyline.flags & 1) != 0;
        polyline.clear();
      } else if (h.type == kHctEntVertex && inPolyline) {
        polyline.push_back(d->vertex.position);
      } else if (h.type == kHctEntSeqEnd && inPolyline) {
        if (closed && polyline.size() > 2) polyline.push_back(polyline.front());
        for (size_t i = 1; i < polyline.size(); ++i) {
          const HctPoint3d &a = polyline[i - 1], &b = polyline[i];
          if (a.x == b.x && a.y == b.y && a.z == b.z) continue;  // ezdxf makes it a POINT
          items.push_back({'S', {a.x, a.y, a.z, b.x, b.y, b.z}, ""});
        }
        inPolyline = false;
      } else if (h.type == kHctEntSolid) {
        // A filled polygon, its ring 1, 2, 4, 3 (a triangle repeats its third corner), as
        // ezdxf's solid hatch of it: both in the polygon's object system.
        const HctPoint3d* c = d->trace.corners;
        const HctPoint3d ring[5] = {c[0], c[1], c[3], c[2], c[0]};
        for (size_t i = 1; i < 5; ++i) {
          const HctPoint3d &a = ring[i - 1], &b = ring[i];
          if (a.x == b.x && a.y == b.y && a.z == b.z) continue;
          items.push_back({'S', {a.x, a.y, a.z, b.x, b.y, b.z}, ""});
        }
      } else if (h.type == kHctEntCircle) {
        items.push_back({'C', {d->circle.center.x, d->circle.center.y, d->circle.center.z, d->circle.radius}, ""});
      } else if (h.type == kHctEntText) {
        const HctTextData& t = d->text;
        items.push_back({'T', {t.insertion.x, t.insertion.y, t.insertion.z, t.height}, t.text});
      }
    }
  }
  return items;
}

// Where the sample's second table stands (its graphics' first transform).
constexpr double kSecondTable[2] = {18.390581882811603, -140.70432957829854};

bool near(const std::vector<double>& a, const std::vector<double>& b, double tolerance) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::fabs(a[i] - b[i]) > tolerance) return false;
  }
  return true;
}

bool same(const Item& a, const Item& b, double tolerance) {
  if (a.kind != b.kind || a.text != b.text) return false;
  if (near(a.v, b.v, tolerance)) return true;
  if (a.kind != 'S') return false;
  const std::vector<double> reversed = {b.v[3], b.v[4], b.v[5], b.v[0], b.v[1], b.v[2]};
  return near(a.v, reversed, tolerance);
}

TEST(ProxyOracle, ExplodedGraphicsMatchEzdxf) {
  const std::string path = std::string(testDrawingsDir()) + "/dxf/sample_AC1015_ascii.dxf";
  const std::vector<Item> expected = ezdxfItems(path);
  ASSERT_GT(expected.size(), 400u) << "ezdxf gave too little";
  HctStartFailure failure;
  ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
  {
    HctSession session;
    std::string reason;
    ASSERT_TRUE(session.Open(path, reason)) << reason;
    std::vector<Item> ours = explodedItems(session.drawing());
    double extent = 0;
    for (const Item& item : expected) {
      for (double x : item.v) extent = std::max(extent, std::fabs(x));
    }
    const double tolerance = 1e-9 * extent;
    std::vector<bool> used(ours.size(), false);
    int missing = 0;
    for (const Item& e : expected) {
      bool found = false;
      for (size_t i = 0; i < ours.size() && !found; ++i) {
        if (!used[i] && same(e, ours[i], tolerance)) used[i] = found = true;
      }
      // The second table pushes transforms while its placement is in force; ezdxf replaces
      // the placement at each push, the explode nests them: those items differ by exactly
      // the table's placement.
      Item placed = e;
      for (size_t k = 0; k + 1 < placed.v.size() && k < (e.kind == 'S' ? 6u : 3u); k += 3) {
        placed.v[k] += kSecondTable[0];
        placed.v[k + 1] += kSecondTable[1];
      }
      for (size_t i = 0; i < ours.size() && !found; ++i) {
        if (!used[i] && same(placed, ours[i], tolerance)) used[i] = found = true;
      }
      if (!found && ++missing <= 5) ADD_FAILURE() << "ours lacks " << e.kind << " " << e.v[0] << " " << e.v[1] << " " << e.text;
    }
    EXPECT_EQ(missing, 0);
    int extra = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
      if (!used[i] && ++extra <= 5) ADD_FAILURE() << "ezdxf lacks " << ours[i].kind << " " << ours[i].v[0] << " " << ours[i].v[1] << " " << ours[i].text;
    }
    EXPECT_EQ(extra, 0);
  }
  HctSession::Stop();
}

}  // namespace
