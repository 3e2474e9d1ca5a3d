// A FreeType outline made by hand for tests: points, their tags and the contour ends.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

struct HandOutline {
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> ends;

  FT_Outline view() {
    FT_Outline outline{};
    outline.n_contours = static_cast<short>(ends.size());
    outline.n_points = static_cast<short>(points.size());
    outline.points = points.data();
    outline.tags = tags.data();
    outline.contours = ends.data();
    return outline;
  }
};
