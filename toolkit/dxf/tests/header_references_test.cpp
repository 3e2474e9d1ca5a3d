// The header's table references of DXF drawings after loading: the HEADER section's names
// become the handles of their table records (or the documented fall-backs), the current
// multiline style is found or made, and allocation failures leave nothing behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/header.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/object_records.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/xdata_item.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/dxf/dxf_readers.h"
#include "toolkit/dxf/load_hooks.h"
#include "toolkit/dxf/tests/both_readers.h"
#include "toolkit/core/tests/failing_allocations.h"
#include "toolkit/core/tests/drawing_builder.h"

namespace {

// One header variable: name, group code, value.
struct HeaderVar {
  // One entry becomes four lines of DXF text: group 9 with the name, then the code and the value.
  // {"$CLAYER", 8, "walls"} gives "  9", "$CLAYER", "8", "walls".
  const char* name;
  int code;
  const char* value;
};

// A small DXF of the version with the given header variables; tables: linetype DASHED,
// layer WALLS, text style "Notes", dimension style "Arch", UCS "Front"; block "_Oblique".
std::string headerDxf(const char* version, const std::vector<HeaderVar>& vars) {
  // $ACADVER comes first in the section, so the reader knows the version before any variable that
  // the cases add.
  std::string text = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\n" + std::string(version) + "\n";
  for (const HeaderVar& v : vars) text += "  9\n" + std::string(v.name) + "\n" + std::to_string(v.code) + "\n" + v.value + "\n";
  // The tables hold no layer "0", no APPID table and no multiline style, so whatever the cases
  // find of these was made while loading. RecordsKeepExtendedDataWithResolvedNames searches this
  // text for exact pieces such as "  2\nLAYER\n" and "  0\nTABLE\n  2\nSTYLE\n"; a change of
  // spacing or table order here moves or breaks its insertions.
  text +=
      "  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n"
      "  0\nTABLE\n  2\nLTYPE\n 70\n1\n  0\nLTYPE\n  2\nDASHED\n 70\n0\n  3\nDashes\n 72\n65\n 73\n0\n 40\n0.0\n"
      "  0\nENDTAB\n"
      "  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n  2\nWALLS\n 70\n0\n 62\n1\n  6\nDASHED\n  0\nENDTAB\n"
      "  0\nTABLE\n  2\nSTYLE\n 70\n1\n  0\nSTYLE\n  2\nNotes\n 70\n0\n 40\n0.0\n 41\n1.0\n 50\n0.0\n 71\n0\n"
      " 42\n0.2\n  3\ntxt\n  4\n\n  0\nENDTAB\n"
      "  0\nTABLE\n  2\nUCS\n 70\n1\n  0\nUCS\n  2\nFront\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
      " 11\n1.0\n 21\n0.0\n 31\n0.0\n 12\n0.0\n 22\n0.0\n 32\n1.0\n  0\nENDTAB\n"
      "  0\nTABLE\n  2\nDIMSTYLE\n 70\n1\n  0\nDIMSTYLE\n105\n1F0\n  2\nArch\n 70\n0\n  0\nENDTAB\n"
      "  0\nENDSEC\n"
      "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\n_Oblique\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
      "  3\n_Oblique\n  0\nENDBLK\n  8\n0\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n";
  return text;
}

// Keeps one open drawing in drawing_ for the case at hand. The helpers look names up in that
// drawing, so open() has to succeed before any of them is called.
class DxfHeaderReferencesTest : public BothReadersDrawingTest {
 public:
  using BothReadersDrawingTest::drawing_;  // read by the cases' checks
  // Replaces the current drawing. The earlier one is freed first, so handles, records and header
  // references taken from it must not be used after this call. A failed open stores null in
  // drawing_, which is why callers assert on the result before they go on.
  HctDrawing* open(const char* version, const std::vector<HeaderVar>& vars) {
    hctFreeDrawing(drawing_);
    const std::string path = folder_.write("h.dxf", headerDxf(version, vars));
    drawing_ = hctOpenDrawing(path.c_str(), 1, 1);
    return drawing_;
  }
  HctHandle layer(const char* name) { return find(name, hctFindLayerByName); }
  HctHandle style(const char* name) { return find(name, hctFindTextStyleByName); }
  // Gives the handle that the lookup function reports for the name. A failed lookup is recorded as
  // a test failure here, so a check such as h.clayer == layer("WALLS") cannot pass quietly because
  // both sides are null.
  HctHandle find(const char* name, int (*lookup)(HctDrawing*, const char*, HctHandle*)) {
    HctHandle handle = kHctNullHandle;
    EXPECT_EQ(lookup(drawing_, name, &handle), 1) << name;
    return handle;
  }
  // The multiline-style objects of the drawing: name per handle.
  std::vector<std::pair<HctHandle, std::string>> mlineStyles() {
    std::vector<std::pair<HctHandle, std::string>> styles;
    HctObjectRecord object;
    // The walk uses a position kept with the drawing, so it has to be rewound or a second call
    // would start where the last one ended.
    hctRewindObjects(drawing_);
    // The same record is filled again for each object; the name is copied into a std::string so
    // that it outlives the next step.
    while (hctNextObject(drawing_, &object))
      if (object.type == kHctObjMlineStyle) styles.emplace_back(object.handle, object.data.mlineStyle.name);
    return styles;
  }

