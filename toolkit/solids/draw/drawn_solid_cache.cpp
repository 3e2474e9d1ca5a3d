/*
 * Records a draw while it passes through to the caller and can later send it again from memory.
 * The draw runs on the request made by recordingRequest, whose static procedures get the
 * DrawnSolid back through userData, add a step and then forward the call whether or not the step
 * was kept. The cache takes finished records through keep and hands them out through find for
 * replay. Tolerances are process-wide state, so a change in them is stored as a step of its own.
 */
#include "toolkit/solids/draw/drawn_solid_cache.h"

#include <algorithm>

HctSatDrawRequest DrawnSolid::recordingRequest(const HctSatDrawRequest& caller) {
  // Only the address is kept: the static procedures read the caller's procedures and userData
  // through it at each call.
  caller_ = &caller;
  HctSatDrawRequest request = caller;
  request.beginPrimitive = begin;
  request.endPrimitive = end;
  request.addVertex = vertex;
  // Code that tests warning for null sees the same answer as with the caller's own request, and
  // warn can forward without a test.
  request.warning = caller.warning != nullptr ? warn : nullptr;
  request.userData = this;
  return request;
}

// The step after the tolerances in force, when they changed since the last step.
bool DrawnSolid::record(const Step& step) {
  if (overflowed_) return false;
  const SolidTolerances& now = solidTolerances();
  const bool changed = states_.empty() || states_.back() != now;
  // A tolerance change needs room for two steps. With 65535 steps held, a plain step still fits,
  // while one that follows a change overflows.
  if (steps_.size() + (changed ? 2 : 1) > kMaxSteps) {
    overflowed_ = true;
    steps_ = {};
    warnings_ = {};
    states_ = {};
    return false;
  }
  if (changed) {
    // The index is the place the new state is about to take, so this push comes before the one on
    // states_. The step also goes ahead of the call that saw the change, so that replay sets the
    // tolerances first.
    steps_.push_back({Step::kTolerances, static_cast<int32_t>(states_.size()), 0, 0, 0});
    states_.push_back(now);
  }
  steps_.push_back(step);
  return true;
}

void DrawnSolid::begin(int32_t kind, void* self) {
  auto* drawn = static_cast<DrawnSolid*>(self);
  drawn->record({Step::kBegin, kind, 0, 0, 0});
  drawn->caller_->beginPrimitive(kind, drawn->caller_->userData);
}

void DrawnSolid::end(void* self) {
  auto* drawn = static_cast<DrawnSolid*>(self);
  drawn->record({Step::kEnd, 0, 0, 0, 0});
  drawn->caller_->endPrimitive(drawn->caller_->userData);
}

void DrawnSolid::vertex(double x, double y, double z, void* self) {
  auto* drawn = static_cast<DrawnSolid*>(self);
  drawn->record({Step::kVertex, 0, x, y, z});
  drawn->caller_->addVertex(x, y, z, drawn->caller_->userData);
}

void DrawnSolid::warn(const char* text, void* self) {
  auto* drawn = static_cast<DrawnSolid*>(self);
  // The text is stored only when its step was, which keeps the index, read from the size before
  // the push, pointing at this text.
  if (drawn->record({Step::kWarning, static_cast<int32_t>(drawn->warnings_.size()), 0, 0, 0})) {
    drawn->warnings_.emplace_back(text);
    drawn->warningBytes_ += drawn->warnings_.back().capacity();
  }
  drawn->caller_->warning(text, drawn->caller_->userData);
}

void DrawnSolid::replay(const HctSatDrawRequest& request) const {
  SolidTolerancesScope keepCallersTolerances;
  for (const Step& step : steps_) {
    switch (step.kind) {
      case Step::kBegin: request.beginPrimitive(step.value, request.userData); break;
      case Step::kVertex: request.addVertex(step.x, step.y, step.z, request.userData); break;
      case Step::kEnd: request.endPrimitive(request.userData); break;
      case Step::kWarning: request.warning(warnings_[static_cast<size_t>(step.value)].c_str(), request.userData); break;
      case Step::kTolerances: solidTolerances() = states_[static_cast<size_t>(step.value)]; break;
    }
  }
}

// A returned pointer survives growth of entries_, which moves the unique_ptr and not the record,
// but it dies when keep drops the entry or clear runs.
const DrawnSolid* DrawnSolidCache::find(const std::string& text, const HctSatDrawRequest& request) const {
  for (const Entry& entry : entries_) {
    // The settings are compared first, so the long text is read only for entries that already
    // agree on them.
    if (entry.curveSegments == request.curveSegments && entry.toleranceHint == request.toleranceHint &&
        entry.splineIsolines == request.splineIsolines && entry.text == text)
      return entry.drawn.get();
  }
  return nullptr;
}

void DrawnSolidCache::keep(std::string text, const HctSatDrawRequest& request, std::unique_ptr<DrawnSolid> drawn) {
  if (!drawn || !drawn->whole() || text.size() + drawn->bytes() > kMaxBytes) return;
  entries_.push_back({std::move(text), request.curveSegments, request.toleranceHint, request.splineIsolines,
                      std::move(drawn)});
  size_t total = 0;
  for (const Entry& entry : entries_) total += entry.bytes();
  auto first = entries_.begin();
  // The new entry stands last and fits the byte budget alone, by the check at the top, so the loop
  // stops there at the latest and never drops it.
  while (entries_.end() - first > static_cast<std::ptrdiff_t>(kMaxEntries) || total > kMaxBytes) {
    total -= first->bytes();
    ++first;
  }
  entries_.erase(entries_.begin(), first);
}

DrawnSolidCache& drawnSolidCache() {
  static DrawnSolidCache cache;
  return cache;
}
