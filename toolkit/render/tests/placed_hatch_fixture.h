// A dispatch fixture that draws a hatch alone or through references of a block holding it.
#pragma once

#include <string>

#include "toolkit/render/tests/dispatch_fixture.h"

// Where a block holding a case's hatch is referenced: its scales, turn and insertion point,
// and whether a second reference of it stands 400 units to the right of the first.
struct HatchPlacement {
  double xScale, yScale, rotation;
  HctPoint3d at;
  bool twice = false;
};

class PlacedHatchTest : public DispatchTest {
 protected:
  // The list a case draws, in a block of its own named from prefix: the hatch makeHatch()
  // makes, or the references (placed as placement says) of a block holding it.
  template <class MakeHatch>
  HctList* listHolding(const char* prefix, MakeHatch makeHatch, const HatchPlacement* placement) {
    const std::string name = prefix + std::to_string(++lists_);
    HctList* list = nullptr;
    block(name.c_str(), &list);
    if (placement == nullptr) {
      add(list, makeHatch());
      return list;
    }
    HctList* inner = nullptr;
    const HctHandle held = block((name + "B").c_str(), &inner);
    add(inner, makeHatch());
    add(list, reference(held, *placement, 0));
    if (placement->twice) add(list, reference(held, *placement, 400));
    return list;
  }

 private:
  TestEntity reference(const HctHandle& block, const HatchPlacement& p, double shift) {
    TestEntity e = insert(block, {p.at.x + shift, p.at.y, p.at.z});
    e.data->insert.xScale = p.xScale;
    e.data->insert.yScale = p.yScale;
    e.data->insert.rotation = p.rotation;
    return e;
  }

  int lists_ = 0;
};
