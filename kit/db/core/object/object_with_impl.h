// Construction of concrete database objects: QvObjectWithImpl<I, Impl> pairs a public class I
// (a QvDbObject descendant) with its implementation record Impl in one block from the kit's
// heap. The record is built first and handed to I's constructor chain, which stores the
// pointer in QvDbObject; it stays valid for the object's whole life. The pair adds no
// behaviour: its class identity (runtimeClass, queryProtocol) is I's.
//
// Destruction (always through QvDbObject's virtual destructor, at the last release): the pair
// first clears the interface's record pointer, so QvDbObject's destructor deletes nothing, then
// I's destructor chain runs, then the embedded record is destroyed in place; the block is
// freed once. Public destructors must therefore not reach the record through impl().
//
// Each concrete class declares `static QvRxObject* constructInstance();` (the creation function
// its descriptor keeps) and defines it with QV_DB_DEFINE_CONSTRUCT_INSTANCE(Class, Impl).
// Abstract classes register qvNullCreationFunction.
#pragma once

#include <new>

#include "kit/db/core/object/object.h"
#include "kit/rx/likely_type_cast.h"
#include "kit/rx/rx_object.h"

// The creation function of abstract classes: creates nothing.
QvRxObject* qvNullCreationFunction();

// Holds the embedded record; a base listed before the public class, so the record is built
// before the public constructors run and destroyed after the public destructors.
template <class Impl>
struct QvEmbeddedImpl {
  Impl embeddedImpl_;
};

template <class I, class Impl>
class QvObjectWithImpl final : private QvEmbeddedImpl<Impl>, public I {
 public:
  // A new object holding the caller's only reference; null when the heap gives nothing.
  // A constructor's failure frees the block and passes on.
  static QvSmartPtr<I> newObject() {
    auto* pair = new (std::nothrow) QvObjectWithImpl();
    if (pair == nullptr) return nullptr;
    // A registered I answers its own descriptor with the object itself, at the first level of
    // the walk: the pair is that answer, holding its one reference.
    if (I::staticClass() != nullptr) return QvSmartPtr<I>::adopt(pair);
    QvRxObjectPtr created = QvRxObjectPtr::adopt(static_cast<I*>(pair));
    // Checked: throws code 63, as the walk finds no answer without a descriptor.
    return QvSmartPtr<I>(created);
  }
  // The creation function: newObject's object holding one reference, or null.
  static QvRxObject* constructInstance() { return newObject().detach(); }

  ~QvObjectWithImpl() override { this->forgetEmbeddedImpl(); }

 private:
  QvObjectWithImpl() : QvEmbeddedImpl<Impl>(), I(&this->embeddedImpl_) {}
};

// Defines Class::constructInstance as the creation function of the pair (Class, Impl).
#define QV_DB_DEFINE_CONSTRUCT_INSTANCE(Class, Impl) \
  QvRxObject* Class::constructInstance() { return QvObjectWithImpl<Class, Impl>::constructInstance(); }

// object as a T (an I unless told otherwise, or a base of I such as QvDbSymbolTable), as
// dynamic_cast answers it (null for null); an object I's creation function made (the pair of I
// and Impl, the type of most objects of the class) is told by one look at its type id.
template <class I, class Impl, class T = I, class S>
T* qvLikelyPairCast(S* object) {
  return qvLikelyTypeCast<T, QvObjectWithImpl<std::remove_cv_t<I>, Impl>>(object);
}
