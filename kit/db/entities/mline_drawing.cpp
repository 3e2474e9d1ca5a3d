// The multiline's geometry and drawing: the direction and miter of every vertex, the default
// element parameters from the style's offsets, and the drawing of the elements with their
// breaks, the fill, the joints and the caps in the colours and linetypes of the style.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "kit/db/entities/mline.h"
#include "kit/gi/geometry.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/ge/tolerance.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

namespace {

// Two halves meet in the directions, miters and element parameters stored at the vertices. On the
// computing side, recompute opens the style, derives directions first and miters from them, then
// turns the style's offsets into distances along the miters. On the drawing side, drawWorld takes
// those stored values as they stand, so a moved vertex needs recompute before its directions and
// miters fit again. Colours, linetypes, angles and cap flags are read from the style at drawing
// time. A MlineDrawing lives for one such call and draws the fill, then the caps of an open
// multiline, then the elements.
constexpr double kTinyParameter = 1e-10;
// Stands in for a sine too small to divide by, which limits the distance to 1000 times the scaled
// offset.
constexpr double kSmallestSine = 0.001;

// A vector no longer than the default vector tolerance comes back unchanged instead of being
// divided by a length near zero. Callers can therefore get a vector that is not of unit length;
// recomputeDirectionsAndMiters runs replaceZeroDirections afterwards for that reason.
QvGeVector3d unitOrSame(QvGeVector3d vector) {
  if (vector.length() > qvGeDefaultTolerance.equalVector) vector = vector / vector.length();
  return vector;
}

QvGeVector3d turned(QvGeVector3d vector, double angle, const QvGeVector3d& normal) {
  return unitOrSame(vector.rotateAboutAxis(angle, normal));
}

// Replaces zero directions by the direction of the next vertex that has one (the last vertex's
// or the first non-zero one as the start); all zero: (1, 0, 0).
void replaceZeroDirections(std::vector<QvDbMlineVertex>& vertices) {
  QvGeVector3d reference = vertices.back().direction;
  if (reference.isZeroWithin()) {
    auto found = std::find_if(vertices.begin(), vertices.end(),
                              [](const QvDbMlineVertex& vertex) { return !vertex.direction.isZeroWithin(); });
    if (found == vertices.end()) {
      for (QvDbMlineVertex& vertex : vertices) vertex.direction = QvGeVector3d(1.0, 0.0, 0.0);
      return;
    }
    reference = unitOrSame(found->direction);
  }
  // Walking backwards makes reference the nearest later direction: with directions a, 0, 0, b both
  // middle vertices get b. A zero direction at the end takes the first non-zero one found from the
  // front.
  for (auto it = vertices.rbegin(); it != vertices.rend(); ++it) {
    if (it->direction.isZeroWithin()) it->direction = reference;
    else reference = it->direction;
  }
}

// The caller owns holder, so the style object stays open for as long as the caller uses the
// returned reference.
const QvDbMlineStyleView& openStyle(const QvDbMlineImpl& impl, QvDbObjectPtr& holder) {
  holder = impl.style.safeOpenObject(kQvDbForRead);
  return qvMlineStyleView(holder.get());
}

}  // namespace

QvGeVector3d qvMlineJointMiter(const QvGeVector3d& incoming, const QvGeVector3d& outgoing, const QvGeVector3d& normal) {
  // For unit directions the difference lies on the bisector of the corner, but it may point to
  // either side. Incoming (1,0,0) and outgoing (0,1,0) with normal (0,0,1) give (1,-1,0), which is
  // right of outgoing, so it is negated to (-1,1,0) and then normalized.
  QvGeVector3d miter = incoming - outgoing;
  if (miter.isZeroWithin()) {
    // A straight joint has no bisector to take from the difference, so the left perpendicular is
    // used: outgoing (1,0,0) with normal (0,0,1) gives (0,1,0).
    miter = outgoing.cross(-normal);
  } else {
    const QvGeVector3d side = outgoing.cross(miter);
    // A zero side means that the path turns straight back, where left and right say nothing. The
    // miter then has to point against outgoing, which the dot product decides.
    const bool left = side.isZeroWithin() ? outgoing.dot(miter) < 0.0 : side.dot(normal) > 0.0;
    if (!left) miter = -miter;
  }
  return miter.normalizeInPlace();
}

