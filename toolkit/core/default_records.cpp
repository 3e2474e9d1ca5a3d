/*
 * Builds the table records, classes and space blocks a drawing needs when its file has none, and
 * adjusts dimension-fit values after loading. The record functions share one pattern: fill a local
 * record with defaults, set its name, take the given handle or a new one, and pass it to the
 * table's add function. The dimension style depends on earlier work, since it copies the header's
 * variables and refers to the first text style. The final fix-up then splits combined fit values
 * in the header and in the styles already stored.
 */
#include "toolkit/core/default_records.h"

#include <cstring>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/header.h"
#include "toolkit/core/list.h"
#include "toolkit/core/record_store.h"
#include "toolkit/core/table_access.h"

namespace {

constexpr int16_t kLastOlderThanR2000 = 6;

// The handle a default record takes: the given one, or a new one.
bool takeHandle(HctDrawing* drawing, const HctHandle* given, HctHandle* out) {
  // A null pointer and a pointer to the null handle mean the same: make a new handle. The handle
  // is settled before the record is added, and a failure here keeps the add from being tried.
  if (given != nullptr && !hctHandleIsNull(*given)) {
    *out = *given;
    return true;
  }
  return hctNewHandle(drawing, out) == 1;
}

// One row of the default class table.
struct DefaultClass {
  // The DXF name decides whether the drawing already has the class; the other columns are passed
  // on when the class is added.
  const char* dxfName;
  const char* className;
  const char* appName;
  uint16_t proxyFlags;
  int16_t item;
};

// Neighbouring string literals join into one, so the argument must itself be a literal.
// HCT_TOOL("RText") gives an application name that starts with "RText|AutoCAD Express Tool".
#define HCT_TOOL(name) name "|AutoCAD Express Tool|mireval@localhost"
constexpr int16_t kEntity = 498;
constexpr int16_t kObject = 499;
// The order of the rows is the order in which missing classes get their numbers, so moving a row
// changes the numbers in new drawings. A DXF name may appear once only, because the survey of
// present classes is not updated while rows are added.
constexpr DefaultClass kDefaultClasses[] = {
    {"LWPOLYLINE", "AcDbPolyline", "AutoCAD 2000", 0x8000, kEntity},
    {"IMAGE", "AcDbRasterImage", "ISM", 0x807F, kEntity},
    {"OLE2FRAME", "AcDbOle2Frame", "AutoCAD 2000", 0x8000, kEntity},
    {"HATCH", "AcDbHatch", "AutoCAD 2000", 0x8000, kEntity},
    {"DICTIONARYVAR", "AcDbDictionaryVar", "AutoCAD 2000", 0x8000, kObject},
    {"RASTERVARIABLES", "AcDbRasterVariables", "ISM", 0x8000, kObject},
    {"IMAGEDEF", "AcDbRasterImageDef", "ISM", 0x8000, kObject},
    {"IMAGEDEF_REACTOR", "AcDbRasterImageDefReactor", "ISM", 0x8001, kObject},
    {"IDBUFFER", "AcDbIdBuffer", "AutoCAD 2000", 0x8000, kObject},
    {"SPATIAL_FILTER", "AcDbSpatialFilter", "AutoCAD 2000", 0x8000, kObject},
    {"XRECORD", "AcDbXrecord", "AutoCAD 2000", 0x8000, kObject},
    {"SORTENTSTABLE", "AcDbSortentsTable", "AutoCAD 2000", 0x8000, kObject},
    {"LAYER_INDEX", "AcDbLayerIndex", "AutoCAD 2000", 0x8000, kObject},
    {"SPATIAL_INDEX", "AcDbSpatialIndex", "AutoCAD 2000", 0x8000, kObject},
    {"OBJECT_PTR", "CAseDLPNTableRecord", "\"ASE-LPNTableRecord\"", 0x8001, kObject},
    {"LAYOUT", "AcDbLayout", "AutoCAD 2000", 0x8000, kObject},
    {"PLOTSETTINGS", "AcDbPlotSettings", "AutoCAD 2000", 0x8000, kObject},
    {"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault", "AutoCAD 2000", 0x8000, kObject},
    {"ACDBPLACEHOLDER", "AcDbPlaceHolder", "AutoCAD 2000", 0x8000, kObject},
    {"VBA_PROJECT", "AcDbVbaProject", "acadvba", 0x8000, kObject},
    {"WIPEOUT", "AcDbWipeout", HCT_TOOL("WipeOut"), 0x807F, kEntity},
    {"WIPEOUTVARIABLES", "AcDbWipeoutVariables", HCT_TOOL("WipeOut"), 0x8000, kObject},
    {"RTEXT", "RText", HCT_TOOL("RText"), 0x8000, kEntity},
    {"ARCALIGNEDTEXT", "AcDbArcAlignedText", HCT_TOOL("ATEXT"), 0x8000, kEntity},
};
#undef HCT_TOOL

// Dimension variables the header and the dimension-style record share by name.
#define HCT_SHARED_DIM_VARS(X)                                                                              \
  X(dimadec) X(dimalt) X(dimaltd) X(dimaltf) X(dimaltrnd) X(dimasz) X(dimazin) X(dimcen) X(dimclrd)        \
  X(dimclre) X(dimclrt) X(dimdle) X(dimdli) X(dimexe) X(dimexo) X(dimgap) X(dimlfac) X(dimlim) X(dimrnd)    \
  X(dimsah) X(dimscale) X(dimse1) X(dimse2) X(dimtfac) X(dimtih) X(dimtm) X(dimtoh) X(dimtofl) X(dimtol)    \
  X(dimtp) X(dimtsz) X(dimtxt) X(dimtvp) X(dimsoxd) X(dimtad) X(dimtix) X(dimzin) X(dimalttd) X(dimalttz)   \
  X(dimaltu) X(dimaltz) X(dimaunit) X(dimdec) X(dimjust) X(dimsd1) X(dimsd2) X(dimtdec) X(dimtolj)          \
  X(dimtzin) X(dimlunit) X(dimupt) X(dimfrac) X(dimdsep) X(dimtmove) X(dimlwd) X(dimlwe)

}  // namespace

