// The plain accessors of a class whose fields are rows, generated from the rows: the getter
// answers the member as kept, under read access; the setter refuses a value the member's row
// does not accept (5, thrown), then takes write access and stores through the row. A class
// writes by hand only the accessors whose checks a row cannot state.
//   QV_ROW_GETTER(QvDbEllipse, QvDbEllipseImpl, ellipseImpl, center, center)
//   QV_ROW_SETTER(QvDbLine, QvDbLineImpl, lineImpl, kLineFields, start, assignStartPoint)
// The class declares them as `T getter() const` and `void setter(T)` for a number or a flag,
// `void setter(const T&)` otherwise.
#pragma once

#include <type_traits>

#include "kit/db/core/rows/field_rows.h"

// The parameter a setter of a member of type T takes.
template <class T>
using QvFieldParam = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

#define QV_ROW_GETTER(CLASS, IMPL_TYPE, IMPL, MEMBER, GETTER)      \
  std::remove_cvref_t<decltype(IMPL_TYPE::MEMBER)> CLASS::GETTER() const { \
    requireReadAccess();                                           \
    return IMPL()->MEMBER;                                         \
  }
#define QV_ROW_SETTER(CLASS, IMPL_TYPE, IMPL, ROWS, MEMBER, SETTER)                          \
  void CLASS::SETTER(QvFieldParam<std::remove_cvref_t<decltype(IMPL_TYPE::MEMBER)>> value) {  \
    const QvFieldValue stored = qvFieldValueOf(value);                                       \
    const QvFieldRow<IMPL_TYPE>& row = ROWS.accepted(#MEMBER, stored);                       \
    requireWriteAccess();                                                                    \
    QvFieldContext<IMPL_TYPE> context{*IMPL(), this, false};                                 \
    row.set(context, stored, nullptr);                                                       \
  }