double QvDbMlineImpl::offsetOfJustification(const QvDbMlineStyleLook& look) {
  // The cached value is returned without looking at look or justification, so whoever changes the
  // style or the justification must call forgetJustificationOffset first.
  if (justificationOffset != kNotComputed) return justificationOffset;
  double offset = 0.0;
  if (justification != kQvMlineZero && !look.elements.empty()) {
    // Seeding with a real offset rather than 0 keeps the result right when all offsets lie on one
    // side of zero: for -1 and -3 the top is -1.
    offset = look.elements.front().offset;
    for (const QvDbMlineStyleLook::Element& element : look.elements)
      offset = justification == kQvMlineTop ? std::max(offset, element.offset) : std::min(offset, element.offset);
  }
  justificationOffset = offset;
  return offset;
}

bool QvDbMlineImpl::recomputeDirectionsAndMiters(const QvDbMlineStyleLook& look) {
  if (vertices.empty()) return false;
  // One vertex has no segment to take a direction from, so fixed vectors are stored and neither
  // the style's angles nor the normal play a part.
  if (vertices.size() == 1) {
    vertices.front().direction = QvGeVector3d(0.0, 1.0, 0.0);
    vertices.front().miter = QvGeVector3d(0.0, -1.0, 0.0);
    return true;
  }
  const bool closed = (flags & kQvMlineClosed) != 0;
  start = vertices.front().position;
  const std::size_t last = vertices.size() - 1;
  for (std::size_t i = 0; i < last; ++i)
    vertices[i].direction = unitOrSame(vertices[i + 1].position - vertices[i].position);
  // No segment leaves the last vertex of an open multiline, so it repeats the direction of the one
  // arriving there. In a closed one its segment runs back to the first vertex.
  vertices[last].direction =
      closed ? unitOrSame(vertices.front().position - vertices[last].position) : vertices[last - 1].direction;
  // Must come after all directions are set and before the first miter, since coincident neighbours
  // leave zero directions from which no joint could be worked out.
  replaceZeroDirections(vertices);
  vertices.front().miter = closed ? qvMlineJointMiter(vertices[last].direction, vertices.front().direction, normal)
                                  : turned(vertices.front().direction, look.startAngle, normal);
  for (std::size_t i = 1; i < last; ++i)
    vertices[i].miter = qvMlineJointMiter(vertices[i - 1].direction, vertices[i].direction, normal);
  vertices[last].miter = closed ? qvMlineJointMiter(vertices[last - 1].direction, vertices[last].direction, normal)
                                : turned(vertices[last].direction, look.endAngle, normal);
  return true;
}

void QvDbMlineImpl::fillDefaultElementParameters(const QvDbMlineStyleLook& look) {
  const double justified = offsetOfJustification(look);
  for (QvDbMlineVertex& vertex : vertices) {
    // A vertex that already has parameters keeps them, breaks included. New offsets reach it only
    // if its elements are cleared beforehand.
    if (!vertex.elements.empty()) continue;
    vertex.elements.resize(elementCount);
    // Offsets are measured square to the segment but parameters run along the slanted miter, hence
    // the division by the sine between the two. At a right-angled corner the sine is about 0.707,
    // so an offset of 1 from the justification becomes about 1.414 at scale 1.
    double sine = vertex.direction.cross(vertex.miter).length();
    if (std::fabs(sine) <= kTinyParameter) sine = sine > 0.0 ? kSmallestSine : -kSmallestSine;
    for (std::size_t i = 0; i < look.elements.size(); ++i) {
      // The entries are sized by elementCount while the loop follows the style, so a style with
      // more elements than the multiline raises here. With fewer, the remaining entries stay
      // without segments.
      if (i >= vertex.elements.size()) qvRaiseInvalidIndex();
      // The second value starts a stretch at the vertex itself and no end follows, so drawEntry
      // carries the line on to the next vertex unbroken. With top justification and offsets 0.5
      // and -0.5, a straight run at scale 1 gets {0, 0} and {-1, 0}.
      vertex.elements[i].segments = {(look.elements[i].offset - justified) / sine * scale, 0.0};
      vertex.elements[i].areaFill.clear();
    }
  }
}

void QvDbMlineImpl::recompute() {
  const bool assigned = style.isNull();
  if (assigned) assignDefaultStyle();
  QvDbObjectPtr holder;
  const QvDbMlineStyleView& view = openStyle(*this, holder);
  // Has to precede the filling, which sizes the entries by elementCount and uses the justification
  // offset that this call makes it work out afresh. A style that was already set leaves the count
  // untouched.
  if (assigned) takeElementCount(view);
  const QvDbMlineStyleLook look = view.styleLook();
  if (recomputeDirectionsAndMiters(look)) fillDefaultElementParameters(look);
}

// ---- drawing

