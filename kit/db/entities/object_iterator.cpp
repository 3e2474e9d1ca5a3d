#include "kit/db/entities/object_iterator.h"

#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

void QvDbListIterator::start(bool atBeginning, bool skipErased) {
  at_ = atBeginning ? 0 : (size() == 0 ? 0 : size() - 1);
  if (skipErased) skip(atBeginning);
}

bool QvDbListIterator::done() const { return at_ >= size(); }

QvDbObjectId QvDbListIterator::objectId() const {
  if (holdsObjects_) qvRaise(eQvNotApplicable);
  return done() ? QvDbObjectId() : ids_[at_];
}

QvDbObjectPtr QvDbListIterator::entity(QvDbOpenMode mode, bool openErased) {
  if (done()) return nullptr;
  if (holdsObjects_) return objects_[at_];
  QvDbObjectPtr opened;
  if (ids_[at_].openObjectWithResult(opened, mode, openErased) != 0) return nullptr;
  return opened;
}

void QvDbListIterator::step(bool forward, bool skipErased) {
  if (done()) return;
  if (forward) {
    ++at_;
  } else {
    at_ = at_ == 0 ? size() : at_ - 1;
  }
  if (skipErased) skip(forward);
}

// Erased entries of a list of ids are passed over (objects are never erased).
void QvDbListIterator::skip(bool forward) {
  if (holdsObjects_) return;
  while (!done() && ids_[at_].isErased()) at_ = forward ? at_ + 1 : (at_ == 0 ? size() : at_ - 1);
}

bool QvDbListIterator::seekId(QvDbObjectId id) {
  if (holdsObjects_) return false;
  for (at_ = 0; at_ < ids_.size(); ++at_)
    if (ids_[at_] == id) return true;
  return false;
}
