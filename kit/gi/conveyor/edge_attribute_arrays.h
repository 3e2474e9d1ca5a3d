// Storage for a rewritten set of per-edge attribute arrays (QvGiEdgeAttributes points into
// it): what a stage that reorders or builds edges keeps while it hands them on.
#pragma once

#include <cstdint>
#include <vector>

class QvDbStub;

struct QvGiEdgeAttributeArrays {
  std::vector<std::uint16_t> colors;
  std::vector<std::uint32_t> trueColors;
  std::vector<QvDbStub*> layerIds, linetypeIds;
  std::vector<std::int32_t> selectionMarkers;
  std::vector<std::uint8_t> visibility;
};
