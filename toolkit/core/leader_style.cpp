/*
 * Works out a leader's effective settings by layering extended-data overrides on its dimension
 * style. hctVisitDstyleOverrides walks the entity's extended data and hands each code and value
 * pair to a visitor; the visitor used here writes most values straight into the caller's
 * HctLeaderStyle. Second-arrow values are the exception: they wait in Overrides until the walk is
 * over, because whether they count depends on a flag that may come later in the list.
 */
#include "toolkit/core/leader_style.h"

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/names.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/core/xdata_item.h"

namespace {

constexpr int16_t kAppName = 1001;
constexpr int16_t kText = 1000;
constexpr int16_t kBrace = 1002;
constexpr int16_t kHandle = 1005;
constexpr int16_t kReal = 1040;
constexpr int16_t kShort = 1070;
constexpr int16_t kVersionR2000 = 7;

// Overrides collected from the "DSTYLE" list.
struct Overrides {
  bool haveSecond = false;
  HctHandle secondBlock{};
  int16_t secondIndex = 0;
  // Tells an override of 0 from no override at all; only without one does the style's own dimsah
  // decide.
  bool haveDimsah = false;
  int16_t dimsah = 0;
};

// Applies one (code, value) pair of the override list.
void applyOverride(HctDrawing* drawing, int16_t code, const HctXdataItem& value, HctLeaderStyle* out,
                   Overrides* o) {
  // A pair whose value has another type than expected is ignored: code 40 followed by a 1070 item
  // leaves scale as it was.
  switch (code) {
    case 5:
      if (value.code == kText) hctFindBlockByName(drawing, value.value.text, &out->arrowBlock);
      break;
    case 7:
      if (value.code == kText) {
        o->haveSecond = true;
        hctFindBlockByName(drawing, value.value.text, &o->secondBlock);
        hctArrowNameToIndex(value.value.text, &o->secondIndex);
      }
      break;
    case 40: if (value.code == kReal) out->scale = value.value.real; break;
    case 41: if (value.code == kReal) out->arrowSize = value.value.real; break;
    case 147: if (value.code == kReal) out->gap = value.value.real; break;
    case 77: if (value.code == kShort) out->textAbove = value.value.int16; break;
    case 176: if (value.code == kShort) out->colour = value.value.int16; break;
    case 173:
      if (value.code == kShort) {
        o->haveDimsah = true;
        o->dimsah = value.value.int16;
      }
      break;
    case 341:
    case 342: if (value.code == kHandle) out->arrowBlock = value.value.handle; break;
    case 343:
    case 344:
      if (value.code == kHandle) {
        o->haveSecond = true;
        o->secondBlock = value.value.handle;
      }
      break;
    default: break;
  }
}

struct LeaderVisit {
  HctLeaderStyle* out;
  Overrides* overrides;
};

void applyLeaderOverride(HctDrawing* drawing, int16_t code, const HctXdataItem& value, void* context) {
  auto* visit = static_cast<LeaderVisit*>(context);
  applyOverride(drawing, code, value, visit->out, visit->overrides);
}

}  // namespace

int hctReadDimStyleOverrides(HctDrawing* drawing, const HctEntityHeader* leader, HctLeaderStyle* out,
                             const HctHandle& dimStyle) {
  if (out == nullptr) return 0;
  *out = HctLeaderStyle{1.0, 0.09, 0.09, 0, 0, kHctNullHandle, 0};
  HctDimStyleRecord style;
  if (drawing == nullptr || !hctGetDimStyleByHandle(drawing, dimStyle, &style)) return 0;
  out->scale = style.dimscale;
  out->arrowSize = style.dimasz;
  out->gap = style.dimgap;
  out->textAbove = style.dimtad;
  out->colour = style.dimclrd;
  if (style.dimsah) out->arrowBlock = style.dimblk1;
  else out->arrowBlock = drawing->versionIndex < kVersionR2000 ? style.dimblk : style.dimldrblk;
  Overrides o;
  LeaderVisit visit{out, &o};
  if (leader != nullptr) hctVisitDstyleOverrides(drawing, *leader, applyLeaderOverride, &visit);
  // An overriding dimsah outranks the style's. With style.dimsah 0, a 343 pair and 173 = 1,
  // secondBlock replaces the arrow; with 173 = 0 it is dropped whatever the style says.
  if (o.haveSecond && ((o.haveDimsah && o.dimsah != 0) || (!o.haveDimsah && style.dimsah))) {
    out->arrowBlock = o.secondBlock;
    out->arrowIndex = o.secondIndex;
  }
  return 1;
}

void hctVisitDstyleOverrides(HctDrawing* drawing, const HctEntityHeader& entity, HctDstyleVisitor visit,
                             void* context) {
  HctHandle acad{};
  if (drawing == nullptr || entity.xdata == nullptr || !hctFindAppIdByName(drawing, "ACAD", &acad)) return;
  HctStream* stream = hctStreamOpenRead(entity.xdata);
  if (stream == nullptr) return;
  HctXdataItem item;
  // The text DSTYLE leads from InApp to Named and an opening brace to InList. The closing brace
  // returns to InApp, so a further DSTYLE list under the same application is read too.
  enum { Outside, InApp, Named, InList } state = Outside;
  while (hctReadXdataItem(stream, &item)) {
    // Tested ahead of the states, so a new application name ends even an unclosed list.
    if (item.code == kAppName) {
      state = item.value.handle == acad ? InApp : Outside;
      continue;
    }
    if (state == InApp && item.code == kText && hctStrCmpNoCase(item.value.text, "DSTYLE") == 0) state = Named;
    else if (state == Named && item.code == kBrace && item.value.brace == '{') state = InList;
    else if (state == InList && item.code == kBrace && item.value.brace == '}') state = InApp;
    else if (state == InList && item.code == kShort) {
      // The value is read here rather than by the loop, so a 1070 value is not taken for the next
      // code: items 77 and 1 make one pair, giving textAbove 1.
      const int16_t code = item.value.int16;
      HctXdataItem value;
      // Data that ends after a code drops that code and still reaches the stream's release below.
      if (!hctReadXdataItem(stream, &value)) break;
      visit(drawing, code, value, context);
    }
  }
  hctStreamFree(stream);
}