namespace {

using Element = QvDbMlineStyleLook::Element;

// One drawing of a multiline: the vertices, the style and the drawing interfaces.
class MlineDrawing {
 public:
  // Keeps references to impl and look, so both must outlive the drawing. The elements are copied
  // because the list may be lengthened: with three elements in the multiline and two in the style,
  // the third is drawn like the second. A style without elements has nothing to repeat and raises.
  MlineDrawing(const QvDbMlineImpl& impl, const QvDbMlineStyleLook& look, QvGiWorldDraw* draw)
      : impl_(impl), look_(look), draw_(draw), normal_(impl.normal), elements_(look.elements),
        closed_((impl.flags & kQvMlineClosed) != 0) {
    if (elements_.size() < impl.elementCount) {
      if (elements_.empty()) qvRaiseInvalidIndex();
      elements_.resize(impl.elementCount, elements_.back());
    }
  }

  void run() {
    drawFill();
    if (!closed_) {
      drawCapArcs(true);
      drawCapArcs(false);
    }
    drawElements();
  }

 private:
  const QvDbMlineVertex& vertex(std::size_t i) const { return impl_.vertices[i]; }
  // Wraps around for an empty vertex list; drawWorld returns before a drawing is made in that
  // case.
  std::size_t last() const { return impl_.vertices.size() - 1; }
  const Element& element(std::size_t k) const {
    if (k >= elements_.size()) qvRaiseInvalidIndex();
    return elements_[k];
  }
  bool has(std::uint16_t styleFlag) const { return (look_.flags & styleFlag) != 0; }
  bool startCapsShown() const { return (impl_.flags & kQvMlineNoStartCaps) == 0; }
  bool endCapsShown() const { return (impl_.flags & kQvMlineNoEndCaps) == 0; }

  static double firstValue(const QvDbMlineElementParameters& entry) {
    return entry.segments.empty() ? 0.0 : entry.segments.front();
  }
  // The element's point at the vertex: along the miter by the first segment parameter.
  static QvGePoint3d pointOf(const QvDbMlineVertex& at, const QvDbMlineElementParameters& entry) {
    return at.position + firstValue(entry) * at.miter;
  }

  // The traits apply to the geometry drawn after them, so this must be called before the piece it
  // is meant for.
  void usePen(std::uint32_t color, QvDbObjectId linetype) {
    QvGiSubEntityTraits& traits = draw_->subEntityTraits();
    traits.setTrueColor(color);
    traits.setLinetype(linetype.stub());
  }

  void drawPolyline(const Element& pen, const std::vector<QvGePoint3d>& points) {
    if (points.empty()) return;
    usePen(pen.color, pen.linetype);
    draw_->geometry().drawPolyline(std::int32_t(points.size()), points.data(), &normal_, -1);
  }

  // ---- fill

  // The fill's corner of an entry at an open end: moved along the direction by the smaller of
  // the first stretch's start and the last value when the entry has stretches.
  static QvGePoint3d endCorner(const QvDbMlineVertex& at, const QvDbMlineElementParameters& entry) {
    QvGePoint3d corner = pointOf(at, entry);
    // With segments {0.5, -0.2, 4} the corner lies 0.5 along the miter and 0.2 back against the
    // direction, so the fill reaches as far as the line that starts there.
    if (entry.segments.size() > 1) corner = corner + std::min(entry.segments[1], entry.segments.back()) * at.direction;
    return corner;
  }

  void drawFill() {
    QvGiSubEntityTraits& traits = draw_->subEntityTraits();
    if (!has(kQvMlineFillOn) || impl_.elementCount <= 1) {
      traits.setFillType(kQvGiFillNever);
      return;
    }
    traits.setFillType(kQvGiFillAlways);
    traits.setTrueColor(look_.fillColor);
    // Four vertices give three segments when open and four when closed, the fourth joining the
    // last vertex to the first. A single open vertex gives none, and only the half discs can
    // follow.
    const std::size_t segments = closed_ ? last() + 1 : last();
    for (std::size_t i = 0; i < segments; ++i) {
      const std::size_t j = i == last() ? 0 : i + 1;
      const QvDbMlineVertex& from = vertex(i);
      const QvDbMlineVertex& to = vertex(j);
      if (from.elements.empty() || to.elements.empty()) continue;
      const bool openStart = !closed_ && i == 0;
      const bool openEnd = !closed_ && j == last();
      const auto corner = [&](const QvDbMlineVertex& at, const QvDbMlineElementParameters& entry, bool end) {
        return end ? endCorner(at, entry) : pointOf(at, entry);
      };
      // The corners go out along the first element and back along the last one. Any other order
      // would make the outline cross itself.
      const QvGePoint3d quad[4] = {corner(from, from.elements.front(), openStart),
                                   corner(to, to.elements.front(), openEnd),
                                   corner(to, to.elements.back(), openEnd),
                                   corner(from, from.elements.back(), openStart)};
      draw_->geometry().drawPolygon(4, quad);
    }
    if (closed_) return;
    // The start vectors make the half turn about the normal bulge away from the line. For
    // direction (1,0,0), normal (0,0,1) and both angles at a quarter turn, the start disc sweeps
    // from +y through -x, and the end disc from -y through +x.
    drawHalfDisc(vertex(0), startCapsShown(), kQvMlineOuterArcStartCap, kQvMlineInnerArcStartCaps,
                 turned(vertex(0).direction, look_.startAngle, normal_));
    drawHalfDisc(vertex(last()), endCapsShown(), kQvMlineOuterArcEndCap, kQvMlineInnerArcEndCaps,
                 turned(vertex(last()).direction, look_.endAngle + std::numbers::pi, normal_));
  }

