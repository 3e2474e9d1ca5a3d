// The box of points given as x, y pairs, found as the renderer finds a filled ring's box, for
// hosts that hand the box over with the points.
#pragma once

#include <array>
#include <cstddef>

// box as {x0, y0, x1, y1}: bit for bit the box the renderer takes of the count pairs at xy;
// false, box left alone, for no points or a coordinate that is not finite.
bool hctFinitePairsBox(const double* xy, std::size_t count, std::array<double, 4>& box);