  TempFolder folder_;
};

// Every case is loaded as AC1009 and as AC1015 and must give the same handles in both. The checks
// compare header handles with handles looked up by name in the same drawing, since the numbers
// themselves depend on what the loader assigned.
TEST_F(DxfHeaderReferencesTest, HeaderNamesBecomeTheirRecordsHandles) {
  struct Case {
    const char* label;
    std::vector<HeaderVar> vars;
    std::function<void(DxfHeaderReferencesTest*, const HctHeader&)> check;
  };
  const std::vector<Case> cases = {
      {"every name found (case ignored)",
       {{"$CLAYER", 8, "walls"}, {"$CELTYPE", 6, "Dashed"}, {"$TEXTSTYLE", 7, "NOTES"}, {"$DIMSTYLE", 2, "Arch"},
        {"$DIMTXSTY", 7, "Notes"}, {"$UCSNAME", 2, "Front"}, {"$PUCSNAME", 2, "front"}},
       [](DxfHeaderReferencesTest* t, const HctHeader& h) {
         // The header says "walls" and the table "WALLS"; equal handles show that the name was
         // matched without regard to case and that no second layer was made for it.
         EXPECT_EQ(h.clayer, t->layer("WALLS"));
         EXPECT_EQ(h.celtype, t->find("DASHED", hctFindLinetypeByName));
         EXPECT_EQ(h.textstyle, t->style("Notes"));
         EXPECT_EQ(h.dimstyle, t->find("Arch", hctFindDimStyleByName));
         EXPECT_EQ(h.dimtxsty, t->style("Notes"));
         EXPECT_EQ(h.ucsname, t->find("Front", hctFindUcsByName));
         // "front" and "Front" must lead to the same record, and the line above has already tied
         // ucsname to it.
         EXPECT_EQ(h.pucsname, h.ucsname);
       }},
      {"a current layer no layer has is created and current",
       {{"$CLAYER", 8, "DOORS"}},
       [](DxfHeaderReferencesTest* t, const HctHeader& h) { EXPECT_EQ(h.clayer, t->layer("DOORS")); }},
      {"names not found take the null handle, a current linetype BYBLOCK",
       {{"$CELTYPE", 6, "NOSUCH"}, {"$TEXTSTYLE", 7, "Missing"}, {"$DIMSTYLE", 2, "Missing"},
        {"$UCSNAME", 2, "Missing"}},
       [](DxfHeaderReferencesTest* t, const HctHeader& h) {
         // The linetype is the one reference in this case that falls back to a real record, the
         // drawing's BYBLOCK linetype; the style names and the UCS become null.
         EXPECT_EQ(h.celtype, t->drawing_->byBlockLinetype);
         EXPECT_EQ(h.textstyle, kHctNullHandle);
         EXPECT_EQ(h.dimstyle, kHctNullHandle);
         EXPECT_EQ(h.ucsname, kHctNullHandle);
         EXPECT_EQ(h.clayer, t->layer("0"));  // the reader's default name
       }},
      {"*UNNAMED dimension style, BYLAYER linetype",
       {{"$DIMSTYLE", 2, "*UNNAMED"}, {"$CELTYPE", 6, "BYLAYER"}},
       [](DxfHeaderReferencesTest* t, const HctHeader& h) {
         EXPECT_EQ(h.dimstyle, kHctNullHandle);
         EXPECT_EQ(h.celtype, t->drawing_->byLayerLinetype);
       }},
      {"arrowhead blocks: \"_\" + name first, then the name",
       {{"$DIMBLK", 1, "Oblique"}, {"$DIMBLK1", 1, "_Oblique"}, {"$DIMBLK2", 1, "Missing"}},
       [](DxfHeaderReferencesTest* t, const HctHeader& h) {
         // "Oblique" is tried as "_Oblique" and found at once. "_Oblique" is tried as "__Oblique",
         // which the drawing does not have, and then found under its own name. "Missing" fails
         // both ways and gives null, as does the leader arrowhead, which the header does not set.
         HctHandle block;
         ASSERT_EQ(hctFindBlockByName(t->drawing_, "_Oblique", &block), 1);
         EXPECT_EQ(h.dimblkHandle, block);
         EXPECT_EQ(h.dimblk1Handle, block);
         EXPECT_EQ(h.dimblk2Handle, kHctNullHandle);
         EXPECT_EQ(h.dimldrblkHandle, kHctNullHandle);
       }},
  };
  for (const char* version : {"AC1009", "AC1015"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(version) + ": " + c.label);
      // The assertion ends the whole test when the drawing does not open, because the next line
      // reads through drawing_.
      ASSERT_NE(open(version, c.vars), nullptr) << hctGetLastError();
      c.check(this, *drawing_->header);
    }
  }
}

