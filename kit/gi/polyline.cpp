/*
 * Defines the runtime class members of QvGiPolyline, with QvRxObject as parent.
 */
#include "kit/gi/polyline.h"

QV_RX_DEFINE_MEMBERS(QvGiPolyline, QvRxObject, nullptr)
