#include "kit/db/core/object/object_walk.h"

#include <array>
#include <deque>
#include <utility>

#include "kit/db/core/database/stub_marks.h"

namespace {

struct Walk {
  std::deque<std::pair<QvDbObjectId, std::function<void(QvDbObjectId)>>> waiting;
  QvDbStubMarks taken{0};  // 1 for each stub taken in

  // Whether id is taken in now (it was not before).
  bool take(QvDbObjectId id) { return std::exchange(taken.at(id.stub()), std::uint8_t(1)) == 0; }
};

// The walk of each kind running now (a database serves one thread).
std::array<Walk*, std::size_t(QvDbObjectWalkKind::kCount)> gRunning{};

}  // namespace

void qvWalkInTurn(QvDbObjectWalkKind kind, QvDbObjectId id, std::function<void(QvDbObjectId)> step) {
  if (id.isNull()) return;
  Walk*& running = gRunning[std::size_t(kind)];
  if (running != nullptr) {
    if (running->take(id)) running->waiting.emplace_back(id, std::move(step));
    return;
  }
  Walk walk;
  struct Finish {
    Walk*& running;
    ~Finish() { running = nullptr; }
  } finish{running};
  running = &walk;
  walk.take(id);
  walk.waiting.emplace_back(id, std::move(step));
  while (!walk.waiting.empty()) {
    auto [next, nextStep] = std::move(walk.waiting.front());
    walk.waiting.pop_front();
    nextStep(next);
  }
}