// A value of 5 gives fit 3 and move 2; a value of 2 gives fit 2 and move 0. The value is passed by
// copy, so fit may point at the field it came from, as hctFinishDimStyles does.
void hctSplitDimFit(uint8_t value, uint8_t* fit, int16_t* move) {
  *fit = value > 3 ? 3 : value;
  *move = value > 3 ? static_cast<int16_t>(value - 3) : 0;
}

int hctAddNamedLinetype(HctDrawing* drawing, const char* name, const HctHandle& handle) {
  if (drawing == nullptr) return 0;
  HctLinetypeRecord record;
  hctInitLinetypeRecord(&record);
  hctCopyText(record.name, sizeof record.name, name);
  // The address of a reference is never a null pointer, so here the null handle alone asks for a
  // new one.
  if (!takeHandle(drawing, &handle, &record.handle)) return 0;
  return hctAddLinetype(drawing, &record);
}

int hctAddByBlockByLayer(HctDrawing* drawing) {
  // Both handles are stored in the drawing before either linetype is added, and the records then
  // take exactly these values. After a return of 0 the drawing may therefore already hold new
  // handles.
  if (drawing == nullptr || !hctNewHandle(drawing, &drawing->byBlockLinetype) ||
      !hctNewHandle(drawing, &drawing->byLayerLinetype))
    return 0;
  return hctAddNamedLinetype(drawing, "ByBlock", drawing->byBlockLinetype) &&
         hctAddNamedLinetype(drawing, "ByLayer", drawing->byLayerLinetype);
}

int hctAddDefaultContinuous(HctDrawing* drawing, const HctHandle* handle) {
  if (drawing == nullptr) return 0;
  HctLinetypeRecord record;
  hctInitLinetypeRecord(&record);
  hctCopyText(record.name, sizeof record.name, "Continuous");
  hctCopyText(record.description, sizeof record.description, "Solid line");
  return takeHandle(drawing, handle, &record.handle) && hctAddLinetype(drawing, &record);
}

int hctAddDefaultLayer(HctDrawing* drawing, const HctHandle* handle) {
  if (drawing == nullptr) return 0;
  HctLayerRecord record;
  hctInitLayerRecord(drawing, &record);
  hctCopyText(record.name, sizeof record.name, "0");
  return takeHandle(drawing, handle, &record.handle) && hctAddLayer(drawing, &record);
}

