// Cohen-Sutherland clipping of one segment to an axis-aligned box, for device doubles and
// for the display-list cache's integer device units (divisions then truncate toward zero).
#pragma once

#include <utility>

// Outcode of (x, y): 1 left of x0, 2 right of x1, 4 below y0, 8 above y1.
template <typename T>
int hctBoxOutcode(T x, T y, T x0, T y0, T x1, T y1) {
  return (x < x0 ? 1 : 0) | (x > x1 ? 2 : 0) | (y < y0 ? 4 : 0) | (y > y1 ? 8 : 0);
}

// Clips a-b to [x0, x1] x [y0, y1] in place: the first end outside moves onto the boundary
// (the ends swap when only the second is outside, so the piece may come out reversed).
// True with the visible piece in ax, ay, bx, by; false when nothing is visible.
template <typename T>
bool hctClipToBox(T& ax, T& ay, T& bx, T& by, T x0, T y0, T x1, T y1) {
  int ca = hctBoxOutcode(ax, ay, x0, y0, x1, y1);
  int cb = hctBoxOutcode(bx, by, x0, y0, x1, y1);
  for (int guard = 0; guard < 8; ++guard) {
    if (ca & cb) return false;
    if (ca == 0 && cb == 0) return true;
    if (ca == 0) {
      std::swap(ax, bx);
      std::swap(ay, by);
      std::swap(ca, cb);
    }
    if (ca & 8) {
      ax += (y1 - ay) * (bx - ax) / (by - ay);
      ay = y1;
    } else if (ca & 4) {
      ax += (y0 - ay) * (bx - ax) / (by - ay);
      ay = y0;
    } else if (ca & 2) {
      ay += (x1 - ax) * (by - ay) / (bx - ax);
      ax = x1;
    } else {
      ay += (x0 - ax) * (by - ay) / (bx - ax);
      ax = x0;
    }
    ca = hctBoxOutcode(ax, ay, x0, y0, x1, y1);
  }
  return false;
}
