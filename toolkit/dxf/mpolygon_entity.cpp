// An MPOLYGON read as a HATCH and the POLYLINE records of its outline.
#include "toolkit/dxf/detail/mpolygon_entity.h"

#include <cstdint>

#include "toolkit/core/colour_palette.h"
#include "toolkit/dxf/detail/dxf_state.h"
#include "toolkit/dxf/group_reader.h"

namespace {

// The closed 2D POLYLINE of one loop's outline, its vertices and its SEQEND.
void appendOutline(const HctDxfLoopOutline& loop, double elevation, std::vector<HctDxfMeshRecord>* records) {
  HctDxfMeshRecord polyline{kHctEntPolyline, {}, {}};
  polyline.polyline.elevation = elevation;
  polyline.polyline.flags = 1;  // closed
  records->push_back(polyline);
  for (const HctPoint3d& v : loop.vertices) {
    HctDxfMeshRecord vertex{kHctEntVertex, {}, {}};
    vertex.vertex.position = {v.x, v.y, elevation};
    vertex.vertex.bulge = v.z;
    records->push_back(vertex);
  }
  records->push_back({kHctEntSeqEnd, {}, {}});
}

// The fill colour: its index, else the palette entry nearest its true colour, else by layer.
int16_t fillColour(const HctDxfMPolygonCollector& m) {
  if (m.fillColour == kHctColourByLayer && m.fillRgb >= 0)
    return hctNearestPaletteIndex(static_cast<uint32_t>(m.fillRgb));
  return m.fillColour == kHctColourByLayer ? m.fillColour : static_cast<int16_t>(m.fillColour & 0xFF);
}

}  // namespace

bool hctDxfMPolygonGroup(HctDxfState* state, HctEntityData* data, HctDxfClassCollector* c,
                         HctDxfMPolygonCollector* m) {
  const HctDxfGroup& g = state->reader.group;
  switch (g.code) {
    case 70: return false;  // the format code
    case 71: m->solid = hctDxfGroupInt16(g) == 1; return false;
    case 11: m->offset.x = hctDxfGroupReal(g); return false;
    case 21: m->offset.y = hctDxfGroupReal(g); return false;
    case 463: m->gradientColours = true; break;
    case 63:
      if (m->gradientColours) break;
      m->fillColour = hctDxfGroupInt16(g);
      return false;
    case 421:
      if (m->gradientColours) break;
      m->fillRgb = static_cast<uint32_t>(hctDxfGroupInt32(g)) & 0xFFFFFFu;
      return false;
    case 91: m->loopClaim = hctDxfGroupInt32(g); break;
    default: break;
  }
  return hctDxfClassGroup(state, HctDxfEntityClass::hatch, data, c);
}

bool hctDxfMPolygonSound(const HctDxfClassCollector& c, const HctDxfMPolygonCollector& m) {
  return c.pathCount == (m.loopClaim < 0 ? 0 : m.loopClaim);
}

void hctDxfMPolygonHatch(HctEntityHeader* header, HctEntityData* data, HctDxfClassCollector* c,
                         const HctDxfMPolygonCollector& m, std::vector<HctDxfMeshRecord>* outline) {
  HctHatchData& hatch = data->hatch;
  hatch.solidFill = m.solid ? 1 : 0;
  if (m.offset.x != 0.0 || m.offset.y != 0.0) hctDxfShiftPaths(c, m.offset);
  outline->clear();
  for (HctDxfLoopOutline& loop : c->outlines) {
    if (loop.curved || loop.vertices.empty()) continue;
    for (HctPoint3d& v : loop.vertices) {
      v.x += m.offset.x;
      v.y += m.offset.y;
    }
    appendOutline(loop, hatch.elevation.z, outline);
  }
  header->colour = fillColour(m);
}
