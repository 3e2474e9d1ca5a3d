#include "kit/db/core/xdata/selection_classes.h"

QV_RX_DEFINE_MEMBERS(QvDbSelectionSetIterator, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbSelectionSet, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbSelectionFilter, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbSelectionMethod, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbVisualSelection, QvDbSelectionMethod, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbParametrizedSFilter, QvDbSelectionFilter, nullptr)
