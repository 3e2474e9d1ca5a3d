/*
 * Replaces recursion between objects with a queue for each kind of walk. The first call of a kind
 * owns the queue on its stack and drains it; calls its steps make find the slot filled and only
 * append.
 */
#include "kit/db/core/object/object_walk.h"

#include <array>
#include <utility>

namespace {

struct Step {
  QvDbObjectId id;
  std::function<void(QvDbObjectId)> run;
};

// The walk of each kind running now (a database serves one thread).
std::array<QvDbTurnQueue<Step>*, std::size_t(QvDbObjectWalkKind::kCount)> gRunning{};

}  // namespace

void qvWalkInTurn(QvDbObjectWalkKind kind, QvDbObjectId id, std::function<void(QvDbObjectId)> step) {
  if (id.isNull()) return;
  QvDbTurnQueue<Step>*& running = gRunning[std::size_t(kind)];
  if (running != nullptr) {
    running->handOn({id, std::move(step)});
    return;
  }
  QvDbTurnQueue<Step> walk;
  // Empties the slot on a throw too, or the next call would append to a queue already destroyed.
  struct Finish {
    QvDbTurnQueue<Step>*& running;
    ~Finish() { running = nullptr; }
  } finish{running};
  running = &walk;
  walk.handOn({id, std::move(step)});
  walk.walk([](Step& next) { next.run(next.id); });
}