int hctAddDefaultVport(HctDrawing* drawing, const HctHandle* handle) {
  if (drawing == nullptr) return 0;
  HctVportRecord record;
  hctInitVportRecord(&record);
  hctCopyText(record.name, sizeof record.name, "*ACTIVE");
  // The header's view replaces four of the built-in values; the rest stay. The record's centre has
  // two coordinates, so only x and y of VIEWCTR are used.
  if (const HctHeader* header = drawing->header; header != nullptr) {
    record.viewDirection = header->viewdir;
    record.viewHeight = header->viewsize;
    record.twistAngle = header->viewtwist;
    record.viewCenter = {header->viewctr.x, header->viewctr.y};
  }
  return takeHandle(drawing, handle, &record.handle) && hctAddVport(drawing, &record);
}

int hctAddDefaultAppId(HctDrawing* drawing, const HctHandle* handle) {
  if (drawing == nullptr) return 0;
  HctAppIdRecord record;
  hctInitAppIdRecord(&record);
  hctCopyText(record.name, sizeof record.name, "ACAD");
  return takeHandle(drawing, handle, &record.handle) && hctAddAppId(drawing, &record);
}

int hctAddDefaultTextStyle(HctDrawing* drawing, const HctHandle* handle) {
  if (drawing == nullptr) return 0;
  HctTextStyleRecord record;
  hctInitRecordDefaults(&record);
  hctCopyText(record.name, sizeof record.name, "Standard");
  hctCopyText(record.fontFile, sizeof record.fontFile, "txt");
  return takeHandle(drawing, handle, &record.handle) && hctAddTextStyle(drawing, &record);
}

void hctDimStyleFromHeader(HctDrawing* drawing, HctDimStyleRecord* record) {
  if (record == nullptr) return;
  // Defaults come first, so that fields the header does not supply have a value and a drawing
  // without a header still gets a usable style.
  hctInitDimStyleRecord(drawing, record);
  const HctHeader* header = drawing != nullptr ? drawing->header : nullptr;
  if (header == nullptr) return;
  HctDimStyleRecord& r = *record;
// Expands to one assignment for each listed variable, with a cast to the record's type because the
// two fields may differ in width. A variable added to the list must have the same name in both
// structures; those with other names are copied by hand below.
#define HCT_COPY_DIM_VAR(name) r.name = static_cast<decltype(r.name)>(header->name);
  HCT_SHARED_DIM_VARS(HCT_COPY_DIM_VAR)
#undef HCT_COPY_DIM_VAR
  r.dimfit = header->dimatfit;
  // The header's texts are shorter than the record's: copied whole, cut within their field.
  static_assert(sizeof header->dimpost <= sizeof r.dimpost && sizeof header->dimapost <= sizeof r.dimapost);
  std::memcpy(r.dimpost, header->dimpost, sizeof header->dimpost);
  std::memcpy(r.dimapost, header->dimapost, sizeof header->dimapost);
  // The limit is the header's field size, not the record's, since that is how many bytes were
  // copied. A text that fills the header's field without a terminator is ended there.
  hctTerminateField(r.dimpost, sizeof header->dimpost);
  hctTerminateField(r.dimapost, sizeof header->dimapost);
  r.dimblk = header->dimblkHandle;
  r.dimblk1 = header->dimblk1Handle;
  r.dimblk2 = header->dimblk2Handle;
  r.dimldrblk = header->dimldrblkHandle;
  r.dimtxsty = header->dimtxsty;
  // The count and the pointer are cleared together, so the record never announces reactors it does
  // not hold.
  r.reactorCount = 0;
  r.reactors = nullptr;
}

int hctAddDefaultDimStyle(HctDrawing* drawing, const HctHandle* handle) {
  if (drawing == nullptr) return 0;
  HctDimStyleRecord record;
  hctDimStyleFromHeader(drawing, &record);
  // The name has to follow hctDimStyleFromHeader, which sets up the record from the start.
  hctCopyText(record.name, sizeof record.name, "Standard");
  // The header's text style is replaced by the first one in the table, or by the null handle when
  // the table is empty. Text styles must therefore be added before this call.
  record.dimtxsty = kHctNullHandle;
  if (HctListNode* first = hctListHead(drawing->textStyles); first != nullptr)
    record.dimtxsty = reinterpret_cast<const HctTextStyleRecord*>(hctNodePayload(first))->handle;
  return takeHandle(drawing, handle, &record.handle) && hctAddDimStyle(drawing, &record);
}

