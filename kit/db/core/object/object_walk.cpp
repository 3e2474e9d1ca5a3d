#include "kit/db/core/object/object_walk.h"

#include <array>
#include <deque>
#include <unordered_set>
#include <utility>

namespace {

struct Walk {
  std::deque<std::pair<QvDbObjectId, std::function<void(QvDbObjectId)>>> waiting;
  std::unordered_set<const QvDbStub*> taken;
};

// The walk of each kind running now (a database serves one thread).
std::array<Walk*, std::size_t(QvDbObjectWalkKind::kCount)> gRunning{};

}  // namespace

void qvWalkInTurn(QvDbObjectWalkKind kind, QvDbObjectId id, std::function<void(QvDbObjectId)> step) {
  if (id.isNull()) return;
  Walk*& running = gRunning[std::size_t(kind)];
  if (running != nullptr) {
    if (running->taken.insert(id.stub()).second) running->waiting.emplace_back(id, std::move(step));
    return;
  }
  Walk walk;
  struct Finish {
    Walk*& running;
    ~Finish() { running = nullptr; }
  } finish{running};
  running = &walk;
  walk.taken.insert(id.stub());
  walk.waiting.emplace_back(id, std::move(step));
  while (!walk.waiting.empty()) {
    auto [next, nextStep] = std::move(walk.waiting.front());
    walk.waiting.pop_front();
    nextStep(next);
  }
}
