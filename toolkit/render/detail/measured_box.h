// A box of points in the coordinates a matrix maps to the device.
#pragma once

// A box (x0, y0) to (x1, y1) in the coordinates m maps to the device.
struct HctMeasuredBox {
  double x0, y0, x1, y1;
};
