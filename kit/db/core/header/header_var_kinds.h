// The stored C++ type of each value kind named in header_vars.def and dim_vars.def. Flags are
// kept as the byte they were given (a file may hold any byte there), dates as QvDateTime.
#pragma once

#include <cstdint>

#include "kit/db/core/object/color.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/date_time.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

#define QV_HEADER_KIND_Real double
#define QV_HEADER_KIND_Flag std::uint8_t
#define QV_HEADER_KIND_UInt8 std::uint8_t
#define QV_HEADER_KIND_Int8 std::int8_t
#define QV_HEADER_KIND_Int16 std::int16_t
#define QV_HEADER_KIND_Int32 std::int32_t
#define QV_HEADER_KIND_Point3d QvGePoint3d
#define QV_HEADER_KIND_Point2d QvGePoint2d
#define QV_HEADER_KIND_Vector3d QvGeVector3d
#define QV_HEADER_KIND_Id QvDbObjectId
#define QV_HEADER_KIND_Color QvCmColor
#define QV_HEADER_KIND_Text QvString
#define QV_HEADER_KIND_Date QvDateTime
// The current annotation scale: held as a counted object until the scale class lands.
#define QV_HEADER_KIND_AnnoScale QvSmartPtr<QvRxObject>

// QV_HEADER_TYPE(Real) is double, and so on.
#define QV_HEADER_TYPE(KIND) QV_HEADER_KIND_##KIND
