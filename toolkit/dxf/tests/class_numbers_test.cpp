// Class numbers a long CLASSES section gives: every number a class list reaches keeps its
// objects of their own kind, with their data read and freed as that kind; a list longer than
// the class numbers reach is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/core/classes.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/object_records.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/tests/dictionary_entries.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/dxf/tests/both_readers.h"
#include "toolkit/dxf/tests/dxf_fixture.h"

namespace {

using namespace dictionary_test;

// An R2000 DXF's HEADER and CLASSES sections: `unknown` classes of other programs, then the
// object classes and the entity classes named.
std::string headerAndClasses(int unknown, const std::vector<std::string>& objects,
                             const std::vector<std::string>& entities) {
  std::string text = asciiForm({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "0", "ENDSEC",
                                "0", "SECTION", "2", "CLASSES"});
  const auto addClass = [&text](const std::string& dxfName, const char* entity) {
    text += asciiForm({"0", "CLASS", "1", dxfName, "2", "AcDb" + dxfName, "3", "App", "90", "0", "280", "0",
                       "281", entity});
  };
  for (int i = 0; i < unknown; ++i) addClass("OTHER" + std::to_string(i), "0");
  for (const std::string& name : objects) addClass(name, "0");
  for (const std::string& name : entities) addClass(name, "1");
  return text + asciiForm({"0", "ENDSEC"});
}

// An R2000 DXF whose CLASSES section lists `unknown` classes of other programs before
// LAYOUT, XRECORD, ACDBDICTIONARYWDFLT, LWPOLYLINE and an entity class of another program,
// SHAPEPLUS; it holds one object of each of the three object classes, then in model space a
// lightweight polyline and a SHAPEPLUS.
std::string drawingAfterClasses(int unknown) {
  std::string text = headerAndClasses(unknown, {"LAYOUT", "XRECORD", "ACDBDICTIONARYWDFLT"}, {"LWPOLYLINE", "SHAPEPLUS"});
  text += asciiForm({"0", "SECTION", "2", "ENTITIES",
                     "0", "LWPOLYLINE", "5", "30", "8", "0", "100", "AcDbPolyline", "90", "2", "70", "0",
                     "10", "1", "20", "2", "10", "3", "20", "4",
                     "0", "SHAPEPLUS", "5", "31", "8", "0", "100", "AcDbShapePlus", "10", "5", "0", "ENDSEC",
                     "0", "SECTION", "2", "OBJECTS",
                     "0", "DICTIONARY", "5", "C", "100", "AcDbDictionary", "3", "ACAD_LAYOUT", "350", "40",
                     "3", "NOTES", "350", "50", "3", "STYLES", "350", "60",
                     "0", "LAYOUT", "5", "40", "330", "C", "100", "AcDbPlotSettings", "100", "AcDbLayout",
                     "1", "Layout1", "70", "1", "71", "1", "330", "1E",
                     "0", "XRECORD", "5", "50", "330", "C", "100", "AcDbXrecord", "1", "kept", "40", "2.5",
                     "0", "ACDBDICTIONARYWDFLT", "5", "60", "330", "C", "100", "AcDbDictionary",
                     "3", "Normal", "350", "61", "100", "AcDbDictionaryWithDefault", "340", "61",
                     "0", "ENDSEC", "0", "EOF"});
  return text;
}

class ClassNumbersTest : public BothReadersDrawingTest {
 protected:
  HctDrawing* open(int unknown) { return openText(drawingAfterClasses(unknown)); }
  HctDrawing* openText(const std::string& text) {
    drawing_ = hctOpenDrawing(folder_.write("classes.dxf", text).c_str(), 1, 1);
    return drawing_;
  }
  TempFolder folder_;
};

TEST_F(ClassNumbersTest, ObjectsOfClassesNumberedPastTheSignedRangeKeepTheirKind) {
  // 40,000 classes first put the known classes past 32,767; 0 is the drawing as usual.
  for (const int unknown : {0, 40000}) {
    SCOPED_TRACE(unknown);
    HctDrawing* d = open(unknown);
    ASSERT_NE(d, nullptr) << hctGetLastError();
    const uint16_t layoutClass = hctClassLayout(d);
    ASSERT_EQ(layoutClass, 500 + unknown);

    HctObjectRecord layout{};
    ASSERT_EQ(hctGetObjectByHandle(d, hctHandleFromU64(0x40), &layout), 1);
    EXPECT_EQ(layout.type, layoutClass);
    EXPECT_STREQ(layout.data.layout.name, "Layout1");
    EXPECT_EQ(layout.data.layout.tabOrder, 1);
    EXPECT_EQ(layout.data.layout.paperSpaceBlock, hctHandleFromU64(0x1E));

    HctObjectRecord xrecord{};
    ASSERT_EQ(hctGetObjectByHandle(d, hctHandleFromU64(0x50), &xrecord), 1);
    EXPECT_EQ(xrecord.type, hctClassXrecord(d));
    EXPECT_GT(xrecord.data.xrecord.dataSize, 0);

    EXPECT_EQ(entriesOf(d, hctHandleFromU64(0x60)), (Entries{{"Normal", hctHandleFromU64(0x61)}}));

    HctEntityHeader header{};
    HctEntityData data{};
    hctRewindEntities(d->modelSpace);
    ASSERT_EQ(hctNextEntity(d->modelSpace, &header, &data), 1);
    EXPECT_EQ(header.type, hctClassLwPolyline(d));
    EXPECT_EQ(data.lwPolyline.vertexCount, 2);
    HctClassRecord shapePlus{};
    ASSERT_EQ(hctFindClassByName(d, "SHAPEPLUS", &shapePlus), 1);
    ASSERT_EQ(hctNextEntity(d->modelSpace, &header, &data), 1);
    EXPECT_EQ(header.type, kHctEntProxy);
    EXPECT_EQ(data.proxy.classNumber, shapePlus.classNumber);
    hctFreeDrawing(drawing_);  // the objects' blobs are freed as their own kind
    drawing_ = nullptr;
  }
}

TEST_F(ClassNumbersTest, AClassListLongerThanTheNumbersReachIsRefused) {
  // Numbers 500 to 65,535: others, then the known classes, the last of them taking 65,535
  // when the list fits exactly, with none left for it when the list is one longer.
  const std::vector<std::string> known(hctKnownClassNames, hctKnownClassNames + kHctKnownClassCount);
  const int numbers = UINT16_MAX - 500 + 1;
  struct Case {
    int unknown;
    bool opens;
  };
  for (const Case c : {Case{numbers - kHctKnownClassCount, true}, Case{numbers - kHctKnownClassCount + 1, false}}) {
    SCOPED_TRACE(c.unknown);
    HctDrawing* d = openText(headerAndClasses(c.unknown, known, {}) + asciiForm({"0", "EOF"}));
    EXPECT_EQ(d != nullptr, c.opens) << hctGetLastError();
    HctClassRecord last{};
    if (c.opens) EXPECT_EQ(hctFindClassByName(d, known.back().c_str(), &last) == 1 ? last.classNumber : 0, UINT16_MAX);
    else EXPECT_EQ(hctGetLastError(), kHctErrLoadClasses);
    hctFreeDrawing(drawing_);
    drawing_ = nullptr;
  }
}

}  // namespace
