/*
 * Keeps an entity's attributes as a doubly linked chain, and reads, writes and resolves the
 * attribute records themselves. The entity holds the head of the chain; attaching and detaching
 * keep head, next, previous and owner in step. Pointers just read are unresolved until
 * resolveReferences has run, so walks along a chain, checkAttributeChains among them, come after
 * it. Import and export of a class go through the same fields in the same order, the base class's
 * first.
 */
#include "kit/modeler/acis/acis_attrib.h"

#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"

namespace ACIS {

namespace {

Attrib* asAttribute(Entity* entity) { return entity != nullptr ? entity->asAttrib() : nullptr; }

}  // namespace

// ---- the chain, members of every entity

Attrib* Entity::firstAttribute() const { return asAttribute(attribute_.get()); }

// Takes only an unlinked attribute: one with a neighbour or an owner fails before anything
// changes, since its old chain would still point at it. The new one goes to the end, so the chain
// keeps the order of attaching.
Entity& Entity::attachAttribute(Attrib* attribute) {
  if (attribute == nullptr || attribute->next() != nullptr || attribute->previous() != nullptr ||
      attribute->owner() != nullptr)
    raise(ErrorCode::kBadAttach);
  Attrib* last = firstAttribute();
  if (last == nullptr) {
    attribute_ = Pointer(attribute);
  } else {
    while (last->next() != nullptr) last = last->next();
    last->next_ = Pointer(attribute);
    attribute->previous_ = Pointer(last);
  }
  attribute->owner_ = Pointer(this);
  return *this;
}

Entity& Entity::detachAttribute(Attrib* attribute) {
  if (attribute == nullptr) raise(ErrorCode::kBadAttach);
  Attrib* next = attribute->next();
  Attrib* previous = attribute->previous();
  // The links are checked before the first one changes, so a failure leaves the chain as it was.
  // An attribute with no previous one must be this entity's head, because the head is what gets
  // replaced below.
  if (attribute->owner() != this || (next != nullptr && next->owner() != this) ||
      (previous != nullptr && previous->owner() != this) || (previous == nullptr && firstAttribute() != attribute))
    raise(ErrorCode::kBadData);
  if (previous != nullptr) {
    previous->next_ = Pointer(next);
  } else {
    attribute_ = Pointer(next);
  }
  if (next != nullptr) next->previous_ = Pointer(previous);
  // Cleared links let attachAttribute accept the attribute again.
  attribute->next_ = Pointer();
  attribute->previous_ = Pointer();
  attribute->owner_ = Pointer();
  return *this;
}

// ---- the base record

void Attrib::importFields(StreamIn& in) {
  Entity::importFields(in);
  next_ = in.readPointer();
  previous_ = in.readPointer();
  owner_ = in.readPointer();
}

void Attrib::exportFields(StreamOut& out) {
  Entity::exportFields(out);
  out.writePointer(next_).writePointer(previous_).writePointer(owner_);
}

void Attrib::resolveReferences(bool collect) {
  Entity::resolveReferences(collect);
  resolve(next_);
  resolve(previous_);
  resolve(owner_);
}

Attrib* Attrib::next() const { return asAttribute(next_.get()); }
Attrib* Attrib::previous() const { return asAttribute(previous_.get()); }

void checkAttributeChains(const File& file) {
  // mark[i]: the chain that met record i first (0 for none yet).
  std::vector<std::size_t> mark(file.size(), 0);
  for (std::size_t start = 0; start < file.size(); ++start) {
    const std::size_t chain = start + 1;
    for (Attrib* at = file.entityAt(std::int64_t(start))->firstAttribute(); at != nullptr; at = at->next()) {
      const auto index = std::size_t(at->recordIndex());
      // A negative index becomes a huge one in the cast, so it ends the walk here too.
      if (index >= mark.size()) break;
      // If entity 0 has the chain 3, 5, 3, its number is 1: records 3 and 5 are marked 1, and the
      // second visit to 3 finds 1 again and fails.
      if (mark[index] == chain) raise(ErrorCode::kBadData);
      if (mark[index] != 0) break;  // walked already, from an earlier owner, without a loop
      mark[index] = chain;
    }
  }
}

// ---- tag

void Attrib_Tag::importFields(StreamIn& in) {
  Attrib_Sys::importFields(in);
  in.readLogical(originLost_);
  // The flag decides which one field follows, so it has to be read first; export branches on it in
  // the same way.
  if (originLost_.value()) {
    lostTag_ = in.readLong();
  } else {
    origin_ = in.readPointer();
  }
}

void Attrib_Tag::exportFields(StreamOut& out) {
  Attrib_Sys::exportFields(out);
  out.writeLogical(originLost_);
  if (originLost_.value()) {
    out.writeLong(lostTag_);
  } else {
    out.writePointer(origin_);
  }
}

void Attrib_Tag::resolveReferences(bool collect) {
  Attrib_Sys::resolveReferences(collect);
  if (!originLost_.value()) resolve(origin_);
}

// ---- vertedge

void Attrib_Vertedge::importFields(StreamIn& in) {
  Attrib_Sys::importFields(in);
  const std::int32_t count = in.readLong();
  // Checked before it sizes the vectors: a negative count would turn into a huge size in the cast.
  in.checkCount(count);
  edges_.assign(std::size_t(count), Pointer());
  values_.resize(std::size_t(count), 2);
  for (std::int32_t i = 0; i < count; ++i) {
    edges_[std::size_t(i)] = in.readPointer();
    // Values alternate with the edges: two edges give edge, value, edge, value from 21200 on, and
    // edge, edge below it.
    if (in.version() >= 21200) values_[std::size_t(i)] = in.readLong();
  }
}

void Attrib_Vertedge::exportFields(StreamOut& out) {
  Attrib_Sys::exportFields(out);
  out.writeLong(std::int32_t(edges_.size()));
  for (std::size_t i = 0; i < edges_.size(); ++i) {
    out.writePointer(edges_[i]);
    if (out.version() >= 21200) out.writeLong(values_[i]);
  }
}

void Attrib_Vertedge::resolveReferences(bool collect) {
  Attrib_Sys::resolveReferences(collect);
  if (collect) return;
  for (Pointer& edge : edges_) resolve(edge);
}

}  // namespace ACIS
