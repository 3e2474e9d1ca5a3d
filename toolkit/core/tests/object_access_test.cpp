/*
 * Checks how a drawing stores its non-graphical objects and how dictionaries lead to them. Objects
 * are built as records, given a handle and added; they are then read back by handle, by a walk
 * with a cursor, or in part. The dictionary tests link objects by handle and follow those links by
 * entry name. Stored blobs and entries belong to the drawing, while the records used to fill it
 * belong to the test.
 */
#include "toolkit/core/entity_records.h"
#include "toolkit/core/object_access.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "drawing_builder.h"
#include "toolkit/core/context.h"
#include "toolkit/core/detail/dictionary.h"
#include "toolkit/core/dictionary_iterator.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/list.h"

namespace {

using Object = std::unique_ptr<HctObjectRecord>;

// Each object gets a handle of its own, which the lookups by handle rely on. The returned pointer
// frees the record but not the blobs attached to it.
Object newObject(BuiltDrawing& d, int type) {
  Object object = std::make_unique<HctObjectRecord>();
  hctInitNewObject(d.get(), static_cast<int16_t>(type), object.get());
  object->handle = d.newHandle();
  return object;
}

// A dictionary object of the drawing holding the (name, handle) entries.
Object addDictionary(BuiltDrawing& d, std::initializer_list<std::pair<const char*, HctHandle>> entries,
                     const HctHandle* handle = nullptr, int type = kHctObjDictionary) {
  Object dictionary = newObject(d, type);
  // A handle chosen beforehand lets another dictionary list this one before it exists, as the
  // ACAD_GROUP entry does.
  if (handle != nullptr) dictionary->handle = *handle;
  // hctDictionaryAdd fills this plain form for both kinds of dictionary; the result is then put
  // into the data member that fits the type.
  HctDictionaryData plain{};
  for (const auto& [name, handle] : entries) hctDictionaryAdd(d.get(), dictionary.get(), &plain, name, handle);
  if (type == kHctObjDictionary) {
    dictionary->data.dictionary = plain;
  } else {
    // The entry list is handed over by pointer, not copied, so plain must not be freed as well.
    // The other fields stay as hctInitNewObject left them.
    dictionary->data.dictionaryWithDefault.entryCount = plain.entryCount;
    dictionary->data.dictionaryWithDefault.entries = plain.entries;
  }
  EXPECT_EQ(hctAddObject(d.get(), dictionary.get()), 1);
  return dictionary;
}

TEST(ObjectAccess, AddIterateGetUpdateAndFree) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  Object group = newObject(d, kHctObjGroup);
  std::strcpy(group->data.group.name, "G1");
  group->data.group.entities = makeBlob({1, 2, 3, 4, 5, 6, 7, 8});
  group->reactors = makeBlob({8, 7, 6, 5, 4, 3, 2, 1});
  Object xrecord = newObject(d, hctClassXrecord(d.get()));
  xrecord->data.xrecord.data = makeBlob({42});
  Object unknown = newObject(d, 777);  // a class the toolkit does not decode
  unknown->data.proxy.data = makeBlob({1});
  unknown->data.proxy.handles = makeBlob({2});
  Object style = newObject(d, kHctObjMlineStyle);
  EXPECT_EQ(style->data.mlineStyle.lineCount, 2);
  EXPECT_EQ(style->data.mlineStyle.fillColour, 256);
  // The order of adding matters, because the walk below expects the objects back in the same
  // order.
  for (Object* o : {&group, &xrecord, &unknown, &style}) ASSERT_EQ(hctAddObject(d.get(), o->get()), 1);
  EXPECT_EQ(hctAddObject(d.get(), group.get()), 0);
  EXPECT_EQ(hctGetLastError(), 172);

  auto back = std::make_unique<HctObjectRecord>();
  ASSERT_EQ(hctRewindObjects(d.get()), 1);
  for (Object* o : {&group, &xrecord, &unknown, &style}) {
    ASSERT_EQ(hctNextObject(d.get(), back.get()), 1);
    EXPECT_EQ(back->handle, (*o)->handle);
    EXPECT_EQ(back->type, (*o)->type);
    const size_t size = kHctObjectHeaderSize + hctObjectDataSize(d.get(), (*o)->type);
    // The comparison covers the blob pointers too, so a record read back shares its blobs with the
    // one that was added. It stops at the data size of the type, as the record has room for larger
    // types.
    EXPECT_EQ(std::memcmp(back.get(), o->get(), size), 0);
  }
  EXPECT_EQ(hctNextObject(d.get(), back.get()), 0);
  ASSERT_EQ(hctGetObjectByHandle(d.get(), xrecord->handle, back.get()), 1);
  EXPECT_EQ(blobBytes(back->data.xrecord.data), (std::vector<uint8_t>{42}));
  EXPECT_EQ(hctGetObjectByHandle(d.get(), hctHandleFromU32(0x7777), back.get()), 0);
  // The handle is in use, but by a block, so a lookup among objects must not return it.
  EXPECT_EQ(hctGetObjectByHandle(d.get(), d->modelSpaceBlock, back.get()), 0);  // not an object

