/*
 * Forwards the questions asked of a handle to the model element behind it, casting the stored
 * pointer to the interface needed on each call. Most queries cast through side(), which throws
 * when the cast fails, while surfaceKind and the subentity operations answer with status numbers.
 * Handles reached from another handle receive its owner record too, so they stay tied to the same
 * body. Colours go through two shared helpers that turn raw attribute values into a colour word.
 */
#include "kit/ge/brep_handles.h"

#include <new>

namespace {

constexpr unsigned kColorIndexAttribute = 1;
constexpr unsigned kTrueColorAttribute = 2;
constexpr std::uint16_t kLastColorIndex = 256;  // by layer

// out = the colour index when it is one a colour word takes (read as unsigned 16 bits).
bool takeColorIndex(std::int16_t index, QvCmColorWord& out) {
  // Read as unsigned, -1 becomes 65535 and is refused like other values above 256; out is then
  // left alone.
  if (std::uint16_t(index) > kLastColorIndex) return false;
  QvCmColorWord::setColorIndexOf(out.word, std::uint16_t(index));
  return true;
}

void takeTrueColor(std::int32_t color, QvCmColorWord& out) { out.setColor(QvCmColorWord(std::uint32_t(color))); }

}  // namespace

QvString QvBrErrorContext::description() const {
  QvString text;
  text.format(u"BREP error %d", int(number_));
  return text;
}

// When the allocation fails the error is still thrown, only without a context, and number() then
// falls back to kQvBrNoImplementation.
QvBrException::QvBrException(std::int32_t number)
    : QvError(eQvInvalidInput, new (std::nothrow) QvRxObjectImpl<QvBrErrorContext>(number)) {}

std::int32_t QvBrException::number() const {
  const auto* context = dynamic_cast<const QvBrErrorContext*>(this->context());
  return context != nullptr ? context->number() : kQvBrNoImplementation;
}

bool QvBrEntity::isSameAs(const QvBrEntity& other) const {
  // Only null pointers count as empty here; an element that calls itself null is still compared
  // through isEqualTo.
  if (implementation_ == nullptr || other.implementation_ == nullptr)
    return implementation_ == other.implementation_;
  return implementation_->isEqualTo(other.implementation_);
}

bool QvBrEntity::isEmpty() const { return implementation_ == nullptr || implementation_->isNull(); }

std::int32_t QvBrEntity::bindSubentity(const QvBrBrep& brep, QvBrOwner owner, std::int32_t kind,
                                       std::int32_t index) {
  // The owner is replaced before the kind is checked, so a refused kind still leaves the handle
  // with the new record.
  owner_ = std::move(owner);
  if (kind < 0 || kind > 3) return kQvBrWrongSubentityKind;
  QvIBrEntity* model = brep.implementation();
  if (kind == 0) {
    implementation_ = model;
  } else {
    auto* file = dynamic_cast<QvIBrFile*>(model);
    // The result is kQvBrOk even when no element was found, so callers have to ask isEmpty()
    // before using the handle.
    implementation_ = file != nullptr ? file->entityByIndex(kind, index) : nullptr;
  }
  return kQvBrOk;
}

std::int32_t QvBrEntity::subentity(QvBrOwner& owner, std::int32_t& kind, std::int32_t& index) const {
  if (isEmpty() || owner_ == nullptr || owner_->empty()) return kQvBrNotASubentity;
  // kind and index may already be overwritten when this fails, while owner is assigned only on
  // success.
  if (implementation_->subentityId(kind, index) != 0) return kQvBrWrongSubentityKind;
  owner = owner_;
  return kQvBrOk;
}

bool QvBrBrep::bodyTransform(QvGeTransform3d& out) const {
  QvIBrFile* model = file();
  QvIBrEntity* body = nullptr;
  // A null start with a null iterator asks for the first body. If there is none, the cast of the
  // null pointer gives null and the answer is false.
  model->nextBrep(nullptr, body);
  auto* brep = dynamic_cast<QvIBrBrep*>(body);
  return brep != nullptr && brep->transform(out);
}

bool QvBrFace::readColor(QvCmColorWord& out) const {
  const QvIBrFace* face = side<QvIBrFace>();
  std::int32_t color = 0;
  if (face->trueColor(color)) {
    takeTrueColor(color, out);
    return true;
  }
  std::int16_t index = 0;
  return face->colorIndex(index) && takeColorIndex(index, out);
}

bool QvBrFace::material(std::int32_t& out) const { return side<QvIBrFace>()->material(out); }

bool QvBrFace::materialMapper(QvGeTransform3d& matrix, std::int32_t& projection, std::int32_t& tiling,
                              std::int32_t& autoTransform) const {
  // The bytes are received here and widened only on success, so a failed call leaves the three
  // numbers as they were; matrix is handed to the element directly.
  std::uint8_t settings[3] = {};
  if (!side<QvIBrFace>()->materialMapper(matrix, settings[0], settings[1], settings[2])) return false;
  projection = settings[0];
  tiling = settings[1];
  autoTransform = settings[2];
  return true;
}

std::int32_t QvBrFace::surfaceKind(QvGeEntityKind& out) const {
  // Casts directly instead of calling side(), which would throw for an empty handle.
  const auto* face = dynamic_cast<const QvIBrFace*>(implementation());
  if (face == nullptr) return kQvBrNoImplementation;
  return face->surfaceKind(out) ? 0 : 2;
}

std::unique_ptr<QvGeSurface> QvBrFace::surfaceOfFace() const { return side<QvIBrFace>()->surface(); }

QvBrFace QvBrLoop::owningFace() const {
  QvBrFace face;
  // A loop without a face gives an empty handle here, not an exception; a later query through
  // side() on that handle throws.
  face.set(side<QvIBrLoop>()->owningFace(), owner());
  return face;
}

QvGePoint3d QvBrVertex::point() const { return side<QvIBrVertex>()->position(); }

bool QvBrEdge::isForward() const { return side<QvIBrEdge>()->isForward(); }
QvGeEntityKind QvBrEdge::curveKind() const { return side<QvIBrEdge>()->curveKind(); }
std::unique_ptr<QvGeCurve3d> QvBrEdge::curveOfEdge() const { return side<QvIBrEdge>()->curve(); }

bool QvBrEdge::startVertex(QvBrVertex& out) const {
  QvIBrVertex* vertex = side<QvIBrEdge>()->startVertex();
  if (vertex == nullptr) return false;
  // The vertex shares this edge's owner record; out is untouched when there is no vertex.
  out.set(vertex, owner());
  return true;
}

bool QvBrEdge::endVertex(QvBrVertex& out) const {
  QvIBrVertex* vertex = side<QvIBrEdge>()->endVertex();
  if (vertex == nullptr) return false;
  out.set(vertex, owner());
  return true;
}

bool QvBrEdge::readColor(QvCmColorWord& out) const {
  const QvIBrEdge* edge = side<QvIBrEdge>();
  const bool indexed = edge->hasColorAttribute(kColorIndexAttribute);
  const bool trueColored = edge->hasColorAttribute(kTrueColorAttribute);
  // An edge with only an index skips this step, because trueColor may answer with the colour of
  // the adjoining face and hide the edge's own index.
  if (trueColored || !indexed) {
    std::int32_t color = 0;
    if (edge->trueColor(color)) {
      takeTrueColor(color, out);
      return true;
    }
    // A true-colour attribute that yields no colour ends the search unless an index attribute
    // exists too. With both attributes, or neither, the index is tried next.
    if (trueColored && !indexed) return false;
  }
  std::int16_t index = 0;
  return edge->colorIndex(index) && takeColorIndex(index, out);
}
