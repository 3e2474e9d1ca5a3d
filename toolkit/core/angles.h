// Direction angles of 2D vectors.
#pragma once

#include <cstdint>

// The vector's angle in radians: atan(y/x) for x > 0; for x < 0 that plus pi when y > 0
// and minus pi otherwise (so (-1, 0) gives -pi); for x = 0, pi/2 when y >= 0, else -pi/2.
double hctVectorAngle(double x, double y);

// 1 when the direction from a to b (x and y only) is more than 15 degrees away from both
// 0 and +-pi, else 0. Null points give 0.
int16_t hctIsSteepDirection(const double a[3], const double b[3]);