  void drawHalfDisc(const QvDbMlineVertex& at, bool shown, std::uint16_t outer, std::uint16_t inner,
                    const QvGeVector3d& startVector) {
    if (!shown) return;
    const std::size_t count = at.elements.size();
    const bool outerCap = has(outer) && count >= 2;
    const bool innerCaps = has(inner) && impl_.elementCount > 3 && count >= 4;
    if (!outerCap && !innerCaps) return;
    // One disc is enough, since the outermost pair shown encloses the inner ones. With only inner
    // arcs on, that pair is the second and the second to last element.
    const std::size_t first = outerCap ? 0 : 1;
    const double v = firstValue(at.elements[first]);
    const double w = firstValue(at.elements[count - 1 - first]);
    // The disc spans the two elements' points: parameters 0 and -1 put the centre at -0.5 along
    // the miter with radius 0.5.
    draw_->geometry().drawArc(at.position + ((v + w) / 2) * at.miter, std::fabs(v - w) / 2, normal_, startVector,
                              std::numbers::pi, 1);
  }

  // ---- caps

  void drawCapArcs(bool atStart) {
    const QvDbMlineVertex& at = vertex(atStart ? 0 : last());
    const bool outerCap = has(atStart ? kQvMlineOuterArcStartCap : kQvMlineOuterArcEndCap);
    const bool innerCaps = has(atStart ? kQvMlineInnerArcStartCaps : kQvMlineInnerArcEndCaps);
    if (!(atStart ? startCapsShown() : endCapsShown())) return;
    if (!((outerCap && impl_.elementCount > 1) || (innerCaps && impl_.elementCount > 3))) return;
    const double angle = atStart ? look_.startAngle : look_.endAngle;
    const QvGeVector3d startVector = atStart ? -at.direction : at.direction;
    const std::size_t count = at.elements.size();
    // Besides having no pair to join, an empty list would make the unsigned count - j below wrap
    // around when j starts at 1.
    if (count < 2) return;
    const std::size_t listLast = elements_.size() - 1;
    // Pairs elements from the outside in. Five elements give 0 with 4 and 1 with 3, and the middle
    // one gets no arc.
    for (std::size_t j = outerCap ? 0 : 1; j + 1 < count - j; ++j) {
      const std::size_t other = count - 1 - j;
      const double v = firstValue(at.elements[j]), w = firstValue(at.elements[other]);
      const QvGePoint3d center = at.position + ((v + w) / 2) * at.miter;
      const double radius = std::fabs(v - w) / 2;
      const Element& first = element(j);
      usePen(first.color, first.linetype);
      // A cap is two arcs that start at the same point, straight out from the end, so that either
      // side can have its own pen. This one runs to the side the miter points to, the second to
      // the opposite side, and their sweeps add up to a half turn: 120 and 60 degrees for a start
      // angle of 60.
      draw_->geometry().drawArc(center, radius, atStart ? -normal_ : normal_, startVector,
                                atStart ? std::numbers::pi - angle : angle, 0);
      if (j > listLast) qvRaiseInvalidIndex();
      const Element& second = element(listLast - j);
      usePen(second.color, second.linetype);
      draw_->geometry().drawArc(center, radius, atStart ? normal_ : -normal_, startVector,
                                atStart ? angle : std::numbers::pi - angle, 0);
      // Without inner caps only the outermost pair is joined.
      if (!innerCaps) break;
    }
  }

  // ---- elements