// The test text defines no multiline style, so the one found after loading was made from the
// header's name. Exactly one is expected: naming "Walls2" must not leave a "Standard" style beside
// it.
TEST_F(DxfHeaderReferencesTest, CurrentMultilineStyleIsFoundOrMade) {
  ASSERT_NE(open("AC1015", {{"$CMLSTYLE", 2, "Walls2"}}), nullptr) << hctGetLastError();
  auto styles = mlineStyles();
  ASSERT_EQ(styles.size(), 1u);
  EXPECT_EQ(styles[0].second, "Walls2");
  EXPECT_EQ(drawing_->header->cmlstyle, styles[0].first);
  HctObjectRecord made;
  ASSERT_EQ(hctGetObjectByHandle(drawing_, styles[0].first, &made), 1);
  // The new style needs usable elements as well as a name: two lines with their data stored.
  EXPECT_EQ(made.data.mlineStyle.lineCount, 2);
  ASSERT_NE(made.data.mlineStyle.lines, nullptr);

  // Pre-R13 DXF files: the header's name makes nothing; the default "Standard" style is
  // the current one.
  ASSERT_NE(open("AC1009", {{"$CMLSTYLE", 2, "Walls2"}}), nullptr);
  // The second open freed the first drawing, so the list is read anew; the old handles belong to a
  // drawing that no longer exists.
  styles = mlineStyles();
  ASSERT_EQ(styles.size(), 1u);
  EXPECT_EQ(styles[0].second, "Standard");
  EXPECT_EQ(drawing_->header->cmlstyle, styles[0].first);
}

// Repeats the same open with a growing number of allocations allowed. Each run must end in one of
// two ways: null with an error code set, or a drawing in which the header's references are
// complete.
TEST_F(DxfHeaderReferencesTest, AllocationFailuresReturnNullAndLeakNothing) {
  const std::string path = folder_.write(
      "f.dxf", headerDxf("AC1015", {{"$CLAYER", 8, "DOORS"}, {"$CMLSTYLE", 2, "Walls2"}, {"$DIMBLK", 1, "Oblique"}}));
  int failures = 0;
  for (int32_t n = 0; n < 1500; ++n) {
    hctSysFailAllocationAfter(n);
    HctDrawing* drawing = hctOpenDrawing(path.c_str(), 1, 1);
    // Lifts the limit before anything else runs, so that the lookups below are not refused memory
    // as well.
    hctSysFailAllocationAfter(-1);
    if (drawing == nullptr) {
      ++failures;
      EXPECT_NE(hctGetLastError(), 0) << n;
      continue;
    }
    // Whatever opened is complete: the created layer is current and the style exists.
    HctHandle doors;
    EXPECT_EQ(hctFindLayerByName(drawing, "DOORS", &doors), 1) << n;
    EXPECT_EQ(drawing->header->clayer, doors) << n;
    EXPECT_FALSE(hctHandleIsNull(drawing->header->cmlstyle)) << n;
    // These drawings are held in a local pointer and not in drawing_, so each one must be freed
    // here before the next run.
    hctFreeDrawing(drawing);
  }
  // Guards the loop itself: if the limit had no effect, every open would succeed and the checks on
  // failure would never run.
  EXPECT_GT(failures, 10);
}


