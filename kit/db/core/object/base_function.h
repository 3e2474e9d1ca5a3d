// Whether an object's class takes a class's own version of a virtual function rather than an
// override of its own, read from the object's table of virtual functions through the
// compiler's conversion of a bound member function: a class that overrides the function is
// always seen to. Without that conversion every class is taken to override.
//
// The compiler reports the conversion wherever the template is used: a source file that uses
// it turns off -Wpmf-conversions (QV_ALLOW_PMF_CONVERSIONS below, at the top of the file).
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#define QV_ALLOW_PMF_CONVERSIONS _Pragma("GCC diagnostic ignored \"-Wpmf-conversions\"")
#else
#define QV_ALLOW_PMF_CONVERSIONS
#endif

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
