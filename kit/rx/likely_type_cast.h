// Dynamic casts for places where the objects are most often of one type.
#pragma once

#include <type_traits>
#include <typeinfo>

// Whether object is of just the type T (no class derived from it), told by one look at its type
// id. False for null, and false (a miss, never a wrong answer) for an object whose type id is
// another record of the same type: the callers' C++ casts stand behind it.
template <class T, class S>
bool qvIsJustType(const S* object) {
  return object != nullptr && &typeid(*object) == &typeid(T);
}

// object as a T, as dynamic_cast<T*>(object) answers it (null for null). An object of just the
// type Likely (the type most objects met there have) is told by one look at its type id,
// sparing the walk of the class hierarchy and the comparison of type names: a static cast where
// Likely is a T, null where it is not (an object of just that type holds no T). An object of any
// other type is cast by the C++ run time.
template <class T, class Likely = std::remove_cv_t<T>, class S>
T* qvLikelyTypeCast(S* object) {
  static_assert(std::is_base_of_v<std::remove_cv_t<S>, Likely>);
  using Cast = std::conditional_t<std::is_const_v<S>, const Likely, Likely>;
  if (qvIsJustType<Likely>(object)) {
    if constexpr (std::is_base_of_v<std::remove_cv_t<T>, Likely>)
      return static_cast<Cast*>(object);
    else
      return nullptr;
  }
  return dynamic_cast<T*>(object);
}
