// A keep of what draws find, held from one scope to the next, and the scopes opened over the
// draws that use it. Kept is the record the keep holds: complete only where its keep and scope
// are instantiated (`template class` in the file that defines it); its users name them through
// `extern template`.
#pragma once

#include <cstdint>
#include <memory>

// What a keep holds of Kept, dropped when it is cleared or destroyed.
template <class Kept>
class HctNestedKeep {
 public:
  HctNestedKeep();
  ~HctNestedKeep();
  HctNestedKeep(const HctNestedKeep&) = delete;
  HctNestedKeep& operator=(const HctNestedKeep&) = delete;
  // Drops everything kept.
  void clear();
  Kept* kept() const { return kept_.get(); }

 private:
  std::unique_ptr<Kept> kept_;
};

// Called as the outermost scope over kept closes; does nothing unless Kept's file gives its own
// (an explicit specialisation, declared before its scope is instantiated).
template <class Kept>
void hctOutermostKeepScopeClosed(Kept& kept);

// While the outermost scope is open, open() is its keep's record; scopes opened inside it use
// that keep whatever keep they are given. A scope opened without a keep, with none open, keeps
// in one of its own, dropped when it closes. The toolkit draws on one thread at a time: what is
// open is held per thread.
template <class Kept>
class HctNestedKeepScope {
 public:
  HctNestedKeepScope();
  explicit HctNestedKeepScope(HctNestedKeep<Kept>& keep);
  ~HctNestedKeepScope();
  HctNestedKeepScope(const HctNestedKeepScope&) = delete;
  HctNestedKeepScope& operator=(const HctNestedKeepScope&) = delete;
  // The record of the outermost open scope's keep (null without one).
  static Kept* open();

 private:
  struct Opened {
    int32_t depth = 0;
    Kept* kept = nullptr;
  };
  static Opened& opened();
  void enter(HctNestedKeep<Kept>* keep);
  std::unique_ptr<HctNestedKeep<Kept>> own_;  // the keep of an outermost scope opened without one
};

template <class Kept>
HctNestedKeep<Kept>::HctNestedKeep() : kept_(std::make_unique<Kept>()) {}

template <class Kept>
HctNestedKeep<Kept>::~HctNestedKeep() = default;

template <class Kept>
void HctNestedKeep<Kept>::clear() {
  *kept_ = Kept{};
}

template <class Kept>
void hctOutermostKeepScopeClosed(Kept&) {}

template <class Kept>
HctNestedKeepScope<Kept>::HctNestedKeepScope() {
  if (opened().depth == 0) own_ = std::make_unique<HctNestedKeep<Kept>>();
  enter(own_.get());
}

template <class Kept>
HctNestedKeepScope<Kept>::HctNestedKeepScope(HctNestedKeep<Kept>& keep) {
  enter(&keep);
}

template <class Kept>
HctNestedKeepScope<Kept>::~HctNestedKeepScope() {
  Opened& open = opened();
  if (--open.depth != 0) return;
  hctOutermostKeepScopeClosed(*open.kept);
  open.kept = nullptr;
}

template <class Kept>
Kept* HctNestedKeepScope<Kept>::open() {
  return opened().kept;
}

template <class Kept>
typename HctNestedKeepScope<Kept>::Opened& HctNestedKeepScope<Kept>::opened() {
  static thread_local Opened open;
  return open;
}

template <class Kept>
void HctNestedKeepScope<Kept>::enter(HctNestedKeep<Kept>* keep) {
  Opened& open = opened();
  if (open.depth++ == 0) open.kept = keep->kept();
}