  HctClassRecord xrecordClass;
  ASSERT_EQ(hctFindClassByName(d.get(), "XRECORD", &xrecordClass), 1);
  EXPECT_EQ(xrecordClass.proxyFlags & kHctClassProxyBit, 0);

  std::strcpy(group->data.group.name, "G2");
  // The drawing keeps its own copy of the record, so the new name shows up there after this call.
  ASSERT_EQ(hctUpdateObject(d.get(), group.get()), 1);
  ASSERT_EQ(hctGetObjectByHandle(d.get(), group->handle, back.get()), 1);
  EXPECT_STREQ(back->data.group.name, "G2");
  // An update finds its target by handle and demands the same type: a style under the group's
  // handle gives 205, an unknown handle 303.
  style->handle = group->handle;
  EXPECT_EQ(hctUpdateObject(d.get(), style.get()), 0);
  EXPECT_EQ(hctGetLastError(), 205);
  style->handle = hctHandleFromU32(0x7777);
  EXPECT_EQ(hctUpdateObject(d.get(), style.get()), 0);
  EXPECT_EQ(hctGetLastError(), 303);
}  // every object's blobs are freed with the drawing

// A part peek copies what a full one copies of those bytes, zero past a short node and
// nothing beyond; a typed walk gives what the plain walk gives of that type, the cursor
// past each.
TEST(ObjectAccess, PartPeeksAndTypedWalksReadWhatFullCopiesRead) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  Object first = newObject(d, kHctObjMlineStyle);
  std::strcpy(first->data.mlineStyle.name, "FIRST");
  Object xrecord = newObject(d, hctClassXrecord(d.get()));
  Object placeholder = newObject(d, hctClassPlaceholder(d.get()));  // stored without data
  Object second = newObject(d, kHctObjMlineStyle);
  std::strcpy(second->data.mlineStyle.name, "SECOND");
  for (Object* o : {&first, &xrecord, &placeholder, &second}) ASSERT_EQ(hctAddObject(d.get(), o->get()), 1);

  auto full = std::make_unique<HctObjectRecord>();
  auto part = std::make_unique<HctObjectRecord>();
  const auto* partBytes = reinterpret_cast<const uint8_t*>(part.get());
  // The placeholder has no data of its own, so for it the last 64 bytes lie past what is stored
  // and must come back as zeros.
  constexpr size_t kLength = kHctObjectHeaderSize + 64;
  for (Object* o : {&first, &placeholder}) {
    ASSERT_EQ(hctPeekObject(d.get(), (*o)->handle, full.get()), 1);
    // The fill pattern shows which bytes the call writes. Up to kLength the record must equal the
    // full copy; from there on the pattern must survive, which is checked at the first byte and at
    // the last.
    std::memset(part.get(), 0xA5, sizeof *part);
    ASSERT_EQ(hctPeekObjectPart(d.get(), (*o)->handle, part.get(), kLength), 1);
    EXPECT_EQ(std::memcmp(part.get(), full.get(), kLength), 0) << (*o)->type;
    EXPECT_EQ(partBytes[kLength], 0xA5);
    EXPECT_EQ(partBytes[sizeof *part - 1], 0xA5);
  }
  EXPECT_EQ(hctPeekObjectPart(d.get(), hctHandleFromU32(0x7777), part.get(), kLength), 0);

  ASSERT_EQ(hctRewindObjects(d.get()), 1);
  ASSERT_EQ(hctNextObjectOfType(d.get(), kHctObjMlineStyle, part.get()), 1);
  EXPECT_STREQ(part->data.mlineStyle.name, "FIRST");
  ASSERT_EQ(hctNextObject(d.get(), full.get()), 1);  // the cursor is just past it
  EXPECT_EQ(full->handle, xrecord->handle);
  // The walk goes on from the placeholder, which is passed over because its type differs.
  ASSERT_EQ(hctNextObjectOfType(d.get(), kHctObjMlineStyle, part.get()), 1);
  EXPECT_STREQ(part->data.mlineStyle.name, "SECOND");
  EXPECT_EQ(hctGetObjectByHandle(d.get(), second->handle, full.get()), 1);
  // The whole record is compared, so the part behind the type's own data must be written as well;
  // the 0xA5 bytes from above would show otherwise.
  EXPECT_EQ(std::memcmp(part.get(), full.get(), sizeof *part), 0);
  // Getting an object by handle also moves the cursor to just past it. That is why the xrecord,
  // which the walk had already passed, is found again.
  ASSERT_EQ(hctGetObjectByHandle(d.get(), first->handle, full.get()), 1);
  EXPECT_EQ(hctNextObjectOfType(d.get(), hctClassXrecord(d.get()), part.get()), 1);
  EXPECT_EQ(part->handle, xrecord->handle);
  // A typed walk that finds nothing runs to the end, although the placeholder and the second style
  // still lay ahead.
  EXPECT_EQ(hctNextObjectOfType(d.get(), hctClassXrecord(d.get()), part.get()), 0);
  EXPECT_EQ(hctNextObject(d.get(), full.get()), 0);  // the cursor is at the end
}

