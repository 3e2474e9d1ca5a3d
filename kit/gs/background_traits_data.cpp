/*
 * Generates the createObject factory of each background traits class, so the reference-counted
 * QvRxObjectImpl wrapper is instantiated in this one translation unit.
 */
#include "kit/gs/background_traits_data.h"

// The object made is the QvRxObjectImpl subclass, handed back as a pointer to its traits base. A
// further background kind needs its own line below, or its declared createObject stays undefined
// at link time.
#define QV_GS_BACKGROUND_CREATE(Class) \
  QvSmartPtr<Class> Class::createObject() { return QvRxObjectImpl<Class>::createObject(); }

QV_GS_BACKGROUND_CREATE(QvGiSolidBackgroundTraitsImpl)
QV_GS_BACKGROUND_CREATE(QvGiGradientBackgroundTraitsImpl)
QV_GS_BACKGROUND_CREATE(QvGiImageBackgroundTraitsImpl)
QV_GS_BACKGROUND_CREATE(QvGiGroundPlaneBackgroundTraitsImpl)
QV_GS_BACKGROUND_CREATE(QvGiSkyBackgroundTraitsImpl)
