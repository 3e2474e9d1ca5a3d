// QvGeScale3d: three scale factors, one per axis; (1, 1, 1) leaves sizes as they are.
#pragma once

struct QvGeScale3d {
  double sx = 1.0, sy = 1.0, sz = 1.0;

  constexpr QvGeScale3d() = default;
  constexpr QvGeScale3d(double x, double y, double z) : sx(x), sy(y), sz(z) {}
  constexpr bool operator==(const QvGeScale3d&) const = default;
};
