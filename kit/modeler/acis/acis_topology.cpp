/*
 * Moves topology records between file and memory by walking a constant table of rows per class, so
 * the order of rows is the order of fields in the file. The base record's import, export and
 * resolve loops ask fields() for the table and keep values in small stores indexed by slot; the
 * named accessors read the same slots, so tables and accessors must agree on the numbers. Edge and
 * Vertex wrap the loops because some of their values have to be worked out before they are
 * written. Edge parameters and a loop's start coedge are computed on demand and then kept.
 */
#include "kit/modeler/acis/acis_topology.h"

#include <cmath>
#include <utility>

#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_point_transform.h"
#include "kit/modeler/acis/acis_walk.h"

namespace ACIS {

namespace {

constexpr auto kLink = TopologyToken::kLink;
constexpr auto kBackLink = TopologyToken::kBackLink;
constexpr auto kLogical = TopologyToken::kLogical;
constexpr auto kDouble = TopologyToken::kDouble;
constexpr auto kLong = TopologyToken::kLong;
constexpr auto kText = TopologyToken::kText;

// Every topology record has a pointer right after the entity head from version 700 on.
constexpr TopologyField kExtraRef{kLink, 0, 700};

// Slots 1, 2 and 3 are what firstLump, firstWire and the transform methods read. Moving a row
// changes the file layout; changing a slot means changing the accessor with it.
constexpr TopologyField kBodyFields[] = {kExtraRef, {kLink, 1, 0}, {kLink, 2, 0}, {kLink, 3, 0}};
constexpr TopologyField kLumpFields[] = {kExtraRef, {kLink, 1, 0}, {kLink, 2, 0}, {kLink, 3, 0}};
// Slot 4, the first wire, exists from version 107 on. An older file leaves that link at its
// default, and an export to an older version leaves the wire out.
constexpr TopologyField kShellFields[] = {kExtraRef,      {kLink, 1, 0},   {kLink, 2, 0},
                                          {kLink, 3, 0},  {kLink, 4, 107}, {kLink, 5, 0}};
constexpr TopologyField kWireFields[] = {kExtraRef,       {kLink, 1, 0}, {kLink, 2, 0}, {kLink, 3, 0},
                                         {kLink, 4, 107}, {kLogical, 0, 107, kInOut}};
constexpr TopologyField kFaceFields[] = {
    kExtraRef,     {kLink, 1, 0}, {kLink, 2, 0},
    {kLink, 3, 0}, {kLink, 4, 0}, {kLink, 5, 0},
    {kLogical, 0, 0, kReversedForward}, {TopologyToken::kSides, 1, 105, kDoubleSingle}};
constexpr TopologyField kLoopFields[] = {kExtraRef, {kLink, 1, 0}, {kLink, 2, 0}, {kLink, 3, 0}};
// Slot 5, the owner, follows the sense in the file. Slot 6 has no row, and slot 8 is taken by the
// tolerant coedge's own link.
constexpr TopologyField kCoedgeFields[] = {kExtraRef,     {kLink, 1, 0}, {kLink, 2, 0}, {kBackLink, 3, 0},
                                           {kLink, 4, 0}, {TopologyToken::kSense, 0, 0, kReversedForward},
                                           {kLink, 5, 0}, {kLink, 7, 0}};
// From version 500 each vertex link is followed by its parameter: start vertex, start parameter,
// end vertex, end parameter. Before 500 the two links stand next to each other and the text is
// absent too.
constexpr TopologyField kEdgeFields[] = {kExtraRef,        {kLink, 1, 0},     {kDouble, 0, 500},
                                         {kLink, 2, 0},    {kDouble, 1, 500}, {kBackLink, 3, 0},
                                         {kLink, 4, 0},    {kLogical, 0, 0, kReversedForward},
                                         {kText, 0, 500}};
// The point is in slot 3, not 2, which is the slot pointRecord and position use.
constexpr TopologyField kVertexFields[] = {kExtraRef, {kBackLink, 1, 0}, {kLong, 0, 21200}, {kLink, 3, 0}};

// A tolerant record's rows: its base's, then its own.
template <std::size_t N, std::size_t M>
constexpr std::array<TopologyField, N + M> joined(const TopologyField (&base)[N], const TopologyField (&own)[M]) {
  std::array<TopologyField, N + M> rows{};
  for (std::size_t i = 0; i < N; ++i) rows[i] = base[i];
  for (std::size_t i = 0; i < M; ++i) rows[N + i] = own[i];
  return rows;
}

// Doubles 0 and 1 are free here because the plain coedge rows hold none. Link slot 8 is the last
// one in the nine-element store.
constexpr TopologyField kTcoedgeOwn[] = {{kDouble, 0, 0}, {kDouble, 1, 0}, {kLink, 8, 21200}};
// Slot 2, since the edge's own rows already keep the start and end parameters in doubles 0 and 1.
constexpr TopologyField kTedgeOwn[] = {{kDouble, 2, 0}};
constexpr TopologyField kTvertexOwn[] = {{kDouble, 0, 0}};
// The joined tables are namespace constants because fields() hands out spans over them; a span
// over a temporary array would dangle.
constexpr auto kTcoedgeFields = joined(kCoedgeFields, kTcoedgeOwn);
constexpr auto kTedgeFields = joined(kEdgeFields, kTedgeOwn);
constexpr auto kTvertexFields = joined(kVertexFields, kTvertexOwn);

// Guards the indexing of the logical store, which has two elements: a link row's slot can be as
// high as 8.
bool isLogical(TopologyToken token) {
  return token == TopologyToken::kLogical || token == TopologyToken::kSense || token == TopologyToken::kSides;
}

// The containment a double-sided face writes: "out", spelled as the sides logical was.
Logical containmentOut(const Logical& sides) {
  Logical containment(kInOut, false);
  containment.setSpelled(sides.spelled());
  return containment;
}

// The links of the coedge: the owner is a loop or a wire.
constexpr std::size_t kCoedgeOwner = 5;

}  // namespace

// ---- reading and writing by rows

void TopologyRecord::importFields(StreamIn& in) {
  Entity::importFields(in);
  for (const TopologyField& field : fields()) {
    // A skipped row consumes nothing and leaves the constructor's value. An edge from version 400,
    // for example, keeps parameters 0.0 and 1.0 and the text "unknown".
    if (in.version() < field.from) continue;
    switch (field.token) {
      case TopologyToken::kLink:
      case TopologyToken::kBackLink: links_[field.slot] = in.readPointer(); break;
      case TopologyToken::kSense:
        // Only text files up to version 201 hold the sense as an integer. A binary file of version
        // 201, or a text file of version 202, falls through to the ordinary logical.
        if (in.version() <= 201 && !in.isBinary()) {
          logicals_[field.slot] = Logical(field.words, in.readLong() != 0);
          break;
        }
        [[fallthrough]];
      case TopologyToken::kLogical:
        // The value is rebuilt with the row's word pair before reading, so that it carries
        // "reversed"/"forward" or "in"/"out" rather than the default words.
        logicals_[field.slot] = Logical(field.words);
        in.readLogical(logicals_[field.slot]);
        break;
      case TopologyToken::kSides: {
        logicals_[field.slot] = Logical(field.words);
        in.readLogical(logicals_[field.slot]);
        Logical containment(kInOut);
        // The containment has to be consumed even though its value is dropped; left in the stream,
        // it would be taken for the next field.
        if (logicals_[field.slot].value()) in.readLogical(containment);
        break;
      }
      case TopologyToken::kDouble: doubles_[field.slot] = in.readDouble(); break;
      case TopologyToken::kLong: longs_[field.slot] = in.readLong(); break;
      case TopologyToken::kText: text_ = in.readCountedString(); break;
    }
  }
}

void TopologyRecord::exportFields(StreamOut& out) {
  Entity::exportFields(out);
  for (const TopologyField& field : fields()) {
    // The same version test as on import, so a record written for a version has the rows that a
    // read of that version expects.
    if (out.version() < field.from) continue;
    const Logical* logical = isLogical(field.token) ? &logicals_[field.slot] : nullptr;
    switch (field.token) {
      case TopologyToken::kLink:
      case TopologyToken::kBackLink: out.writePointer(links_[field.slot]); break;
      case TopologyToken::kSense:
        if (out.version() <= 201 && !out.isBinary()) {
          out.writeLong(logical->value() ? 1 : 0);
          break;
        }
        [[fallthrough]];
      case TopologyToken::kLogical: out.writeLogical(*logical); break;
      case TopologyToken::kSides:
        out.writeLogical(*logical);
        if (logical->value()) out.writeLogical(containmentOut(*logical));
        break;
      case TopologyToken::kDouble: out.writeDouble(doubles_[field.slot]); break;
      case TopologyToken::kLong: out.writeLong(longs_[field.slot]); break;
      case TopologyToken::kText: out.writeCountedString(text_); break;
    }
  }
}

void TopologyRecord::resolveReferences(bool collect) {
  Entity::resolveReferences(collect);
  for (const TopologyField& field : fields()) {
    // Back links are a coedge's partner, an edge's first coedge and a vertex's edge. No version
    // test is made here: every link row is visited whatever the file's version.
    const bool followed = field.token == TopologyToken::kLink || (field.token == TopologyToken::kBackLink && !collect);
    if (followed) resolve(links_[field.slot]);
  }
}

// ---- the rows of each class

std::span<const TopologyField> Body::fields() const { return kBodyFields; }
std::span<const TopologyField> Lump::fields() const { return kLumpFields; }
std::span<const TopologyField> Shell::fields() const { return kShellFields; }
std::span<const TopologyField> Wire::fields() const { return kWireFields; }
std::span<const TopologyField> Face::fields() const { return kFaceFields; }
std::span<const TopologyField> Loop::fields() const { return kLoopFields; }
std::span<const TopologyField> Coedge::fields() const { return kCoedgeFields; }
std::span<const TopologyField> Tcoedge::fields() const { return kTcoedgeFields; }
std::span<const TopologyField> Edge::fields() const { return kEdgeFields; }
std::span<const TopologyField> Tedge::fields() const { return kTedgeFields; }
std::span<const TopologyField> Vertex::fields() const { return kVertexFields; }
std::span<const TopologyField> Tvertex::fields() const { return kTvertexFields; }

// ---- the links by name

Lump* Body::firstLump() const { return linkAs<Lump>(1); }
Wire* Body::firstWire() const { return linkAs<Wire>(2); }

bool Body::transformMatrix(QvGeTransform3d& matrix) const {
  const auto* transform = linkAs<Transform>(3);
  // The caller's matrix is left untouched on this path.
  if (transform == nullptr) return false;
  matrix = transform->fullMatrix();
  return true;
}

void Body::setTransform(const QvGeTransform3d& m) {
  auto* transform = linkAs<Transform>(3);
  // linkAs also gives null for a target of another class, so such a link is replaced by the new
  // transform record.
  if (transform == nullptr) {
    transform = owningFile()->make<Transform>();
    setLink(3, transform);
  }
  transform->setFullMatrix(m);
}

Lump* Lump::next() const { return linkAs<Lump>(1); }
Shell* Lump::firstShell() const { return linkAs<Shell>(2); }
Body* Lump::body() const { return linkAs<Body>(3); }

Shell* Shell::next() const { return linkAs<Shell>(1); }
Face* Shell::firstFace() const { return linkAs<Face>(3); }
Wire* Shell::firstWire() const { return linkAs<Wire>(4); }
Lump* Shell::lump() const { return linkAs<Lump>(5); }

// Export writes the stored logical with its own words, not the row's, so a wire made in memory
// needs the in/out pair from here. It is also the value a file before version 107 leaves, which
// makes isInside false.
Wire::Wire(File& file) : TopologyRecord(file) { logicals_[0] = Logical(kInOut, false); }
Wire* Wire::next() const { return linkAs<Wire>(1); }
Coedge* Wire::firstCoedge() const { return linkAs<Coedge>(2); }

Face::Face(File& file) : TopologyRecord(file) {
  logicals_[0] = Logical(kReversedForward, false);
  logicals_[1] = Logical(kDoubleSingle, false);
}
Face* Face::next() const { return linkAs<Face>(1); }
Loop* Face::firstLoop() const { return linkAs<Loop>(2); }
Shell* Face::shell() const { return linkAs<Shell>(3); }

Loop* Loop::next() const { return linkAs<Loop>(1); }
Coedge* Loop::firstCoedge() const { return linkAs<Coedge>(2); }
Face* Loop::face() const { return linkAs<Face>(3); }

// The first coedge met twice along the chain from the first: where the chain's ring begins.
// One walker goes two steps for the other's one until they meet inside the ring; from there
// and from the first coedge, walking alike, they meet at its beginning.
Coedge* Loop::startCoedge() {
  // Only a start that was found is kept; an open chain is walked again on each call.
  if (start_ != nullptr) return start_;
  Coedge* const first = firstCoedge();
  Coedge* slow = first;
  Coedge* fast = first;
  // For a chain A, B, C, D that leads back to B, the walkers stand at (slow B, fast C), (C, B),
  // then meet at D. Walking on from A and D in single steps, both reach B, which is the start. The
  // test comes last because both walkers begin on the same coedge.
  do {
    // An empty loop or an open chain ends here. The slow walker needs no null test, as it only
    // steps on coedges the fast one has already passed.
    if (fast == nullptr || (fast = fast->next()) == nullptr) return nullptr;
    fast = fast->next();
    slow = slow->next();
  } while (fast != slow);
  for (slow = first; slow != fast; slow = slow->next()) fast = fast->next();
  return start_ = slow;
}

std::size_t Loop::coedgeCount() {
  Coedge* start = startCoedge();
  if (start == nullptr) return 0;
  std::size_t count = 1;
  for (Coedge* at = start->next(); at != nullptr && at != start; at = at->next()) ++count;
  return count;
}

Coedge::Coedge(File& file) : TopologyRecord(file) { logicals_[0] = Logical(kReversedForward, false); }
Coedge* Coedge::next() const { return linkAs<Coedge>(1); }
Coedge* Coedge::previous() const { return linkAs<Coedge>(2); }
Coedge* Coedge::partner() const { return linkAs<Coedge>(3); }
Edge* Coedge::edge() const { return linkAs<Edge>(4); }
// loop() and wire() read the same slot; the class of the owner decides which of them answers and
// which gives null.
Loop* Coedge::loop() const { return linkAs<Loop>(kCoedgeOwner); }
Wire* Coedge::wire() const { return linkAs<Wire>(kCoedgeOwner); }

Vertex* Coedge::startVertex() const { return vertexAlong(true); }
Vertex* Coedge::endVertex() const { return vertexAlong(false); }

Vertex* Coedge::vertexAlong(bool atStart) const {
  const Edge* used = edge();
  if (used == nullptr) raise(ErrorCode::kBadToken);
  // A forward coedge maps start to start. A reversed one swaps: asked for its start, false == true
  // picks the edge's end vertex; asked for its end, false == false picks the start vertex.
  return isForward() == atStart ? used->startVertex() : used->endVertex();
}

// ---- edge

Edge::Edge(File& file) : TopologyRecord(file) {
  logicals_[0] = Logical(kReversedForward, false);
  doubles_[1] = 1.0;
  text_ = "unknown";
}

Vertex* Edge::startVertex() const { return linkAs<Vertex>(1); }
Vertex* Edge::endVertex() const { return linkAs<Vertex>(2); }
Coedge* Edge::firstCoedge() const { return linkAs<Coedge>(3); }

// Two missing vertices compare equal as well, so an edge with neither vertices nor curve counts as
// degenerate.
bool Edge::isDegenerate() const { return startVertex() == endVertex() && curveRecord() == nullptr; }

std::size_t Edge::coedgeCount() const {
  std::size_t count = 0;
  walkRing(firstCoedge(), [](Coedge& coedge) { return coedge.partner(); }, [&](Coedge&) { ++count; });
  return count;
}

void Edge::importFields(StreamIn& in) {
  TopologyRecord::importFields(in);
  // Before version 500 the file holds no parameters, and the defaults in the store must not pass
  // for real ones; computeParameters replaces them on first demand.
  paramsKnown_ = in.version() >= 500;
}

void Edge::exportFields(StreamOut& out) {
  // Must run before the rows are written, since they copy the stored doubles as they are. Older
  // versions have no parameter rows and need no computation.
  if (out.version() >= 500) computeParameters();
  TopologyRecord::exportFields(out);
}

namespace {

// A curve's turn is added to the end until it is past the start; the pair is then moved by
// whole turns into [lo, hi]. Bounded so that hostile values cannot keep it turning.
void bringIntoRange(double& start, double& end, double period, double lo, double hi) {
  constexpr int kMostTurns = 64;
  constexpr double kSlack = 1e-6;
  // Written as a negated comparison so that a NaN period is turned away along with zero and
  // negative ones.
  if (!(period > 0.0) || !std::isfinite(period)) return;
  for (int turn = 0; turn < kMostTurns && end < start; ++turn) end += period;
  // A value lying on lo is lifted a turn here and brought back by the next loop, so start 0 and
  // end 5 in [0, 10] with period 10 come out unchanged.
  for (int turn = 0; turn < kMostTurns && (start < lo + kSlack || end < lo + kSlack); ++turn) {
    start += period;
    end += period;
  }
  // Running last, this loop decides for a pair that straddles the seam. With period 10 and range
  // [0, 10], start 8 and end 3 first become 8 and 13, then -2 and 3: the end lies in the range,
  // the start below it.
  for (int turn = 0; turn < kMostTurns && (end > hi + kSlack || start > hi + kSlack); ++turn) {
    start -= period;
    end -= period;
  }
}

// The parameter of the vertex on the curve, fallback when it has none.
double paramOfVertex(const CurveDef& definition, const Vertex* vertex, double fallback) {
  if (vertex == nullptr) return fallback;
  try {
    return definition.paramOf(vertex->position());
  } catch (const ABException&) {
    return fallback;
  }
}

}  // namespace

// The parameters of the vertices on the curve; on a closed curve the end is taken a whole turn
// on when the vertices meet, and the pair is moved by whole turns into the curve's range.
void Edge::computeParameters() {
  if (paramsKnown_) return;
  // Set before the work, so a computation that falls back to default values is not tried again.
  paramsKnown_ = true;
  auto* record = dynamic_cast<Curve*>(curveRecord());
  if (record == nullptr) {
    // Without any curve record both parameters are 0; with a curve record that is not a Curve they
    // are 0 and 1.
    doubles_[0] = 0.0;
    doubles_[1] = curveRecord() != nullptr ? 1.0 : 0.0;
    return;
  }
  const CurveDef& definition = record->definition();
  // The fallbacks differ, so an edge with neither vertex gets 0 and 1 and is not mistaken for one
  // whose ends meet.
  double start = paramOfVertex(definition, startVertex(), 0.0);
  double end = paramOfVertex(definition, endVertex(), 1.0);
  const bool reversed = !isForward();
  // A reversed edge keeps its parameters negated so that they rise along the edge: running from
  // curve parameter 5 to 2, it stores -5 and -2.
  if (reversed) start = -start, end = -end;
  try {
    const bool periodic = definition.isClosed();
    // Equal parameters on a closed curve mean the whole turn, not an edge of no length: 3 and 3
    // with period 10 become 3 and 13.
    if (start == end && periodic) {
      end = start + definition.period();
    } else if (start == end) {
      start = definition.startParam();
      end = definition.endParam();
    }
    if (periodic) {
      const QvGeInterval& range = definition.range();
      const double lo = range.isBounded() ? range.lowerBound() : definition.startParam();
      const double hi = range.isBounded() ? range.upperBound() : definition.endParam();
      if (reversed) {
        // The values are already negated, so the range is mirrored too: [0, 10] becomes [-10, 0].
        bringIntoRange(start, end, definition.period(), -hi, -lo);
      } else {
        bringIntoRange(start, end, definition.period(), lo, hi);
      }
    }
  } catch (const ABException&) {
    // Drops whatever was worked out before the exception, so no half-adjusted pair is stored.
    start = end = 0.0;
  }
  doubles_[0] = start;
  doubles_[1] = end;
}

double Edge::orientedStartParam() {
  computeParameters();
  const auto* record = dynamic_cast<const Curve*>(curveRecord());
  // Negating alone turns a stored -5 and -2 into 5 and 2, which is the answer on an intcurve. On
  // other curve kinds the ends are exchanged as well, giving 2 and 5, rising along the curve.
  // orientedEndParam must apply the same test, or the two would not form a pair.
  const bool swapped = !isForward() && record != nullptr && record->curveKind() != CurveKind::kIntcurve;
  return swapped ? -doubles_[1] : isForward() ? doubles_[0] : -doubles_[0];
}

double Edge::orientedEndParam() {
  computeParameters();
  const auto* record = dynamic_cast<const Curve*>(curveRecord());
  const bool swapped = !isForward() && record != nullptr && record->curveKind() != CurveKind::kIntcurve;
  return swapped ? -doubles_[0] : isForward() ? doubles_[1] : -doubles_[1];
}

// ---- vertex

Vertex::Vertex(File& file) : TopologyRecord(file) { longs_[0] = 2; }

Edge* Vertex::edge() const { return linkAs<Edge>(1); }

QvGePoint3d Vertex::position() const {
  const auto* point = linkAs<Point>(3);
  if (point == nullptr) raise(ErrorCode::kBadData);
  return point->position();
}

void checkVertexPoints(const File& file) {
  for (std::size_t i = 0; i < file.size(); ++i) {
    const Entity* entity = file.entityAt(std::int64_t(i));
    // The cast below relies on this kind test. Tvertex inherits the kind from Vertex, so tolerant
    // vertices are checked too.
    if (entity == nullptr || entity->recordKind() != Entity::RecordKind::kVertex) continue;
    const Entity* point = static_cast<const Vertex*>(entity)->pointRecord();
    if (point == nullptr || point->recordKind() == Entity::RecordKind::kUnknown) continue;
    if (point->recordKind() != Entity::RecordKind::kPoint) raise(ErrorCode::kBadData);
  }
}

bool Vertex::hasConsistentEdgeEnd() const {
  // Undetermined counts as consistent, so an export keeps a stored 2 even where the edge would
  // give a definite answer.
  if (edgeEnd() == 2) return true;
  const Edge* at = edge();
  // A stored 0 or 1 claims an end of some edge, which cannot hold without one; an export then
  // turns it into 2.
  if (at == nullptr) return false;
  return (edgeEnd() == 0 && at->startVertex() == this) || (edgeEnd() == 1 && at->endVertex() == this);
}

std::int32_t Vertex::computeEdgeEnd() const {
  const Edge* at = edge();
  if (at == nullptr) return 2;
  // The start is tested first, so a vertex at both ends of a closed edge gets 0.
  if (at->startVertex() == this) return 0;
  return at->endVertex() == this ? 1 : 2;
}

void Vertex::exportFields(StreamOut& out) {
  // Only a value that contradicts the edge is replaced. On a closed edge a stored 1 therefore
  // survives, although computeEdgeEnd would answer 0.
  if (out.version() >= 21200 && !hasConsistentEdgeEnd()) longs_[0] = computeEdgeEnd();
  TopologyRecord::exportFields(out);
}

}  // namespace ACIS