// Table records and entities keep their extended data; the applications and layers they
// name are the records' handles even when the APPID table comes after the record.
TEST_F(DxfHeaderReferencesTest, RecordsKeepExtendedDataWithResolvedNames) {
  // Seven items under two applications. MYAPP and WALLS can be resolved, while UNLISTED and NOSUCH
  // name nothing in the drawing, so both outcomes are covered for an application (1001) and for a
  // layer (1003).
  const std::string layerXdata =
      "1001\nMYAPP\n1000\nnote\n1003\nWALLS\n1003\nNOSUCH\n1070\n7\n1001\nUNLISTED\n1040\n2.5\n";
  std::string text = headerDxf("AC1015", {});
  // A second layer with extended data, then an APPID table after the LAYER table.
  const std::string appTable = "  0\nTABLE\n  2\nAPPID\n 70\n1\n  0\nAPPID\n  2\nMYAPP\n 70\n0\n  0\nENDTAB\n";
  // The inner search finds the LAYER table's name and the outer one the first ENDTAB after it, so
  // DECOR goes in as that table's last record.
  const size_t layerEnd = text.find("  0\nENDTAB\n", text.find("  2\nLAYER\n"));
  // The table's group 70 still says 1 although it now holds two layers; both are expected to load.
  text.insert(layerEnd, "  0\nLAYER\n  2\nDECOR\n 70\n0\n 62\n3\n  6\nDASHED\n" + layerXdata);
  // Placed between LAYER and STYLE, so MYAPP is not yet known when DECOR is read and its name has
  // to be resolved later. Each search runs on the text as already changed, so earlier insertions
  // do not shift it.
  text.insert(text.find("  0\nTABLE\n  2\nSTYLE\n"), appTable);
  // The ENTITIES section is the one directly before EOF, so this search cannot hit another ENDSEC.
  // The LINE carries handle 2A, by which it is fetched below.
  text.insert(text.find("  0\nENDSEC\n  0\nEOF"), "  0\nLINE\n  5\n2A\n  8\nWALLS\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
                                                      " 11\n1.0\n 21\n1.0\n 31\n0.0\n" + layerXdata);
  hctFreeDrawing(drawing_);
  drawing_ = hctOpenDrawing(folder_.write("x.dxf", text).c_str(), 1, 1);
  ASSERT_NE(drawing_, nullptr) << hctGetLastError();
  HctLayerRecord decor;
  ASSERT_EQ(hctGetLayerByHandle(drawing_, layer("DECOR"), &decor), 1);
  const auto items = xdataItems(decor.xdata);
  // Has to stop the test on a mismatch, since the lines below index up to items[6] and the loop
  // reads codes[], which has seven entries.
  ASSERT_EQ(items.size(), 7u);
  const int16_t codes[] = {1001, 1000, 1003, 1003, 1070, 1001, 1040};
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].code, codes[i]) << i;
  EXPECT_EQ(items[0].value.handle, find("MYAPP", hctFindAppIdByName));
  EXPECT_STREQ(items[1].value.text, "note");
  EXPECT_EQ(items[2].value.handle, layer("WALLS"));
  EXPECT_EQ(items[3].value.handle, kHctNullHandle);  // no such layer
  EXPECT_EQ(items[4].value.int16, 7);
  EXPECT_EQ(items[5].value.handle, kHctNullHandle);  // no such application
  EXPECT_EQ(items[6].value.real, 2.5);
  // Layers without extended data keep none.
  HctLayerRecord walls;
  ASSERT_EQ(hctGetLayerByHandle(drawing_, layer("WALLS"), &walls), 1);
  EXPECT_EQ(walls.xdata, nullptr);
  EXPECT_EQ(drawing_->deferredBlob, nullptr);  // freed once resolved
  HctEntityHeader line;
  ASSERT_EQ(hctGetEntityByHandle(drawing_, drawing_->modelSpace, hctHandleFromU32(0x2A), &line, nullptr), 1);
  const auto lineItems = xdataItems(line.xdata);
  ASSERT_EQ(lineItems.size(), 7u);
  EXPECT_EQ(lineItems[0].value.handle, find("MYAPP", hctFindAppIdByName));
  EXPECT_EQ(lineItems[2].value.handle, layer("WALLS"));
  EXPECT_EQ(lineItems[3].value.handle, kHctNullHandle);

  // Every allocation failure leaves a clean null or a complete drawing.
  const std::string path = folder_.write("y.dxf", text);
  // The callback looks at the layer's data again under memory shortage: a DECOR with fewer than
  // seven items would mean that a failed step was passed over and a partly loaded drawing
  // returned.
  reader_test::openUnderFailingAllocations(path, 1200, 3, {}, [](HctDrawing* drawing) {
    HctHandle handle;
    ASSERT_EQ(hctFindLayerByName(drawing, "DECOR", &handle), 1);
    HctLayerRecord record;
    ASSERT_EQ(hctGetLayerByHandle(drawing, handle, &record), 1);
    EXPECT_EQ(xdataItems(record.xdata).size(), 7u);
  });
}

}  // namespace
