// The interfaces of selection: sets and their iterators, filters and selection methods. The
// kit makes none of them; their classes are registered so that an object implementing one
// (a selection set handed over in a result buffer of type 5007) can be told apart and cast.
// Beside them, the database's access to the graphics system's view class and the rounding
// the bitmap device uses.
#pragma once

#include <cstdint>

#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvDbSelectionSetIterator : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbSelectionSetIterator)
};

class QvDbSelectionSet : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbSelectionSet)
};

class QvDbSelectionFilter : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbSelectionFilter)
};

class QvDbSelectionMethod : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbSelectionMethod)
};

class QvDbVisualSelection : public QvDbSelectionMethod {
  QV_RX_DECLARE_MEMBERS(QvDbVisualSelection)
};

class QvDbParametrizedSFilter : public QvDbSelectionFilter {
  QV_RX_DECLARE_MEMBERS(QvDbParametrizedSFilter)
};

// The class the graphics system registers for its views under the name "QvGsViewImpl", as
// the abstract viewport data of views and viewports look it up; code 254 while no class of
// that name is registered.
QvRxClass* qvGsViewImplClass();
// value rounded half away from zero to a 32-bit integer, as the bitmap device rounds; code 308
// when the rounded value lies outside the int32 range (nothing is clamped).
std::int32_t qvRoundToInt32(double value);
