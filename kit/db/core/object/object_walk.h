// Walks from object to object over ids a drawing sets (dictionary entries, extension
// dictionaries): a step that would go on to another object hands its id to the walk instead of
// recursing, so no chain of links, however deep or cyclic, deepens the stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "kit/db/core/database/stub_marks.h"
#include "kit/db/core/ids/object_id.h"

// The queue of a walk in turn: the steps handed on while it runs wait in turn, each object
// (a step's id, never null) taken in once. Step has a member id.
template <class Step>
class QvDbTurnQueue {
 public:
  QvDbTurnQueue() { waiting_.reserve(16); }
  // Adds step unless its object was taken in before.
  void handOn(Step step) {
    if (!taken(step.id.stub())) waiting_.push_back(std::move(step));
  }
  // run(step) for each step in turn, those handed on meanwhile included; a step that throws
  // ends the walk.
  template <class Run>
  void walk(const Run& run) {
    for (std::size_t at = 0; at < waiting_.size(); ++at) {
      Step step = std::move(waiting_[at]);  // the queue may grow while the step runs
      run(step);
    }
  }

 private:
  // Whether stub was taken in before (it is from now on). A short queue is looked through; a
  // longer one marks its stubs.
  bool taken(const QvDbStub* stub) {
    constexpr std::size_t kLookedThrough = 32;
    if (waiting_.size() < kLookedThrough) {
      for (const Step& step : waiting_)
        if (step.id.stub() == stub) return true;
      return false;
    }
    if (!marks_) {
      marks_.emplace(2 * kLookedThrough);
      for (const Step& step : waiting_) marks_->at(step.id.stub()) = 1;
    }
    return std::exchange(marks_->at(stub), std::uint8_t(1)) != 0;
  }

  std::vector<Step> waiting_;             // every step taken in, in turn
  std::optional<QvDbStubMarks> marks_;    // 1 for each stub taken in, once the queue is long
};

// The kinds of walk; each kind has at most one walk running at a time.
enum class QvDbObjectWalkKind { kVersionConversion, kAfterLoad, kCount };

// Takes id with its step into the walk of kind. While a walk of that kind runs (a step of it
// called this), the pair joins the end of the walk's queue and this returns at once;
// otherwise this call is the walk: it runs step on id, then each pair handed on meanwhile, in
// turn. An object is taken in once per walk (a later hand-over of it is dropped); null ids
// are passed over. A step that throws ends the walk, and the error reaches the call that
// started it.
void qvWalkInTurn(QvDbObjectWalkKind kind, QvDbObjectId id, std::function<void(QvDbObjectId)> step);
