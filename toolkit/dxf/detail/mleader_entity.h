// A MULTILEADER entity (subclass AcDbMLeader) without graphics of its own, read as the plain
// entities that draw it: a POLYLINE (a SPLINE for a spline leader) per leader line, a LINE per dog-leg, the arrowhead
// of each line (a SOLID for the built-in closed filled arrow, else an INSERT of its block),
// the text frame or underline, and the content (an MTEXT, or an INSERT of its block). The
// entity reader hands them out one per call in place of the multileader.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/core/entity_records.h"
#include "toolkit/dxf/group_reader.h"
#include "toolkit/dxf/skipped_entities.h"

// The DXF name of the entity.
inline constexpr const char* kHctDxfMLeaderName = "MULTILEADER";

// One leader line of a leader root: its vertices, the first the arrowhead's end.
struct HctDxfMLeaderLine {
  std::vector<HctPoint3d> vertices;
  int32_t lineIndex = 0;
};

// One leader root: where it meets the content, its dog-leg and its lines.
struct HctDxfMLeaderRoot {
  HctPoint3d connection{};
  HctPoint3d doglegDirection{};
  double doglegLength = 0.0;
  int16_t attachmentDirection = 0;  // 1: the leader meets the text's top or bottom
  std::vector<HctDxfMLeaderLine> lines;
};

// The text content of the context.
struct HctDxfMLeaderText {
  std::string contents;
  HctHandle style{};
  HctPoint3d normal{};
  HctPoint3d location{};
  HctPoint3d direction{};
  double boundaryWidth = 0.0;
  double lineSpacingFactor = 0.0;
  int16_t lineSpacingStyle = 1;
  int16_t alignment = 0;  // 1 left, 2 centre, 3 right
  int16_t flowDirection = 5;
  int32_t colour = 0;  // entity colour value
  // The context's left and right attachment types as the content was read (5, 6 and 8
  // underline the text).
  int16_t leftAttachment = 0;
  int16_t rightAttachment = 0;
};

// The block content of the context.
struct HctDxfMLeaderBlock {
  HctHandle block{};
  HctPoint3d normal{};
  HctPoint3d location{};
  HctPoint3d scale{1.0, 1.0, 1.0};
  double rotation = 0.0;
  int32_t colour = 0;
};

// A label of the block content: the attribute definition of the block it fills, and its text.
struct HctDxfMLeaderLabel {
  HctHandle definition{};
  std::string text;
};

// An entry of the entity's arrowhead list.
struct HctDxfMLeaderArrowhead {
  bool isDefault = false;
  HctHandle block{};
};

// What a MULTILEADER's own groups give: its CONTEXT_DATA{ section (the sizes, the plane, the
// content and the LEADER{ roots with their LEADER_LINE{ lines) and the entity's own values
// after it, which its style's replace where its override bits leave them to the style
// (mleader_style.h).
struct HctDxfMLeaderCollector {
  enum class Place : uint8_t { entity, context, root, line, afterLine, afterRoot, ended };
  Place place = Place::entity;
  bool damaged = false;  // a section out of its place, a huge list or a coordinate not finite
  int32_t pointCode = 0;        // the code of the point the next y and z groups complete
  HctPoint3d* point = nullptr;  // that point
  HctPoint3d unused{};          // the points not drawn by: break points, the plane's origin
  size_t itemCount = 0;         // roots, lines, vertices and arrowhead entries
  size_t labelsLeftOut = 0;     // labels past those kept (kHctDxfMLeaderLabelsKept), not drawn
  // The context.
  double textHeight = 0.0;
  double arrowheadSize = 0.0;
  double landingGap = 0.0;
  int16_t textLeftAttachment = 0;
  int16_t textRightAttachment = 0;
  HctPoint3d planeXDirection{1.0, 0.0, 0.0};
  HctPoint3d planeYDirection{0.0, 1.0, 0.0};
  bool hasText = false;
  bool hasBlock = false;
  HctDxfMLeaderText text;
  HctDxfMLeaderBlock block;
  std::vector<HctDxfMLeaderRoot> roots;
  // The entity.
  HctHandle style{};
  int32_t overrideFlags = 0;
  int16_t leaderLineType = 1;  // 0 invisible, 1 straight, 2 spline
  int32_t leaderColour = 0;    // entity colour value
  HctHandle leaderLinetype{};
  int16_t leaderLineWeight = kHctLineWeightByBlock;
  bool enableDogleg = true;
  HctHandle arrowheadBlock{};
  int16_t contentType = 0;  // 1 block, 2 MText
  int32_t textColour = 0;
  bool frameText = false;
  int32_t blockColour = 0;
  HctPoint3d blockScale{1.0, 1.0, 1.0};
  double blockRotation = 0.0;
  std::vector<HctDxfMLeaderArrowhead> arrowheads;
  std::vector<HctDxfMLeaderLabel> labels;
};

// Takes one group of the AcDbMLeader part.
void hctDxfMLeaderGroup(const HctDxfGroup& group, HctDxfMLeaderCollector* mleader);

// One plain entity a multileader is drawn by: its type, data, colour, line weight and linetype
// (by name, for the loader to resolve; the multileader's own where it leaves them to it); an
// MTEXT's text apart.
struct HctDxfMLeaderRecord {
  uint16_t type = 0;
  HctEntityData data{};
  HctPoint3d extrusion{0.0, 0.0, 1.0};
  int16_t colour = kHctColourByLayer;
  int16_t lineWeight = kHctLineWeightByLayer;
  std::string linetype;
  std::string text;            // an MTEXT's
  std::vector<double> values;  // a SPLINE's knots, then the x, y and z of its control points
};

// The multileader's own colour, line weight and linetype, which its parts take where they
// are by block, and the linetype of its leader lines ("" for its own).
struct HctDxfMLeaderOwn {
  int16_t colour = kHctColourByLayer;
  int16_t lineWeight = kHctLineWeightByLayer;
  std::string linetype;
  std::string leaderLinetype;
};

// What the records ask of the drawing's blocks: the name of the block record of a handle,
// false when there is none.
using HctDxfBlockNameOf = std::function<bool(const HctHandle&, std::string*)>;

// What laying a multileader out gave: damaged, with nothing made (see hctDxfMLeaderRecords),
// or a record for each part it holds that draws anything (none when none does) and the parts
// it holds that could not be made, each once in the order met: a spline leader line no curve
// can be fitted through, a block content naming a block the drawing lacks (its labels lost
// with it), the labels of a block content drawn past those kept.
struct HctDxfMLeaderLayout {
  bool damaged = false;
  std::vector<HctDxfPartLeftOut> lost;
};

// The records that draw a multileader of those own values. Damaged, with nothing made, when
// it is damaged or has no CONTEXT_DATA{ section, or one that does not end (its closing 301
// group missing, the entity's own groups after it were read as the context's), or when it
// shows a text whose alignment (group 171) is missing or not 1 to 3. Parts that draw nothing
// whatever the drawing holds make no record and lose nothing: hidden leaders (type 0), a
// leader line without vertices, a spline leader of fewer than two distinct points, a content
// of a kind other than block and MText or without its record, a block content of no block.
HctDxfMLeaderLayout hctDxfMLeaderRecords(const HctDxfMLeaderCollector& mleader, const HctDxfMLeaderOwn& own,
                                         const HctDxfBlockNameOf& blockName,
                                         std::vector<HctDxfMLeaderRecord>* records);