int hctAddDefaultClasses(HctDrawing* drawing) {
  if (drawing == nullptr) return 0;
  // As hctAddClass of each in turn, with one walk of the classes: every class added takes the
  // number after the one added before it.
  HctClassSurvey survey = hctSurveyClasses(drawing);
  for (const DefaultClass& c : kDefaultClasses) {
    // The test for a negative result comes first because known is used as an index into the
    // survey.
    if (const int16_t known = hctKnownClassFromName(c.dxfName); known >= 0 && survey.named[known]) continue;
    const int32_t number =
        hctAppendNewClass(drawing, survey.nextNumber, c.dxfName, c.className, c.appName, c.proxyFlags, 0, c.item);
    // A number of 0 means the class was not added. Classes added by earlier rows stay in the
    // drawing.
    if (number == 0) return 0;
    // Carrying the number forward spares a new walk of the class list for the next row.
    survey.nextNumber = hctClassNumberAfter(static_cast<uint16_t>(number));
  }
  return 1;
}

int hctAddSpaceBlocks(HctDrawing* drawing) {
  // One existing space list is enough to refuse, so a list already in use is never replaced. After
  // a failure on the second block the first list is set, and a repeated call returns 0 here.
  if (drawing == nullptr || drawing->modelSpace != nullptr || drawing->paperSpace != nullptr) return 0;
  // Points at the drawing's own fields, so that the loop can fill in either space with the same
  // code.
  struct Space {
    const char* name;
    HctHandle* handle;
    HctList** list;
  };
  const Space spaces[] = {{"*Model_Space", &drawing->modelSpaceBlock, &drawing->modelSpace},
                          {"*Paper_Space", &drawing->paperSpaceBlock, &drawing->paperSpace}};
  for (const Space& space : spaces) {
    HctBlockRecord record;
    hctInitBlockRecord(&record);
    hctCopyText(record.name, sizeof record.name, space.name);
    // A handle the drawing already holds is kept, so references to that block stay valid.
    if (hctHandleIsNull(*space.handle) && !hctNewHandle(drawing, space.handle)) return 0;
    record.handle = *space.handle;
    record.entities = hctListNew();
    // Until the append succeeds the list belongs to this function and is freed here on failure.
    // Afterwards the block record and the drawing share the same list, so it must not be freed
    // through both.
    if (record.entities == nullptr || !hctAppendBlock(drawing, &record)) {
      hctListFree(record.entities);
      return 0;
    }
    *space.list = record.entities;
  }
  return 1;
}

int hctResolveArrowBlock(HctDrawing* drawing, const HctHandle& dimStyle, const char* name, int which,
                         HctHandle* handle) {
  // Cleared before the other checks, so a caller that gets 0 does not go on with an old handle.
  if (handle != nullptr) *handle = kHctNullHandle;
  if (drawing == nullptr || name == nullptr || name[0] == '\0' || handle == nullptr) return 0;
  if (hctFindBlockByName(drawing, name, handle)) return 1;
  // For "DOT" the second search is for "_DOT". The name is copied from the second character on,
  // with one byte less room, so an overlong name is cut to fit the buffer.
  char underscored[kHctRecordNameCapacity];
  underscored[0] = '_';
  hctCopyText(underscored + 1, sizeof underscored - 1, name);
  return hctFindBlockByName(drawing, underscored, handle);
}

int hctFinishDimStyles(HctDrawing* drawing) {
  // Nothing to do counts as success, both for a null drawing and for version index 7 or above.
  if (drawing == nullptr || drawing->versionIndex > kLastOlderThanR2000) return 1;
  // This must run once per load. The first pass turns 5 into 3 with DIMTMOVE 2; a second would see
  // 3 and set DIMTMOVE to 0.
  if (HctHeader* header = drawing->header; header != nullptr)
    hctSplitDimFit(header->dimatfit, &header->dimatfit, &header->dimtmove);
  int result = 1;
  for (HctListNode* node = hctListHead(drawing->dimStyles); node != nullptr; node = node->next) {
    HctDimStyleRecord record;
    // The style is changed in a copy and stored through hctUpdateDimStyle. The loop reads
    // node->next afterwards, so the update has to leave the node in place.
    std::memcpy(&record, hctNodePayload(node), sizeof record);
    // Styles with a fit of 3 or less are skipped, which keeps the DIMTMOVE they were stored with.
    if (record.dimfit <= 3) continue;
    hctSplitDimFit(record.dimfit, &record.dimfit, &record.dimtmove);
    // A failure is remembered but does not end the loop, so the remaining styles are still
    // converted.
    if (!hctUpdateDimStyle(drawing, &record)) result = 0;
  }
  return result;
}
