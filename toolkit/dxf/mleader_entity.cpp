// A MULTILEADER read as the plain entities that draw it: its groups collected section by
// section, then laid out as the records of its leader lines, dog-legs, arrowheads and content.
#include "toolkit/dxf/detail/mleader_entity.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "toolkit/core/colour_palette.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/names.h"
#include "toolkit/dxf/detail/mleader_spline.h"

namespace {

// More roots, lines, vertices and arrowhead entries together than this mark the multileader as
// damaged: a record is kept for each while the multileader is handed out, as for each of the
// labels, which have a bound of their own (kHctDxfMLeaderLabelsKept).
constexpr size_t kMaxMLeaderItems = 4096;
// A dog-leg shorter than this is not drawn; an arrowhead size within this of 0 draws none.
constexpr double kShortestDogleg = 1e-8;
constexpr double kSmallestArrowhead = 1e-10;
// Override bits: the entity's own value of the property wins over its style's.
constexpr int32_t kLeaderColourBit = 1 << 1;
constexpr int32_t kBlockColourBit = 1 << 20;
constexpr int32_t kBlockScaleBit = 1 << 21;
constexpr int32_t kBlockRotationBit = 1 << 22;
constexpr int32_t kTextColourBit = 1 << 15;
// Entity colour values: the method in the high byte, an index in the low byte.
constexpr int32_t kColourByLayer = 0xC0;
constexpr int32_t kColourNone = 0xC8;
// Leader line types and the vertical attachment of a root.
constexpr int16_t kInvisibleLeader = 0;
constexpr int16_t kSplineLeader = 2;
constexpr int16_t kVerticalAttachment = 1;
// Points nearer than this are one on a spline leader; unit directions nearer than this are one.
constexpr double kSamePoint = 1e-10;
constexpr double kSameDirection = 1e-10;
// The content types.
constexpr int16_t kBlockContent = 1;
constexpr int16_t kTextContent = 2;
// POLYLINE flag: the linetype runs on over the vertices.
constexpr int16_t kContinuousLinetype = 0x80;

using Collector = HctDxfMLeaderCollector;
using Place = Collector::Place;

HctPoint3d plus(const HctPoint3d& a, const HctPoint3d& b, double k) {
  return {a.x + k * b.x, a.y + k * b.y, a.z + k * b.z};
}
HctPoint3d minus(const HctPoint3d& a, const HctPoint3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const HctPoint3d& a, const HctPoint3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(const HctPoint3d& a) { return std::sqrt(dot(a, a)); }
bool isZero(const HctPoint3d& a) { return length(a) <= 1e-12; }
HctPoint3d unit(const HctPoint3d& a) {
  const double l = length(a);
  return l > 0.0 ? HctPoint3d{a.x / l, a.y / l, a.z / l} : a;
}

// --- Collecting groups --------------------------------------------------------------------

// Begins the point of a base code (10 to 16, 110 to 112); its 20s and 30s complete it.
void beginPoint(const HctDxfGroup& group, HctPoint3d* point, Collector* m) {
  *point = {hctDxfGroupReal(group), 0.0, 0.0};
  m->point = point;
  m->pointCode = group.code;
}

// A y or z coordinate of the point begun last; false for a code that is none.
bool completePoint(const HctDxfGroup& group, Collector* m) {
  if (m->point == nullptr) return false;
  if (group.code == m->pointCode + 10) m->point->y = hctDxfGroupReal(group);
  else if (group.code == m->pointCode + 20) m->point->z = hctDxfGroupReal(group);
  else return false;
  return true;
}

bool isText(const HctDxfGroup& group, const char* text) { return std::strcmp(group.text, text) == 0; }

// Counts one more item; false, the multileader damaged, past the items kept.
bool addItem(Collector* m) {
  if (++m->itemCount <= kMaxMLeaderItems) return true;
  m->damaged = true;
  return false;
}

// Opens a new root, or a new line of the current root.
void openRoot(Collector* m) {
  if (addItem(m)) m->roots.emplace_back();
  m->place = Place::root;
}

void openLine(Collector* m) {
  if (addItem(m)) m->roots.back().lines.emplace_back();
  m->place = Place::line;
}

// The groups of the text content inside the context.
bool textGroup(const HctDxfGroup& g, Collector* m) {
  HctDxfMLeaderText& t = m->text;
  switch (g.code) {
    case 304: t.contents = g.text; return true;
    case 11: beginPoint(g, &t.normal, m); return true;
    case 12: beginPoint(g, &t.location, m); return true;
    case 13: beginPoint(g, &t.direction, m); return true;
    case 340: t.style = g.handle; return true;
    case 43: t.boundaryWidth = hctDxfGroupReal(g); return true;
    case 45: t.lineSpacingFactor = hctDxfGroupReal(g); return true;
    case 170: t.lineSpacingStyle = hctDxfGroupInt16(g); return true;
    case 90: t.colour = hctDxfGroupInt32(g); return true;
    case 171: t.alignment = hctDxfGroupInt16(g); return true;
    case 172: t.flowDirection = hctDxfGroupInt16(g); return true;
    default: return false;
  }
}

// The groups of the block content inside the context.
bool blockGroup(const HctDxfGroup& g, Collector* m) {
  HctDxfMLeaderBlock& b = m->block;
  switch (g.code) {
    case 341: b.block = g.handle; return true;
    case 14: beginPoint(g, &b.normal, m); return true;
    case 15: beginPoint(g, &b.location, m); return true;
    case 16: beginPoint(g, &b.scale, m); return true;
    case 46: b.rotation = hctDxfGroupReal(g); return true;
    case 93: b.colour = hctDxfGroupInt32(g); return true;
    default: return false;
  }
}

// A group of the context's own part (before its first root).
void contextGroup(const HctDxfGroup& g, Collector* m) {
  switch (g.code) {
    case 41: m->textHeight = hctDxfGroupReal(g); return;
    case 140: m->arrowheadSize = hctDxfGroupReal(g); return;
    case 145: m->landingGap = hctDxfGroupReal(g); return;
    case 174: m->textLeftAttachment = hctDxfGroupInt16(g); return;
    case 175: m->textRightAttachment = hctDxfGroupInt16(g); return;
    case 290:
      m->hasText = hctDxfGroupInt16(g) != 0;
      m->text.leftAttachment = m->textLeftAttachment;
      m->text.rightAttachment = m->textRightAttachment;
      return;
    case 296: m->hasBlock = hctDxfGroupInt16(g) != 0; return;
    case 10: beginPoint(g, &m->unused, m); return;  // the content's base point
    case 110: beginPoint(g, &m->unused, m); return;  // the plane's origin
    case 111: beginPoint(g, &m->planeXDirection, m); return;
    case 112: beginPoint(g, &m->planeYDirection, m); return;
    default: break;
  }
  if (!textGroup(g, m)) blockGroup(g, m);
}

// A group of a root (outside its lines) or of a line.
void rootGroup(const HctDxfGroup& g, Collector* m) {
  HctDxfMLeaderRoot& root = m->roots.back();
  switch (g.code) {
    case 10: beginPoint(g, &root.connection, m); break;
    case 11: beginPoint(g, &root.doglegDirection, m); break;
    case 12:
    case 13: beginPoint(g, &m->unused, m); break;  // break points
    case 40: root.doglegLength = hctDxfGroupReal(g); break;
    case 271: root.attachmentDirection = hctDxfGroupInt16(g); break;
    default: break;
  }
}

void lineGroup(const HctDxfGroup& g, Collector* m) {
  HctDxfMLeaderLine& line = m->roots.back().lines.back();
  if (g.code == 10) {
    if (!addItem(m)) return;
    line.vertices.emplace_back();
    beginPoint(g, &line.vertices.back(), m);
  } else if (g.code == 11 || g.code == 12) {
    beginPoint(g, &m->unused, m);  // break points
  } else if (g.code == 91) {
    line.lineIndex = hctDxfGroupInt32(g);
  }
}

// A group of the entity's own values (outside its context).
void entityGroup(const HctDxfGroup& g, Collector* m) {
  switch (g.code) {
    case 340: m->style = g.handle; break;
    case 90: m->overrideFlags = hctDxfGroupInt32(g); break;
    case 341: m->leaderLinetype = g.handle; break;
    case 170: m->leaderLineType = hctDxfGroupInt16(g); break;
    case 91: m->leaderColour = hctDxfGroupInt32(g); break;
    case 171: m->leaderLineWeight = hctDxfGroupInt16(g); break;
    case 291: m->enableDogleg = hctDxfGroupInt16(g) != 0; break;
    case 342: m->arrowheadBlock = g.handle; break;
    case 172: m->contentType = hctDxfGroupInt16(g); break;
    case 92: m->textColour = hctDxfGroupInt32(g); break;
    case 292: m->frameText = hctDxfGroupInt16(g) != 0; break;
    case 93: m->blockColour = hctDxfGroupInt32(g); break;
    case 10: beginPoint(g, &m->blockScale, m); break;
    case 43: m->blockRotation = hctDxfGroupReal(g); break;
    case 94:
      if (addItem(m)) m->arrowheads.push_back({hctDxfGroupInt16(g) != 0, {}});
      break;
    case 345:
      if (!m->arrowheads.empty()) m->arrowheads.back().block = g.handle;  // none before a 94: passed over
      break;
    case 330:
      if (m->labels.size() < kHctDxfMLeaderLabelsKept) m->labels.push_back({g.handle, ""});
      else ++m->labelsLeftOut;
      break;
    case 302:  // the text of the label last opened: none before a 330, nor of one left out
      if (!m->labels.empty() && m->labelsLeftOut == 0) m->labels.back().text = g.text;
      break;
    default: break;
  }
}

// The section groups: opening and closing the context, its roots and their lines. False for a
// group that is none of them. One out of its place marks the multileader damaged.
bool sectionGroup(const HctDxfGroup& g, Collector* m) {
  const Place place = m->place;
  if (g.code == 300 && isText(g, "CONTEXT_DATA{")) {
    if (place != Place::entity) m->damaged = true;
    m->place = Place::context;
  } else if (place == Place::entity || place == Place::ended) {
    return false;
  } else if (g.code == 302 && isText(g, "LEADER{")) {
    if (place == Place::line) m->damaged = true;
    openRoot(m);
  } else if (g.code == 304 && isText(g, "LEADER_LINE{") && place != Place::context) {
    if (place == Place::line || place == Place::afterRoot) m->damaged = true;
    else openLine(m);
  } else if (g.code == 305 && isText(g, "}")) {
    if (place != Place::line) m->damaged = true;
    m->place = Place::afterLine;
  } else if (g.code == 303 && isText(g, "}")) {
    if (place != Place::root && place != Place::afterLine) m->damaged = true;
    m->place = Place::afterRoot;
  } else if (g.code == 301 && isText(g, "}")) {
    if (place != Place::context && place != Place::afterRoot) m->damaged = true;
    m->place = Place::ended;
  } else {
    return false;
  }
  m->point = nullptr;
  return true;
}

}  // namespace

void hctDxfMLeaderGroup(const HctDxfGroup& group, HctDxfMLeaderCollector* mleader) {
  if (mleader->damaged || sectionGroup(group, mleader) || completePoint(group, mleader)) return;
  mleader->point = nullptr;
  switch (mleader->place) {
    case Place::entity:
    case Place::ended: entityGroup(group, mleader); break;
    case Place::context: contextGroup(group, mleader); break;
    case Place::root:
    case Place::afterLine: rootGroup(group, mleader); break;
    case Place::line: lineGroup(group, mleader); break;
    case Place::afterRoot: break;  // the text's top and bottom attachments
  }
}

// --- Laying out ----------------------------------------------------------------------------

namespace {

// The colour index an entity colour value draws in: by layer, an index, a true colour's
// nearest entry; by block (and by pen or none) the multileader's own; a value of no colour
// method by layer.
int16_t colourOf(int32_t value, int16_t own) {
  const int32_t method = (value >> 24) & 0xFF;
  if (method < kColourByLayer || method > kColourNone) return kHctColourByLayer;
  const int16_t index = hctColourOfWord(static_cast<uint32_t>(value));
  return index <= 0 || index > kHctColourByLayer ? own : index;
}

// The leader lines' colour: the entity's when it overrides its style's, else its style's,
// which gives the multileader's own for by layer and by block.
int16_t leaderColourOf(const Collector& m, int16_t own) {
  const int32_t method = (m.leaderColour >> 24) & 0xFF;
  if ((m.overrideFlags & kLeaderColourBit) == 0 && method == kColourByLayer) return own;
  return colourOf(m.leaderColour, own);
}

// Lays the records out in the plane of normal, by the multileader's own colour and weight.
struct Layout {
  const Collector& m;
  const HctDxfBlockNameOf& blockName;
  HctPoint3d normal;
  HctMatrix ocs;  // object coordinates of the plane's normal to world
  int16_t colour;
  int16_t lineWeight;
  int16_t leaderLineWeight;  // the leader lines' and the text frame's or underline's
  std::string linetype;
  std::vector<HctDxfMLeaderRecord>* out;
  std::vector<HctDxfPartLeftOut> lost;  // the parts the multileader holds that could not be made

