// Render settings, mental-ray settings, the render environment and global: their records
// through DWG and DXF (groups strictly in order, floats kept in single precision, the colour's
// method byte kept), comparison, saves for older versions, and the drawing's active objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/render/render_settings.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/tests/kit_test_support.h"

namespace render_settings_tests {

// Sets values on render objects, passes them through the DWG and DXF filers and compares what
// comes back with the source. subclassItems cuts a recorded DXF record down to its subclass part,
// codes reduces that to its group codes for checking the order, and readWithResult reads an item
// list into a new object and hands out the reader's code. Tests that need a damaged or altered
// record change items by position, so their indices rest on the fixed group order that the first
// test spells out. The last two tests work on the fixture's database instead, following object ids
// through older saves and lookups.
RecordedItem marker(const char16_t* name) {
  RecordedItem made;
  made.code = 100;
  made.text = name;
  return made;
}

class RenderSettingsTest : public ObjectTest {
 protected:
  // The items of source after its first subclass marker, markers included.
  template <class T>
  std::vector<RecordedItem> subclassItems(const T& source) {
    std::vector<RecordedItem> items = dxfItems(source);
    // Mental-ray items start at the AcDbRenderSettings marker as well, so their second marker
    // stays inside the list. A list with neither marker ends up empty, and the emptiness check
    // stops the loop before front() is called on nothing.
    while (!items.empty() && !(items.front().code == 100 && items.front().text == QvString(u"AcDbRenderSettings")) &&
           !(items.front().code == 100 && items.front().text == QvString(u"AcDbRenderEnvironment")))
      items.erase(items.begin());
    return items;
  }
  static std::vector<int> codes(const std::vector<RecordedItem>& items) {
    std::vector<int> out;
    for (const RecordedItem& item : items) out.push_back(item.code);
    return out;
  }
  // A new T read from items with the reader's result.
  template <class T>
  QvSmartPtr<T> readWithResult(const std::vector<RecordedItem>& items, QvResultCode& result) {
    MarkerDxfFiler filer;
    filer.version = kR2000;
    filer.items = items;
    QvSmartPtr<T> read = add<T>();
    // The code goes out by reference because the object itself is returned, and it is returned
    // even when reading stopped early, so a test can look at what was read up to then.
    result = read->readDxfFields(&filer);
    return read;
  }
};

TEST_F(RenderSettingsTest, MentalRaySettingsComeBackThroughDwgAndDxfInTheirFixedOrder) {
  QvDbMentalRayRenderSettingsPtr made = add<QvDbMentalRayRenderSettings>();
  QvDbMentalRayRenderSettingsImpl& impl = *made->mentalRayImpl();
  // The changed values are spread over both subclass parts: this text and the back-face flag
  // belong to the common settings, the rest to the mental-ray part, so losing either part breaks
  // the comparison.
  impl.firstText = u"Draft";
  impl.backFacesOn = false;
  impl.photonsPerLight = 123;
  impl.tileOrder = -4;
  impl.statisticsFile = u"photons";
  impl.luminanceScale = 2.5;
  impl.diagnosticGridSize = 0.75f;

  const std::vector<RecordedItem> items = subclassItems(*made);
  const std::vector<int> expected = {100, 90, 1, 290, 290, 290, 290, 1, 1, 90, 100, 90, 90, 90, 70, 40, 40, 40, 40,
                                     40, 40, 70, 290, 290, 90, 90, 90, 290, 90, 290, 40, 90, 90, 90, 90, 290, 90,
                                     290, 290, 290, 40, 40, 40, 70, 70, 40, 70, 70, 290, 1, 90, 70, 90, 290, 40};
  EXPECT_EQ(codes(items), expected);
  // Preset to something other than the expected 0, so a result that was never assigned would fail
  // the check.
  QvResultCode result = 1;
  QvDbMentalRayRenderSettingsPtr fromDxf = readWithResult<QvDbMentalRayRenderSettings>(items, result);
  EXPECT_EQ(result, 0u);
  EXPECT_TRUE(fromDxf->isEqualToMentalRay(*made));
  EXPECT_TRUE(dwgRecordCopy(*made)->isEqualToMentalRay(*made));
  // Settings with default values must differ, which shows that the two comparisons above do not
  // succeed for just any pair.
  EXPECT_FALSE(add<QvDbMentalRayRenderSettings>()->isEqualToMentalRay(*made));
}

TEST_F(RenderSettingsTest, DxfGroupsOutOfOrderStopTheReadingAndWhatCameBeforeStays) {
  QvDbRenderSettingsPtr made = add<QvDbRenderSettings>();
  made->settingsImpl()->firstText = u"kept";
  std::vector<RecordedItem> items = subclassItems(*made);
  // Items 0 to 2 are the marker, the version and the first text, and the trait flags begin at item
  // 3. Turning 290 into 291 at item 4 therefore breaks the order after the text has already been
  // read.
  items[4].code = 291;  // the second trait flag
  QvResultCode result = 0;
  QvDbRenderSettingsPtr read = readWithResult<QvDbRenderSettings>(items, result);
  EXPECT_EQ(result, eQvBadDxfSequence);
  EXPECT_EQ(read->settingsImpl()->firstText, QvString(u"kept"));

  // Without the subclass marker nothing is read.
  items = subclassItems(*made);
  items.erase(items.begin());
  // A missing marker counts as a record with nothing to read, not as an error: the code is 0 and
  // the text keeps the empty default of a new object.
  read = readWithResult<QvDbRenderSettings>(items, result);
  EXPECT_EQ(result, 0u);
  EXPECT_TRUE(read->settingsImpl()->firstText.isEmpty());
}

TEST_F(RenderSettingsTest, FloatsKeepSinglePrecisionAndRecordVersionsAreNotCompared) {
  QvDbMentalRayRenderSettingsPtr made = add<QvDbMentalRayRenderSettings>();
  std::vector<RecordedItem> items = subclassItems(*made);
  // The first 40 group after filterHeight is contrastRed (the mental-ray marker is item 10).
  items[17].real = 0.123456789012345;
  QvResultCode result = 1;
  QvDbMentalRayRenderSettingsPtr read = readWithResult<QvDbMentalRayRenderSettings>(items, result);
  // The literal has more digits than single precision holds, so this exact comparison passes only
  // if the double from the group was rounded to float.
  EXPECT_EQ(read->mentalRayImpl()->contrastRed, 0.123456789012345f);
  // Writing widens the stored float to double again, so the group carries the rounded value and
  // not the one put into the items.
  EXPECT_EQ(subclassItems(*read)[17].real, double(0.123456789012345f));

  QvDbRenderSettingsPtr a = add<QvDbRenderSettings>();
  QvDbRenderSettingsPtr b = add<QvDbRenderSettings>();
  b->settingsImpl()->recordVersion = 7;
  EXPECT_TRUE(a->isEqualTo(*b));
  // A real setting must still count, otherwise the equality above would prove nothing about the
  // version being left out.
  b->settingsImpl()->extraFlag = true;
  EXPECT_FALSE(a->isEqualTo(*b));
}

TEST_F(RenderSettingsTest, TheEnvironmentReadsItsColourButKeepsTheMethodByte) {
  QvDbRenderEnvironmentPtr made = add<QvDbRenderEnvironment>();
  made->environmentImpl()->red = 10;
  made->environmentImpl()->environmentImageFileName = u"sky.png";
  std::vector<RecordedItem> items = subclassItems(*made);
  // The three 280 groups carry red, green and blue. No group carries the method byte, so after
  // reading it is the one the new object already had.
  EXPECT_EQ(codes(items), (std::vector<int>{100, 90, 290, 290, 280, 280, 280, 40, 40, 40, 40, 290, 1}));
  QvResultCode result = 1;
  QvDbRenderEnvironmentPtr read = readWithResult<QvDbRenderEnvironment>(items, result);
  EXPECT_EQ(result, 0u);
  // The word is made of method 0xC2, red 10 as 0x0A, then green and blue at their untouched 0x80.
  EXPECT_EQ(read->colorWord(), 0xC20A8080u);
  EXPECT_EQ(dwgRecordCopy(*made)->colorWord(), 0xC20A8080u);
  EXPECT_EQ(dwgRecordCopy(*made)->environmentImpl()->environmentImageFileName, QvString(u"sky.png"));

  QvDbRenderGlobalPtr global = add<QvDbRenderGlobal>();
  global->globalImpl()->imageWidth = 1920;
  EXPECT_EQ(dwgRecordCopy(*global)->globalImpl()->imageWidth, 1920);
  QvDbRenderGlobalPtr globalRead = readWithResult<QvDbRenderGlobal>(dxfItems(*global), result);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(globalRead->globalImpl()->imageHeight, 480);
}

TEST_F(RenderSettingsTest, OlderSavesEraseRenderObjectsOrKeepThemAsProxies) {
  // At kR14 the file kind alone decides the outcome: kind 1 leaves a proxy under the id, kind 0
  // leaves the global as it is.
  const struct {
    int version;
    int fileKind;
    const char* after;  // "erased", or the class of the object the id then names
  } cases[] = {{kR12Dxf, 1, "erased"},
               {kR14, 1, "AcDbProxyObject"},
               {kR14, 0, "AcDbRenderGlobal"},
               {kR2000, 1, "AcDbRenderGlobal"}};
  for (const auto& c : cases) {
    QvDbRenderGlobalPtr made = add<QvDbRenderGlobal>();
    const QvDbObjectId id = made->objectId();
    made->globalImpl()->prepareForSave(made.get(), c.fileKind, c.version);
    // The test gives up its own pointer first, so that what is opened below is whatever the id
    // names after the preparation.
    made.release();
    // The conversion to std::string makes this compare the text; two const char pointers would be
    // compared by address.
    if (std::string(c.after) == "erased") {
      EXPECT_TRUE(id.isErased()) << c.version;
      continue;
    }
    const QvDbObjectPtr now = id.openObject(kQvDbForRead);
    ASSERT_TRUE(now) << c.version;
    EXPECT_EQ(entityNarrow(QvString(now->runtimeClass()->className())), std::string(c.after))
        << c.version << " " << c.fileKind;
  }
}

TEST_F(RenderSettingsTest, TheActiveObjectsAreFoundOrMadeUnderTheirKeys) {
  // Without a database the answer is a null id, even when creation is asked for.
  EXPECT_TRUE(qvRenderEnvironmentId(nullptr, true).isNull());
  EXPECT_TRUE(qvActiveRenderSettingsId(database_.get(), false).isNull());
  const QvDbObjectId made = qvActiveRenderSettingsId(database_.get(), true);
  ASSERT_FALSE(made.isNull());
  // A second request with creation allowed has to find the first object again, not make another.
  EXPECT_EQ(qvActiveRenderSettingsId(database_.get(), true), made);
  QvDbMentalRayRenderSettingsPtr settings(made.safeOpenObject(kQvDbForRead));
  EXPECT_EQ(settings->mentalRayImpl()->memoryLimit, 1048);
  const QvDbObjectId environment = qvRenderEnvironmentId(database_.get(), true);
  QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
  EXPECT_EQ(named->lookupId(u"ACAD_RENDER_ENVIRONMENT"), environment);
}

}  // namespace render_settings_tests
