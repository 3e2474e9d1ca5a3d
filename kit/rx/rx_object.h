// The root of every kit class, its two counting policies and the owning pointers.
//
// Objects are created holding one reference and destroyed by the release that takes the count
// to 0. A concrete class never counts by itself: it is wrapped in QvRxObjectImpl (atomic
// count, objects may be shared between threads) or QvStaticRxObject (static storage, counting
// does nothing). Every kit object is allocated through the kit's memory hooks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "kit/rx/raise.h"
#include "kit/rx/shared_count.h"

class QvRxClass;
class QvRxObjectPtr;
template <class T>
class QvSmartPtr;

class QvRxObject {
 public:
  virtual ~QvRxObject() = default;

  // This object, or a protocol extension, answering the class descriptor cls, holding one
  // reference; null when neither does. Each class of the object's declared chain is asked in
  // turn, from its own class up to the root (see qvQueryProtocolLevel).
  virtual QvRxObject* queryProtocol(const QvRxClass* cls) const;
  // As queryProtocol, but never null: a null cls throws code 5, no answer throws
  // QvError_NotThatKindOfClass (63).
  virtual QvRxObject* requireProtocol(const QvRxClass* cls) const;
  // The descriptor of the object's dynamic class.
  virtual QvRxClass* runtimeClass() const;
  virtual void addReference() = 0;
  virtual void releaseReference() = 0;
  virtual long referenceCount() const;
  // A new object of the same class with this object's contents: the run-time class creates
  // one and it is assigned from this object. Code 4 when the class does not override
  // assignFrom, or creates no instance.
  virtual QvRxObjectPtr duplicate() const;
  // Takes the contents of other; the root throws code 4 ("Not applicable").
  virtual void assignFrom(const QvRxObject* other);
  // -1, 0 or 1 for less, equal and greater; the root answers 2 (not orderable).
  virtual int compareOrder(const QvRxObject* other) const;
  // The root compares identity.
  virtual bool isSameAs(const QvRxObject* other) const;

  // The root class's descriptor (named "QvRxObject", no parent, never destroyed).
  static QvRxClass* staticClass();

  // Every kit object lives in memory from the kit's hooks. The plain form throws code 9 when
  // the memory is exhausted; the nothrow form answers null.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* block) noexcept;
  static void operator delete(void* block, const std::nothrow_t&) noexcept;
};

// One level of the queryProtocol walk: object itself (with a reference added) when wanted is
// level, else the extension that level's descriptor holds for wanted, else null. A class's
// queryProtocol asks its own level and then its base class's queryProtocol.
QvRxObject* qvQueryProtocolLevel(const QvRxObject* object, const QvRxClass* level,
                                 const QvRxClass* wanted);

// Atomic counting for a heap object of class T; the count is 1 after construction. I names
// the interface that create() hands out (T by default).
template <class T, class I = T>
class QvRxObjectImpl : public T {
 public:
  template <class... Args>
  explicit QvRxObjectImpl(Args&&... args) : T(std::forward<Args>(args)...) {
    count_.store(1);
  }
  // A new object handed out as its interface I, holding its one reference.
  template <class... Args>
  static QvSmartPtr<I> createObject(Args&&... args) {
    return QvSmartPtr<I>::adopt(new QvRxObjectImpl(std::forward<Args>(args)...));
  }
  void addReference() override { count_.fetch_add(1); }
  void releaseReference() override {
    if (qvDropSharedReference(count_)) delete this;
  }
  long referenceCount() const override { return count_.load(); }

 private:
  mutable std::atomic<std::int32_t> count_{0};
};

// Counting that does nothing, for objects with static storage: the count reads 1 and the
// object lives until its storage ends.
template <class T>
class QvStaticRxObject : public T {
 public:
  using T::T;
  void addReference() override {}
  void releaseReference() override {}
  long referenceCount() const override { return 1; }
};

// What both owning pointers share: holding one reference to a T (or null), copying adds one,
// destruction and reassignment release it.
template <class T>
class QvCountedPtr {
 public:
  QvCountedPtr(const QvCountedPtr& other) : object_(other.object_) { add(); }
  QvCountedPtr(QvCountedPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  QvCountedPtr& operator=(const QvCountedPtr& other) {
    QvCountedPtr copy(other);
    std::swap(object_, copy.object_);
    return *this;
  }
  QvCountedPtr& operator=(QvCountedPtr&& other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~QvCountedPtr() { release(); }

  // Hands the held reference to the caller and leaves null.
  T* detach() { return std::exchange(object_, nullptr); }
  void release() {
    if (T* held = std::exchange(object_, nullptr)) held->releaseReference();
  }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  bool isNull() const { return object_ == nullptr; }
  explicit operator bool() const { return object_ != nullptr; }

 protected:
  QvCountedPtr() = default;
  // Holds object; adds a reference unless the object already holds one for this pointer.
  QvCountedPtr(T* object, bool addReference) : object_(object) {
    if (addReference) add();
  }
  void add() {
    if (object_ != nullptr) object_->addReference();
  }
  T* object_ = nullptr;
};

// Owning pointer to any kit object: construction from a raw pointer adds a reference. Null is
// allowed everywhere.
class QvRxObjectPtr : public QvCountedPtr<QvRxObject> {
 public:
  QvRxObjectPtr() = default;
  QvRxObjectPtr(std::nullptr_t) {}
  QvRxObjectPtr(const QvRxObject* object) : QvCountedPtr(const_cast<QvRxObject*>(object), true) {}

  // Takes over an object that already holds a reference for this pointer (one just created,
  // or returned by queryProtocol).
  static QvRxObjectPtr adopt(QvRxObject* object) {
    QvRxObjectPtr pointer;
    pointer.object_ = object;
    return pointer;
  }
};

[[noreturn]] void qvRaiseNotThatKindOfClass(const QvRxClass* objectClass, const QvRxClass* wanted);

// Owning pointer to an object of class T (which has a static staticClass()). Built from
// another object it asks that object's queryProtocol for T and throws
// QvError_NotThatKindOfClass when there is no answer; a null source makes no query.
template <class T>
class QvSmartPtr : public QvCountedPtr<T> {
  using Base = QvCountedPtr<T>;

 public:
  QvSmartPtr() = default;
  QvSmartPtr(std::nullptr_t) {}
  // An object whose static type already is T: one reference added, no query.
  QvSmartPtr(T* object) : Base(object, true) {}
  QvSmartPtr(const QvRxObject* source) { takeAnswer(source, true); }
  QvSmartPtr(const QvRxObjectPtr& source) { takeAnswer(source.get(), true); }

  // The unchecked cast: the same query, null instead of an error.
  static QvSmartPtr cast(const QvRxObject* source) {
    QvSmartPtr pointer;
    pointer.takeAnswer(source, false);
    return pointer;
  }
  // Takes over an object that already holds a reference for this pointer.
  static QvSmartPtr adopt(T* object) {
    QvSmartPtr pointer;
    pointer.object_ = object;
    return pointer;
  }
  operator QvRxObjectPtr() const { return QvRxObjectPtr(this->object_); }

 private:
  void takeAnswer(const QvRxObject* source, bool required) {
    if (source == nullptr) return;
    QvRxObject* answer = source->queryProtocol(T::staticClass());
    if (answer == nullptr && required)
      qvRaiseNotThatKindOfClass(source->runtimeClass(), T::staticClass());
    this->object_ = static_cast<T*>(answer);
  }
};

// Shared ownership of objects outside the object model (geometry curves and the like): the
// object is deleted through its virtual destructor when the last holder goes.
template <class T>
using QvSharedPtr = std::shared_ptr<T>;
