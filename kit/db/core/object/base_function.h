// Whether an object's class takes a class's own version of a virtual function rather than an
// override of its own, read from the object's table of virtual functions through the
// compiler's conversion of a bound member function: a class that overrides the function is
// always seen to. Without that conversion every class is taken to override.
//
// GCC reports the conversion (-Wpmf-conversions) wherever the template is instantiated, whatever
// the pragmas around it say: the files that use it are compiled without that report (their
// folder's CMakeLists.txt names them).
#pragma once

// The type of a member function as a plain function taking the object first.
template <class>
struct QvPlainFunction;
template <class R, class C, class... Args>
struct QvPlainFunction<R (C::*)(Args...)> {
  using type = R (*)(C*, Args...);
};
template <class R, class C, class... Args>
struct QvPlainFunction<R (C::*)(Args...) const> {
  using type = R (*)(const C*, Args...);
};

// Whether object's class takes function itself (a pointer to a virtual member function of a
// base of Object), not an override.
template <auto function, class Object>
bool qvTakesBaseFunction(Object& object) {
#if defined(__GNUC__) && !defined(__clang__)
  using Plain = typename QvPlainFunction<decltype(function)>::type;
  return Plain(object.*function) == Plain(function);
#else
  (void)object;
  return false;
#endif
}