TEST(ObjectAccess, NewObjectDefaults) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  Object layout = newObject(d, hctClassLayout(d.get()));
  EXPECT_EQ(layout->data.layout.plotSettings.scaleFactor, 1.0);
  EXPECT_EQ(layout->data.layout.plotSettings.realWorldUnits, 1.0);
  Object wipeout = newObject(d, hctClassWipeoutVariables(d.get()));
  EXPECT_EQ(wipeout->data.wipeoutVariables.displayFrame, 1);
  Object group = newObject(d, kHctObjGroup);
  EXPECT_EQ(group->data.group.selectable, 1);
  // A size of 0 is a valid answer for a known class and differs from the proxy size that unknown
  // types get.
  EXPECT_EQ(hctObjectDataSize(d.get(), hctClassPlaceholder(d.get())), 0u);
}

TEST(ObjectAccess, DataSizeByTypeUnderTheClassNumbers) {
  HctClassNumbers classes{};
  classes.numbers[kHctClassLayout] = 500;
  classes.numbers[kHctClassXrecord] = 500;  // a damaged file's number given twice
  classes.numbers[kHctClassPlaceholder] = 501;
  classes.numbers[kHctClassHatch] = 502;  // an entity class
  struct Case {
    int type;
    size_t size;
  };
  // The number 500 stands for two classes, and the xrecord wins because it is tested before the
  // layout. Type 0 must not match the classes whose number is still 0, so it counts as unknown.
  // The hatch number belongs to an entity and gets the proxy size here.
  const Case cases[] = {
      {500, sizeof(HctXrecordData)},  // the first class of the decoded ones in their order
      {501, 0},
      {502, sizeof(HctProxyObjectData)},
      {503, sizeof(HctProxyObjectData)},
      {0, sizeof(HctProxyObjectData)},  // the number of every class the drawing lacks
      {-1, sizeof(HctProxyObjectData)},
      {kHctObjDictionary, sizeof(HctDictionaryData)},
      {kHctObjGroup, sizeof(HctGroupData)},
      {kHctObjMlineStyle, sizeof(HctMlineStyleData)},
  };
  for (const Case& c : cases) EXPECT_EQ(hctObjectDataSizeByClasses(classes, c.type), c.size) << c.type;
  // With the xrecord's number cleared, 500 is left to the layout alone.
  classes.numbers[kHctClassXrecord] = 0;
  EXPECT_EQ(hctObjectDataSizeByClasses(classes, 500), sizeof(HctLayoutData));
}

