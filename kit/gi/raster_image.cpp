#include "kit/gi/raster_image.h"

#include "kit/gi/core_class_members.h"

QV_GI_CORE_CLASS_MEMBERS(QvGiRasterImage, QvGiRasterImage, QvRxObject)