  void lose(HctDxfPartLeftOut part) {
    if (std::find(lost.begin(), lost.end(), part) == lost.end()) lost.push_back(part);
  }

  HctPoint3d toOcs(const HctPoint3d& p) const {
    return {p.x * ocs.m[0][0] + p.y * ocs.m[0][1] + p.z * ocs.m[0][2],
            p.x * ocs.m[1][0] + p.y * ocs.m[1][1] + p.z * ocs.m[1][2],
            p.x * ocs.m[2][0] + p.y * ocs.m[2][1] + p.z * ocs.m[2][2]};
  }
  HctDxfMLeaderRecord& add(uint16_t type, int16_t recordColour) {
    out->emplace_back();
    HctDxfMLeaderRecord& record = out->back();
    record.type = type;
    record.extrusion = normal;
    record.colour = recordColour;
    record.lineWeight = lineWeight;
    record.linetype = linetype;
    return record;
  }
};

bool showsDogleg(const Collector& m, const HctDxfMLeaderRoot& root) {
  return m.enableDogleg && root.doglegLength >= kShortestDogleg && m.leaderLineType != kSplineLeader &&
         root.attachmentDirection != kVerticalAttachment;
}

HctPoint3d doglegEnd(const HctDxfMLeaderRoot& root) {
  return plus(root.connection, root.doglegDirection, root.doglegLength);
}

// The arrowhead block of a line by its index among the entity's arrowhead list.
HctHandle arrowheadBlockOf(const Collector& m, const HctDxfMLeaderLine& line) {
  const size_t count = m.arrowheads.size();
  const int32_t index = line.lineIndex;
  if (count == 0 || index < 0 || index > 1) return m.arrowheadBlock;
  const bool firstDefault = m.arrowheads.front().isDefault;
  const HctHandle first = m.arrowheads.front().block;
  const HctHandle last = m.arrowheads.back().block;
  if (count == 1) return (index == 0) == firstDefault ? m.arrowheadBlock : first;
  if (index == 0) return firstDefault ? first : last;
  return firstDefault ? last : first;
}

// The built-in closed filled arrowhead: a SOLID of tip, and the base size back along back,
// a third of the size wide, in the plane's object coordinates.
void addBuiltinArrowhead(Layout* layout, const HctPoint3d& tip, double angle, double size, int16_t colour) {
  const HctPoint3d at = layout->toOcs(tip);
  HctDxfMLeaderRecord& record = layout->add(kHctEntSolid, colour);
  const double c = std::cos(angle) * size, s = std::sin(angle) * size;
  const auto corner = [&](double x, double y) { return HctPoint3d{at.x + x * c - y * s, at.y + x * s + y * c, at.z}; };
  record.data.trace.corners[0] = corner(0.0, 0.0);
  record.data.trace.corners[1] = corner(-1.0, 1.0 / 6.0);
  record.data.trace.corners[2] = corner(-1.0, -1.0 / 6.0);
  record.data.trace.corners[3] = record.data.trace.corners[2];
  record.data.trace.elevation = at.z;
}

// Draws the arrowhead at the first point and moves that point back by the size unless the
// block is one a line runs through; an arrowhead naming a block the drawing lacks is drawn as
// the built-in one, that part lost. Nothing for a zero size or a first segment shorter than
// twice the size.
void addArrowhead(Layout* layout, const HctDxfMLeaderLine& line, int16_t colour, std::vector<HctPoint3d>* points) {
  const double size = layout->m.arrowheadSize;
  if (std::fabs(size) <= kSmallestArrowhead || points->size() < 2) return;
  const HctPoint3d back = minus((*points)[0], (*points)[1]);
  if (length(back) < 2.0 * size) return;
  const HctPoint3d direction = layout->toOcs(back);
  const double angle = std::atan2(direction.y, direction.x);
  const HctHandle block = arrowheadBlockOf(layout->m, line);
  std::string name;
  bool trims = true;
  const bool named = !hctHandleIsNull(block);
  if (named && layout->blockName(block, &name)) {
    HctDxfMLeaderRecord& record = layout->add(kHctEntInsert, colour);
    HctInsertData& insert = record.data.insert;
    insert.insertion = layout->toOcs((*points)[0]);
    insert.xScale = insert.yScale = insert.zScale = size;
    insert.rotation = angle;
    insert.rowCount = insert.columnCount = 1;
    insert.block = block;
    trims = !hctArrowheadKeepsTip(name.c_str(), HctArrowTipRule::multileader);
  } else {
    if (named) layout->lose(HctDxfPartLeftOut::arrowhead);
    addBuiltinArrowhead(layout, (*points)[0], angle, size, colour);
  }
  if (trims) (*points)[0] = plus((*points)[0], unit(back), -size);
}

// A 2D polyline through the points in the plane, its linetype running on over its vertices.
void addPolyline(Layout* layout, const std::vector<HctPoint3d>& points, int16_t colour) {
  HctDxfMLeaderRecord& polyline = layout->add(kHctEntPolyline, colour);
  const double elevation = layout->toOcs(points.front()).z;
  polyline.data.polyline.flags = kContinuousLinetype;
  polyline.data.polyline.elevation = elevation;
  for (const HctPoint3d& point : points) {
    const HctPoint3d inPlane = layout->toOcs(point);
    layout->add(kHctEntVertex, colour).data.vertex.position = {inPlane.x, inPlane.y, elevation};
  }
  layout->add(kHctEntSeqEnd, colour);
}

// The cubic through the points (each repeating its predecessor dropped) leaving the first
// toward the second and arriving along the root's dog-leg direction; nothing for fewer than
// two points, nor for a curve that cannot be made (the part lost).
void addSpline(Layout* layout, const HctDxfMLeaderRoot& root, const std::vector<HctPoint3d>& points, int16_t colour) {
  std::vector<HctPoint3d> kept;
  for (const HctPoint3d& point : points)
    if (kept.empty() || length(minus(point, kept.back())) > kSamePoint) kept.push_back(point);
  HctDxfCubic cubic;
  if (kept.size() < 2) return;
  if (!hctDxfCubicThroughPoints(kept, unit(minus(kept[1], kept[0])), unit(root.doglegDirection), &cubic)) {
    layout->lose(HctDxfPartLeftOut::splineLeader);
    return;
  }
  HctDxfMLeaderRecord& record = layout->add(kHctEntSpline, colour);
  HctSplineData& spline = record.data.spline;
  spline.degree = 3;
  spline.knotCount = static_cast<uint16_t>(cubic.knots.size());
  spline.controlCount = static_cast<uint16_t>(cubic.controls.size());
  record.extrusion = {0.0, 0.0, 1.0};
  record.values = std::move(cubic.knots);
  for (const HctPoint3d& control : cubic.controls)
    record.values.insert(record.values.end(), {control.x, control.y, control.z});
}

void addLine(Layout* layout, const HctPoint3d& start, const HctPoint3d& end, int16_t colour) {
  HctDxfMLeaderRecord& record = layout->add(kHctEntLine, colour);
  record.data.line.start = start;
  record.data.line.end = end;
  record.extrusion = {0.0, 0.0, 1.0};
}

// Each root's lines, each from its arrowhead to where it meets its leader (the dog-leg's
// start when the dog-leg shows or the leader meets the text's top or bottom, else the
// dog-leg's end), then the dog-leg.
void addLeaders(Layout* layout) {
  const Collector& m = layout->m;
  if (m.leaderLineType == kInvisibleLeader) return;
  const int16_t colour = leaderColourOf(m, layout->colour);
  const int16_t arrowColour = colourOf(m.leaderColour, layout->colour);
  for (const HctDxfMLeaderRoot& root : m.roots) {
    const bool dogleg = showsDogleg(m, root);
    for (const HctDxfMLeaderLine& line : root.lines) {
      if (line.vertices.empty()) continue;  // nothing to draw
      std::vector<HctPoint3d> points = line.vertices;
      points.push_back(dogleg || root.attachmentDirection == kVerticalAttachment ? root.connection : doglegEnd(root));
      addArrowhead(layout, line, arrowColour, &points);
      if (m.leaderLineType == kSplineLeader) addSpline(layout, root, points, colour);
      else addPolyline(layout, points, colour);
    }
    if (dogleg) addLine(layout, root.connection, doglegEnd(root), colour);
  }
}

// Whether a text attachment type underlines the text: the bottom of its bottom line, or of its
// top line (of that line alone or of every line).
bool underlines(int16_t attachmentType) { return attachmentType == 5 || attachmentType == 6 || attachmentType == 8; }

// The underline of the last root beside the text whose attachment type underlines it (the
// content's left one where the root's dog-leg runs along the text's direction, its leader on
// the text's left, else its right one): from that root's dog-leg end, taken in the text's own
// plane of normal (x along its direction in that plane, y across it, from its insertion).
void addUnderline(const Collector& m, const HctPoint3d& normal, HctMTextData* mtext) {
  const HctPoint3d& direction = mtext->xAxisDirection;
  const HctPoint3d x = unit(plus(direction, normal, -dot(direction, normal)));
  const HctPoint3d y{normal.y * x.z - normal.z * x.y, normal.z * x.x - normal.x * x.z, normal.x * x.y - normal.y * x.x};
  for (const HctDxfMLeaderRoot& root : m.roots) {
    if (root.attachmentDirection == kVerticalAttachment) continue;
    const bool fromLeft = length(minus(unit(root.doglegDirection), unit(direction))) <= kSameDirection;
    if (!underlines(fromLeft ? m.text.leftAttachment : m.text.rightAttachment)) continue;
    const HctPoint3d end = minus(doglegEnd(root), mtext->insertion);
    mtext->leaderMarks.underline = fromLeft ? kHctMTextUnderlineToRight : kHctMTextUnderlineFromLeft;
    mtext->leaderMarks.leaderEnd = {dot(end, x), dot(end, y)};
  }
}

// The MText of the text content: at its location, its lines aligned as the content's
// alignment (left, centre or right: alignsText) says from the top; where the multileader shows
// its leaders, framed the landing gap off it when it frames it, else underlined where a root's
// attachment says, either in the leader lines' colour and line weight.
void addText(Layout* layout) {
  const Collector& m = layout->m;
  const HctDxfMLeaderText& t = m.text;
  const int32_t colour = (m.overrideFlags & kTextColourBit) != 0 ? t.colour : m.textColour;
  HctDxfMLeaderRecord& record = layout->add(kHctEntMText, colourOf(colour, layout->colour));
  if (!isZero(t.normal)) record.extrusion = unit(t.normal);
  HctMTextData& mtext = record.data.mtext;
  mtext.insertion = t.location;
  mtext.xAxisDirection = isZero(t.direction) ? HctPoint3d{1.0, 0.0, 0.0} : unit(t.direction);
  mtext.textHeight = m.textHeight;
  mtext.rectangleWidth = std::floor(t.boundaryWidth) != 0.0 ? t.boundaryWidth : 0.0;
  mtext.attachment = static_cast<uint8_t>(t.alignment);
  mtext.drawingDirection = t.flowDirection == 3 || t.flowDirection == 4 ? 1 : static_cast<uint8_t>(t.flowDirection);
  mtext.lineSpacingStyle = t.lineSpacingStyle == 2 ? 2 : 1;
  mtext.lineSpacingFactor = t.lineSpacingFactor > 0.0 ? t.lineSpacingFactor : 1.0;
  mtext.backgroundColour = -1;
  mtext.backgroundScale = 1.5;
  if (m.leaderLineType != kInvisibleLeader) {
    mtext.leaderMarks.colour = leaderColourOf(m, layout->colour);
    mtext.leaderMarks.lineWeight = layout->leaderLineWeight;
    if (!m.frameText) addUnderline(m, record.extrusion, &mtext);
  }
  if (m.frameText && m.leaderLineType != kInvisibleLeader && m.textHeight > 0.0) {
    mtext.backgroundFlags = kHctMTextFramed;  // the landing gap off the text all round
    mtext.backgroundScale = 1.0 + m.landingGap / m.textHeight;
  }
  mtext.style = t.style;
  record.text = t.contents;
}

// An ATTRIB of the block content's INSERT that fills the block's attribute definition with the
// label's text (cut to the value's room); the renderer places it by that definition.
void addLabel(Layout* layout, const HctDxfMLeaderLabel& label) {
  HctAttribData& attrib = layout->add(kHctEntAttrib, kHctColourByBlock).data.attrib;
  attrib.base.definition = label.definition;
  const size_t length = std::min(label.text.size(), sizeof attrib.value - 1);
  std::memcpy(attrib.value, label.text.data(), length);
  attrib.value[length] = '\0';
}

// The INSERT of the block content, followed by its labels (those past the labels kept lost);
// nothing for a content of no block, nor for one whose block is not in the drawing (the part
// lost).
void addBlock(Layout* layout) {
  const Collector& m = layout->m;
  const HctDxfMLeaderBlock& b = m.block;
  std::string name;
  if (hctHandleIsNull(b.block)) return;
  if (!layout->blockName(b.block, &name)) {
    layout->lose(HctDxfPartLeftOut::blockContent);
    return;
  }
  const int32_t colour = (m.overrideFlags & kBlockColourBit) != 0 ? b.colour : m.blockColour;
  HctDxfMLeaderRecord& record = layout->add(kHctEntInsert, colourOf(colour, layout->colour));
  record.extrusion = isZero(b.normal) ? layout->normal : unit(b.normal);
  HctMatrix ocs;
  hctArbitraryAxisMatrix(record.extrusion, &ocs);
  const Layout inPlane{m, layout->blockName, record.extrusion, ocs, 0, 0, 0, "", nullptr, {}};
  const HctPoint3d scale = (m.overrideFlags & kBlockScaleBit) != 0 ? b.scale : m.blockScale;
  HctInsertData& insert = record.data.insert;
  insert.insertion = inPlane.toOcs(b.location);
  insert.xScale = scale.x;
  insert.yScale = scale.y;
  insert.zScale = scale.z;
  insert.rotation = (m.overrideFlags & kBlockRotationBit) != 0 ? b.rotation : m.blockRotation;
  insert.rowCount = insert.columnCount = 1;
  insert.block = b.block;
  if (m.labels.empty()) return;
  insert.hasAttributes = 1;
  for (const HctDxfMLeaderLabel& label : m.labels) addLabel(layout, label);
  layout->add(kHctEntSeqEnd, kHctColourByBlock);
  if (m.labelsLeftOut > 0) layout->lose(HctDxfPartLeftOut::labels);
}

bool finitePoints(const std::vector<HctPoint3d>& points) {
  return std::all_of(points.begin(), points.end(), [](const HctPoint3d& p) { return hctIsFinitePoint(p); });
}

// Every number the layout takes is finite.
bool finite(const Collector& m) {
  for (const HctDxfMLeaderRoot& root : m.roots) {
    if (!hctIsFinitePoint(root.connection) || !hctIsFinitePoint(root.doglegDirection) ||
        !std::isfinite(root.doglegLength))
      return false;
    for (const HctDxfMLeaderLine& line : root.lines)
      if (!finitePoints(line.vertices)) return false;
  }
  return finitePoints({m.planeXDirection, m.planeYDirection, m.text.location, m.text.direction, m.text.normal,
                       m.block.location, m.block.normal, m.block.scale, m.blockScale}) &&
         std::isfinite(m.arrowheadSize) && std::isfinite(m.textHeight) && std::isfinite(m.text.boundaryWidth) &&
         std::isfinite(m.block.rotation) && std::isfinite(m.blockRotation) && std::isfinite(m.text.lineSpacingFactor);
}

// Whether the text content, where the multileader shows one, has an alignment its MText takes
// (left, centre or right); one of another, or none, leaves the multileader no text to draw and
// marks it damaged, so that addText meets only these.
bool alignsText(const Collector& m) {
  return m.contentType != kTextContent || !m.hasText || (m.text.alignment >= 1 && m.text.alignment <= 3);
}

// The plane's normal: its x direction across its y direction, world z when they give none.
HctPoint3d planeNormal(const Collector& m) {
  const HctPoint3d& x = m.planeXDirection;
  const HctPoint3d& y = m.planeYDirection;
  const HctPoint3d n{x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x};
  return isZero(n) ? HctPoint3d{0.0, 0.0, 1.0} : unit(n);
}

}  // namespace

HctDxfMLeaderLayout hctDxfMLeaderRecords(const HctDxfMLeaderCollector& mleader, const HctDxfMLeaderOwn& own,
                                         const HctDxfBlockNameOf& blockName,
                                         std::vector<HctDxfMLeaderRecord>* records) {
  if (mleader.damaged || mleader.place != Place::ended || !finite(mleader) || !alignsText(mleader))
    return {true, {}};
  std::vector<HctDxfMLeaderRecord> made;
  const int16_t leaderWeight =
      mleader.leaderLineWeight == kHctLineWeightByBlock ? own.lineWeight : mleader.leaderLineWeight;
  Layout layout{mleader, blockName, planeNormal(mleader), {}, own.colour, leaderWeight, leaderWeight, "", &made, {}};
  layout.linetype = own.leaderLinetype.empty() ? own.linetype : own.leaderLinetype;
  hctArbitraryAxisMatrix(layout.normal, &layout.ocs);
  addLeaders(&layout);
  layout.lineWeight = own.lineWeight;
  layout.linetype = own.linetype;
  if (mleader.contentType == kTextContent && mleader.hasText) addText(&layout);
  if (mleader.contentType == kBlockContent && mleader.hasBlock) addBlock(&layout);
  *records = std::move(made);
  return {false, std::move(layout.lost)};
}
