// A drawing source for tests of a running conversion: it holds a drawing it is asked to open
// (the first, or the one given) until the test releases it, and opens every drawing through
// the source it wraps.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "frontend/convert/drawing_source.h"

namespace uitest {

class HoldingSource : public DrawingSource {
 public:
  // holdAt: how many drawings open before the one held.
  explicit HoldingSource(DrawingSource& inner, int holdAt = 0) : inner_(inner), holdAt_(holdAt) {}
  ~HoldingSource() override { Release(); }

  // True once the drawing is being held.
  bool Holding() const { return holding_; }
  // Lets the held drawing (and every later one) go on.
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    wake_.notify_all();
  }

  bool Open(const std::filesystem::path& path, std::string& reason) override {
    if (opens_++ >= holdAt_) {
      std::unique_lock<std::mutex> lock(mutex_);
      holding_ = !released_;
      wake_.wait(lock, [this] { return released_; });
    }
    return inner_.Open(path, reason);
  }
  bool RefusalWantsResave() const override { return inner_.RefusalWantsResave(); }
  std::string RefusedRelease() const override { return inner_.RefusedRelease(); }
  bool ResaveKeepsMore() const override { return inner_.ResaveKeepsMore(); }
  std::vector<std::string> Warnings(std::size_t first, std::size_t last) const override {
    return inner_.Warnings(first, last);
  }
  std::vector<std::string> EntitiesLeftOut(std::size_t first, std::size_t last) const override {
    return inner_.EntitiesLeftOut(first, last);
  }
  std::vector<std::string> TakeDrawingWarnings() override { return inner_.TakeDrawingWarnings(); }
  bool DrewOnPages() const override { return inner_.DrewOnPages(); }
  void Close() override { inner_.Close(); }
  std::vector<std::string> Layouts() const override { return inner_.Layouts(); }
  bool DrawLayout(std::size_t index, const PdfPageSetup& setup, PdfDrawContext& context) override {
    return inner_.DrawLayout(index, setup, context);
  }

 private:
  DrawingSource& inner_;
  const int holdAt_;
  std::atomic<int> opens_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool released_ = false;
  std::atomic<bool> holding_{false};
};

}  // namespace uitest
