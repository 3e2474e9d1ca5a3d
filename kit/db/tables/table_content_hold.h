// The table content a table holds, or the step that makes it on first use: a load gives the
// table the copy of its file's content that way, so that a table nobody asks for its content
// (a drawing opened to be saved in an older version) never makes the copy. Every use of the
// content (a look at it, a test of it, its pointer) takes the step first; putting a content in
// place drops the step.
#pragma once

#include <functional>
#include <utility>

#include "kit/db/tables/table_content.h"

class QvTableContentHold {
 public:
  using Making = std::function<QvDbTableContentPtr()>;

  QvTableContentHold() = default;
  // The step may hold its table: a hold is neither copied nor moved.
  QvTableContentHold(const QvTableContentHold&) = delete;
  QvTableContentHold& operator=(const QvTableContentHold&) = delete;

  QvTableContentHold& operator=(QvDbTableContentPtr content) {
    making_ = nullptr;
    content_ = std::move(content);
    return *this;
  }
  // The content from now on is what making gives when first asked for.
  void makeOnFirstUse(Making making) noexcept { making_ = std::move(making); }

  const QvDbTableContentPtr& ptr() const {
    if (making_) {
      const Making making = std::move(making_);
      making_ = nullptr;
      content_ = making();
    }
    return content_;
  }
  operator const QvDbTableContentPtr&() const { return ptr(); }
  QvDbTableContent* get() const { return ptr().get(); }
  QvDbTableContent* operator->() const { return ptr().get(); }
  QvDbTableContent& operator*() const { return *ptr(); }
  explicit operator bool() const { return static_cast<bool>(ptr()); }

 private:
  mutable QvDbTableContentPtr content_;
  mutable Making making_;
};
