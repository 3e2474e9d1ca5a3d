#include "toolkit/dxf/detail/mesh_entity.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A mesh's groups, fed one by one into a collector: code and value.
class MeshGroups {
 public:
  MeshGroups() : group_(std::make_unique<HctDxfGroup>()) {}

  MeshGroups& add(uint16_t code, double value, int count = 1) {
    group_->code = code;
    group_->real = value;
    group_->int32 = static_cast<int32_t>(value);
    group_->int16 = static_cast<int16_t>(value);
    for (int k = 0; k < count; ++k) hctDxfMeshGroup(*group_, &mesh);
    return *this;
  }
  MeshGroups& points(int count) {
    for (int k = 0; k < count; ++k) add(10, k).add(20, 0).add(30, 0);
    return *this;
  }

  HctDxfMeshCollector mesh;

 private:
  std::unique_ptr<HctDxfGroup> group_;
};

// A mesh past what a polyface holds is damaged as soon as it passes it, and its lists stop
// growing there, whatever it claims or holds after.
TEST(MeshCollection, StopsAtWhatAPolyfaceHolds) {
  struct Case {
    const char* name;
    void (*groups)(MeshGroups&);
    bool damaged;
    size_t vertices, faceItems, edgeItems;
  };
  const Case cases[] = {
      {"as many vertices as a polyface indexes", [](MeshGroups& g) { g.add(92, 32767).points(32767); }, false, 32767, 0, 0},
      {"more vertices", [](MeshGroups& g) { g.add(92, 40000).points(40000); }, true, 32767, 0, 0},
      {"a face list longer than one of 32,767 faces holds",
       [](MeshGroups& g) { g.add(92, 1).points(1).add(93, 400000).add(90, 0, 400000); }, true, 1, 5 * 32767, 0},
      {"more edges", [](MeshGroups& g) { g.add(92, 1).points(1).add(93, 0).add(94, 40000).add(90, 0, 80000); }, true, 1,
       0, 2 * 32767},
      {"points after a group out of its place", [](MeshGroups& g) { g.add(140, 1).add(92, 3).points(3); }, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshGroups g;
    c.groups(g);
    EXPECT_EQ(g.mesh.damaged, c.damaged);
    EXPECT_EQ(g.mesh.vertices.size(), c.vertices);
    EXPECT_EQ(g.mesh.faceItems.size(), c.faceItems);
    EXPECT_EQ(g.mesh.edgeItems.size(), c.edgeItems);
  }
}

}  // namespace
