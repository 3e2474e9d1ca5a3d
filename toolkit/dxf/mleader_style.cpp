// The multileader styles of a DXF file: the OBJECTS section walked once per load, when the
// first multileader asks, for the MLEADERSTYLE objects, each kept by its handle.
#include "toolkit/dxf/detail/mleader_style.h"

#include <cstring>
#include <map>

#include "toolkit/core/context.h"
#include "toolkit/dxf/detail/dxf_state.h"
#include "toolkit/dxf/group_reader.h"

namespace {

// What a style gives the drawing of a multileader (its defaults those of a new style).
struct StyleValues {
  int16_t leaderLineType = 1;
  int32_t leaderColour = static_cast<int32_t>(0xC1000000u);  // by block
  HctHandle leaderLinetype{};
  int16_t leaderLineWeight = kHctLineWeightByBlock;
  bool enableDogleg = true;
  HctHandle arrowheadBlock{};
  int32_t textColour = static_cast<int32_t>(0xC1000000u);
  bool frameText = false;
  int32_t blockColour = static_cast<int32_t>(0xC1000000u);
  HctPoint3d blockScale{1.0, 1.0, 1.0};
  double blockRotation = 0.0;
};

// The styles by their handle, and whether this load has read them.
std::map<HctHandle, StyleValues> g_styles;
bool g_read = false;

// One group of a style's AcDbMLeaderStyle part.
void styleGroup(const HctDxfGroup& g, StyleValues* style) {
  switch (g.code) {
    case 173: style->leaderLineType = hctDxfGroupInt16(g); break;
    case 91: style->leaderColour = hctDxfGroupInt32(g); break;
    case 340: style->leaderLinetype = g.handle; break;
    case 92: style->leaderLineWeight = static_cast<int16_t>(hctDxfGroupInt32(g)); break;
    case 291: style->enableDogleg = hctDxfGroupInt16(g) != 0; break;
    case 341: style->arrowheadBlock = g.handle; break;
    case 93: style->textColour = hctDxfGroupInt32(g); break;
    case 292: style->frameText = hctDxfGroupInt16(g) != 0; break;
    case 94: style->blockColour = hctDxfGroupInt32(g); break;
    case 47: style->blockScale.x = hctDxfGroupReal(g); break;
    case 49: style->blockScale.y = hctDxfGroupReal(g); break;
    case 140: style->blockScale.z = hctDxfGroupReal(g); break;
    case 141: style->blockRotation = hctDxfGroupReal(g); break;
    default: break;
  }
}

// Reads the style whose group 0 the reader holds; the reader then holds the next group 0.
// False when the file ends first.
bool readStyle(HctDxfReader* reader) {
  HctHandle handle{};
  StyleValues style;
  bool ownPart = false;
  while (hctDxfReadGroup(reader) == kHctDxfReadOk) {
    const HctDxfGroup& g = reader->group;
    if (g.code == 0) {
      if (!hctHandleIsNull(handle)) g_styles.emplace(handle, style);
      return true;
    }
    if (g.code == 5 && !ownPart) handle = g.handle;
    if (g.code == 100) ownPart = std::strcmp(g.text, "AcDbMLeaderStyle") == 0;
    else if (ownPart && g.code < 1000) styleGroup(g, &style);
  }
  return false;
}

// Walks the OBJECTS section for its styles, then seeks back to where the reader stood, the
// last error as it was (a damaged section is the objects pass's to tell).
void readStyles(HctDxfState* state) {
  g_read = true;
  HctDxfReader* reader = &state->reader;
  if (state->objectsStart <= 0) return;
  const int64_t standing = hctDxfTell(reader);
  const int32_t error = hctGetLastError();
  hctDxfSeek(reader, state->objectsStart);
  bool more = hctDxfReadGroup(reader) == kHctDxfReadOk;
  while (more && !hctDxfGroupIs(reader, 0, "ENDSEC") && !hctDxfGroupIs(reader, 0, "EOF")) {
    if (hctDxfGroupIs(reader, 0, "MLEADERSTYLE")) more = readStyle(reader);
    else more = hctDxfReadGroup(reader) == kHctDxfReadOk;
  }
  hctDxfSeek(reader, standing);
  hctSetLastError(error);
}

bool leftToStyle(const HctDxfMLeaderCollector& mleader, int bit) { return (mleader.overrideFlags & (1 << bit)) == 0; }

}  // namespace

void hctDxfApplyMLeaderStyle(HctDxfState* state, HctDxfMLeaderCollector* mleader) {
  if (!g_read) readStyles(state);
  const auto found = g_styles.find(mleader->style);
  if (hctHandleIsNull(mleader->style) || found == g_styles.end()) return;
  const StyleValues& style = found->second;
  if (leftToStyle(*mleader, 0)) mleader->leaderLineType = style.leaderLineType;
  if (leftToStyle(*mleader, 1)) mleader->leaderColour = style.leaderColour;
  if (leftToStyle(*mleader, 2)) mleader->leaderLinetype = style.leaderLinetype;
  if (leftToStyle(*mleader, 3)) mleader->leaderLineWeight = style.leaderLineWeight;
  if (leftToStyle(*mleader, 6)) mleader->enableDogleg = style.enableDogleg;
  if (leftToStyle(*mleader, 8)) mleader->arrowheadBlock = style.arrowheadBlock;
  if (leftToStyle(*mleader, 15)) mleader->textColour = style.textColour;
  if (leftToStyle(*mleader, 17)) mleader->frameText = style.frameText;
  if (leftToStyle(*mleader, 20)) mleader->blockColour = style.blockColour;
  if (leftToStyle(*mleader, 21)) mleader->blockScale = style.blockScale;
  if (leftToStyle(*mleader, 22)) mleader->blockRotation = style.blockRotation;
}

void hctDxfForgetMLeaderStyles() {
  g_styles.clear();
  g_read = false;
}