TEST(Dictionaries, IterateTheNamedDictionariesAndFindPlotStyleNames) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  // The handles are taken first so that the root can list them. No object is ever added under
  // normal, as iterating reads the entries and not what they point to.
  const HctHandle normal = d.newHandle();
  const HctHandle styleNames = d.newHandle();
  const HctHandle groups = d.newHandle();
  Object root = addDictionary(d, {{"ACAD_GROUP", groups}, {"ACAD_PLOTSTYLENAME", styleNames}});
  addDictionary(d, {}, &groups);
  Object names = newObject(d, hctClassDictionaryWithDefault(d.get()));
  names->handle = styleNames;
  HctDictionaryData plain{};
  hctDictionaryAdd(d.get(), names.get(), &plain, "Normal", normal);
  hctDictionaryAdd(d.get(), names.get(), &plain, "Thick", d.newHandle());
  // The iterator has to find its entries in this form of dictionary just as in a plain one.
  names->data.dictionaryWithDefault.entryCount = plain.entryCount;
  names->data.dictionaryWithDefault.entries = plain.entries;
  ASSERT_EQ(hctAddObject(d.get(), names.get()), 1);

  HctDictIterator iterator{};
  iterator.drawing = d.get();
  // Opening returns the number of entries and already stands on the first, so with two entries the
  // first step succeeds and the second gives 0.
  ASSERT_EQ(hctDictIterOpen("ACAD_PLOTSTYLENAME", &iterator), 2);
  EXPECT_STREQ(hctDictIterName(&iterator), "Normal");
  EXPECT_EQ(hctDictIterHandle(&iterator), normal);
  ASSERT_EQ(hctDictIterNext(&iterator), 1);
  EXPECT_STREQ(hctDictIterName(&iterator), "Thick");
  EXPECT_EQ(hctDictIterNext(&iterator), 0);
  hctDictIterClose(&iterator);
  // Closing an iterator that is already closed must do no harm.
  hctDictIterClose(&iterator);
  EXPECT_EQ(hctDictIterOpen("ACAD_GROUP", &iterator), 0);   // listed, but empty
  EXPECT_EQ(hctDictIterOpen("ACAD_LAYOUT", &iterator), 0);  // not listed
  EXPECT_EQ(hctDictIterOpen("acad_plotstylename", &iterator), 0);  // entry names keep their case

  // New layers take the "Normal" plot style.
  HctLayerRecord layer;
  hctInitLayerRecord(d.get(), &layer);
  EXPECT_EQ(layer.plotStyle, normal);
}

TEST(Dictionaries, DictionaryVariablesAndSpatialFilters) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  Object frame = newObject(d, hctClassDictionaryVar(d.get()));
  // The value is stored as text; the leading blank is skipped and 2 is read.
  std::strcpy(frame->data.dictionaryVar.value, " 2");
  ASSERT_EQ(hctAddObject(d.get(), frame.get()), 1);
  Object junk = newObject(d, hctClassDictionaryVar(d.get()));
  // Without a terminator the text has no end inside its array, so the caller's default is expected
  // instead of a number.
  std::memset(junk->data.dictionaryVar.value, '7', sizeof junk->data.dictionaryVar.value);  // no terminator
  ASSERT_EQ(hctAddObject(d.get(), junk.get()), 1);
  Object filter = newObject(d, hctClassSpatialFilter(d.get()));
  ASSERT_EQ(hctAddObject(d.get(), filter.get()), 1);
  // Variable names are found here without regard to case, unlike the names given to
  // hctDictIterOpen.
  addDictionary(d, {{"XCLIPFRAME", frame->handle}, {"JUNK", junk->handle}});
  Object filters = addDictionary(d, {{"SPATIAL", filter->handle}});
  // The path to a filter has two steps: ACAD_FILTER in the extension dictionary, then SPATIAL in
  // the dictionary it names.
  Object extension = addDictionary(d, {{"ACAD_FILTER", filters->handle}});
  Object bare = addDictionary(d, {{"OTHER", filter->handle}});

  struct VarCase {
    const char* name;
    int32_t expected;
  };
  for (const VarCase& c : {VarCase{"XCLIPFRAME", 2}, VarCase{"xclipframe", 2}, VarCase{"MISSING", -5},
                           VarCase{"JUNK", -5}})
    EXPECT_EQ(hctDictionaryVarInt(d.get(), c.name, -5), c.expected) << c.name;

  HctEntityHeader insert;
  hctInitNewEntity(d.get(), kHctEntInsert, &insert, nullptr);
  struct FilterCase {
    HctHandle extension;
    int found;
  };
  // Each failing case breaks the path elsewhere: no ACAD_FILTER entry, no extension dictionary, an
  // object that is not a dictionary, and the inner dictionary, which holds SPATIAL but is one step
  // too far along.
  const FilterCase cases[] = {
      {extension->handle, 1}, {bare->handle, 0}, {kHctNullHandle, 0}, {filter->handle, 0}, {filters->handle, 0}};
  for (const FilterCase& c : cases) {
    insert.extensionDictionary = c.extension;
    // The start value is neither null nor the filter's handle, so a failed search has to set the
    // result to null itself.
    HctHandle found = hctHandleFromU32(0xFFFF);
    EXPECT_EQ(hctFindSpatialFilter(d.get(), &insert, &found), c.found);
    EXPECT_EQ(found, c.found ? filter->handle : kHctNullHandle);
  }
}

}  // namespace