  bool jointShown(std::size_t i) const {
    const bool square0 = closed_ ? has(kQvMlineShowJoints) : has(kQvMlineSquareStartCap);
    const bool square1 = closed_ ? has(kQvMlineShowJoints) : has(kQvMlineSquareEndCap);
    if (i == 0) return square0 && startCapsShown();
    if (i == last()) return square1 && endCapsShown();
    return has(kQvMlineShowJoints);
  }

  // The line across is drawn as two halves meeting midway between the first and last element's
  // points, the first in the first element's pen and the second in the last one's.
  void drawJoint(const QvDbMlineVertex& at) {
    if (at.elements.empty()) return;
    const double mean = (firstValue(at.elements.front()) + firstValue(at.elements.back())) / 2;
    const QvGePoint3d middle = at.position + mean * at.miter;
    drawPolyline(element(0), {pointOf(at, at.elements.front()), middle});
    drawPolyline(element(elements_.size() - 1), {pointOf(at, at.elements.back()), middle});
  }

  // What one element carries from vertex to vertex: the points not drawn yet, and whether the last
  // stretch begun still lacks its end.
  struct Pen {
    std::vector<QvGePoint3d> points;
    bool open = false;
  };

  void flush(std::size_t k, Pen& pen) {
    drawPolyline(element(k), pen.points);
    pen.points.clear();
  }

  // Continues element k through one vertex. Values {0, 0, 2, 3} let an arriving line pass through
  // the vertex, end it at distance 2, leave a gap up to 3 and start a new line there that stays
  // open for the next vertex. An entry without values leaves the pen as it was.
  void drawEntry(const QvDbMlineVertex& at, std::size_t k, Pen& pen) {
    const std::vector<double>& values = at.elements[k].segments;
    if (values.empty()) return;
    const QvGePoint3d base = pointOf(at, at.elements[k]);
    const std::size_t m = values.size();
    const bool wasOpen = pen.open;
    pen.open = false;
    if (wasOpen) {
      if (m == 1) {
        pen.points.push_back(base);
        return;
      }
      // A first stretch starting away from the vertex means a gap here, so the arriving line is
      // ended at the element's point and drawn. When it starts at the vertex, the loop below adds
      // that same point, and adding it here too would double it.
      if (std::fabs(values[1]) > kTinyParameter) {
        pen.points.push_back(base);
        flush(k, pen);
      }
    }
    if (m == 1) {
      pen.points.push_back(base);
      return;
    }
    for (std::size_t j = 1; j < m; ++j) {
      pen.points.push_back(base + values[j] * at.direction);
      // Odd positions start a stretch and even ones end it, so a finished stretch is drawn at once
      // and the next begins with an empty list.
      if (j % 2 == 0) flush(k, pen);
    }
    // An odd number of values after the first leaves the last start without an end: {0, 0} stays
    // open, {0, 0, 2} does not.
    pen.open = (m - 1) % 2 == 1;
  }

  void drawElements() {
    // The pens outlive the vertex loop because a stretch can run over many vertices before it is
    // drawn as one polyline.
    std::vector<Pen> pens(elements_.size());
    for (std::size_t i = 0; i <= last(); ++i) {
      const QvDbMlineVertex& at = vertex(i);
      if (jointShown(i)) drawJoint(at);
      for (std::size_t k = 0; k < at.elements.size(); ++k) {
        if (k >= pens.size()) qvRaiseInvalidIndex();
        drawEntry(at, k, pens[k]);
      }
    }
    const QvDbMlineVertex& first = vertex(0);
    for (std::size_t k = 0; k < pens.size(); ++k) {
      // The loop stops at the last vertex, so the closing segment gets its end point here, before
      // the remaining points are drawn.
      if (closed_ && k < first.elements.size()) pens[k].points.push_back(pointOf(first, first.elements[k]));
      flush(k, pens[k]);
    }
  }

  const QvDbMlineImpl& impl_;
  const QvDbMlineStyleLook& look_;
  QvGiWorldDraw* draw_;
  QvGeVector3d normal_;
  std::vector<Element> elements_;
  bool closed_;
};

}  // namespace

bool QvDbMline::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  const QvDbMlineImpl& impl = *mlineImpl();
  QvDbObjectPtr style;
  // The tests run in this order so that a null style is never opened. True is returned even when
  // nothing is drawn.
  if (impl.vertices.empty() || impl.style.isNull() || impl.style.openObjectWithResult(style, kQvDbForRead) != 0)
    return true;
  const QvDbMlineStyleLook look = qvMlineStyleView(style.get()).styleLook();
  MlineDrawing(impl, look, draw).run();
  return true;
}
