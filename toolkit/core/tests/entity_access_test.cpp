/*
 * Stores entities in a drawing's model-space and paper-space lists and reads them back by
 * iteration, by handle or straight from the packed node. An append packs header and type data into
 * one node and registers the handle in the drawing's map; blobs are kept by pointer and belong to
 * the list once the call succeeds. INSERT entities are also noted in their block, and paper-space
 * viewports in an index, so the tests check those after appends, replacements, deletions and
 * failed allocations. Most drawings here need the default records, since class type numbers and
 * default styles come from them.
 */
#include "toolkit/core/entity_access.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "drawing_builder.h"
#include "toolkit/core/context.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/handle_map.h"
#include "toolkit/core/list.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/table_access.h"

namespace {

// One entity: header and data, with its data on the heap (the union is large).
struct Entity {
  HctEntityHeader header{};
  // make_unique zeroes the whole union, so bytes that a type does not set compare equal later.
  // Copying the data with plain assignment copies blob pointers, not blobs.
  std::unique_ptr<HctEntityData> data = std::make_unique<HctEntityData>();
};

Entity newEntity(BuiltDrawing& d, int type) {
  Entity e;
  hctInitNewEntity(d.get(), static_cast<uint16_t>(type), &e.header, e.data.get());
  // The handle is only reserved here; it enters the handle map when the entity is appended, and a
  // refused entity leaves no trace there.
  e.header.handle = d.newHandle();
  return e;
}

// Every type code a drawing can store, with the drawing's class numbers.
std::vector<int> everyType(const HctDrawing* drawing) {
  std::vector<int> types;
  for (int type = 1; type <= kHctLastFixedEntityType; ++type)
    if (type != kHctEntJump && (type < 32 || type > 34)) types.push_back(type);
  // These numbers are assigned per drawing, so the default classes must have been added first;
  // otherwise they would read as 0.
  for (uint16_t number : {hctClassLwPolyline(drawing), hctClassHatch(drawing), hctClassImage(drawing),
                          hctClassOle2Frame(drawing), hctClassRText(drawing), hctClassWipeout(drawing),
                          hctClassArcAlignedText(drawing)})
    types.push_back(number);
  types.push_back(kHctEntProxy);
  types.push_back(hctClassDictionaryVar(drawing));  // an object class: stored as a proxy entity
  return types;
}

// Gives the entity distinctive values and blobs where its type has them.
void fill(BuiltDrawing& d, Entity& e, const HctHandle& block) {
  const int type = e.header.type;
  // The result lies between 1 and 250 and so never equals 256, the default colour. Thickness and
  // line weight also avoid their defaults, so these values really have to be stored.
  e.header.colour = static_cast<int16_t>(type % 250 + 1);
  e.header.thickness = type * 0.5;
  e.header.lineWeight = 13;
  e.header.xdata = makeBlob({1, 0, 3, 0, 0, 0, 0, 0, 'x', 'y', 'z'});
  // Must equal the number of bytes in the blob above.
  e.header.xdataSize = 11;
  HctEntityData& data = *e.data;
  switch (type) {
    case kHctEntLine: data.line.end = {type * 1.0, 2.0, 3.0}; break;
    case kHctEntText: std::strcpy(data.text.text, "Hello"); break;
    case kHctEntAttdef:
      std::strcpy(data.attdef.prompt, "Prompt?");
      std::strcpy(data.attdef.tag, "TAG");
      std::strcpy(data.attdef.defaultValue, "");
      break;
    case kHctEntAttrib:
      std::strcpy(data.attrib.tag, "TAG");
      std::strcpy(data.attrib.value, "Value");
      break;
    case kHctEntDimension: std::strcpy(data.dimension.userText, "<> mm"); break;
    case kHctEntMText: std::strcpy(data.mtext.shortText, "\\P line"); break;
    case kHctEntTolerance: std::strcpy(data.tolerance.text, "{\\Fgdt;j}"); break;
    // An INSERT whose block does not exist is refused on append, so the caller passes the handle
    // of a real block.
    case kHctEntInsert: data.insert.block = block; break;
    case kHctEntSpline: data.spline.data = makeBlob({1, 2, 3, 4}); break;
    case kHctEntVertex: data.vertex.bulge = 0.25; break;
    default: break;
  }
  // Class numbers are known only at run time and cannot be case labels, hence the separate tests.
  // With 5000 bytes the vertex blob spans more than one 4,096-byte chunk.
  if (type == hctClassLwPolyline(d.get())) data.lwPolyline.vertices = makeBlob(std::vector<uint8_t>(5000, 7));
  if (type == hctClassHatch(d.get())) data.hatch.paths = makeBlob({5});
  if (type == kHctEntProxy) data.proxy.graphics = makeBlob({6});
}

// The text fields of the types that keep texts in their record: a text read back ends at
// its terminator, the bytes of its field past that keep what the buffer held.
struct TextFields {
  // The range runs from the start of the first text field to the end of the last. What lies
  // outside it is compared byte by byte, so a record's text fields must sit next to each other
  // with nothing else between them.
  size_t begin, end;  // the fields' bytes
  std::vector<size_t> offsets;
};
TextFields textFields(int type) {
  switch (type) {
    case kHctEntText:
      return {offsetof(HctTextData, text), offsetof(HctTextData, text) + kHctTextCapacity,
              {offsetof(HctTextData, text)}};
    case kHctEntAttdef:
      // One range covers all three fields: it starts at prompt and ends after defaultValue, with
      // tag inside.
      return {offsetof(HctAttdefData, prompt), offsetof(HctAttdefData, defaultValue) + kHctAttdefTextCapacity,
              {offsetof(HctAttdefData, prompt), offsetof(HctAttdefData, tag), offsetof(HctAttdefData, defaultValue)}};
    case kHctEntAttrib:
      return {offsetof(HctAttribData, tag), offsetof(HctAttribData, value) + kHctAttribValueCapacity,
              {offsetof(HctAttribData, tag), offsetof(HctAttribData, value)}};
    case kHctEntDimension:
      return {offsetof(HctDimensionData, userText), offsetof(HctDimensionData, userText) + kHctDimensionTextCapacity,
              {offsetof(HctDimensionData, userText)}};
    case kHctEntMText:
      return {offsetof(HctMTextData, shortText), offsetof(HctMTextData, shortText) + kHctMTextShortCapacity,
              {offsetof(HctMTextData, shortText)}};
    case kHctEntTolerance:
      return {offsetof(HctToleranceData, text), offsetof(HctToleranceData, text) + kHctToleranceTextCapacity,
              {offsetof(HctToleranceData, text)}};
    // No offsets means the type keeps no text in its record, and its data are compared whole.
    default: return {0, 0, {}};
  }
}

// The type data of a, as read back: every byte but those of text fields past their texts.
void expectSameData(const HctDrawing* drawing, int type, const HctEntityData& a, const HctEntityData& back) {
  // Only the bytes the type uses are compared, not the whole union, whose remaining bytes a read
  // need not touch.
  const size_t size = hctEntityDataSize(drawing, type);
  const TextFields texts = textFields(type);
  const auto* x = reinterpret_cast<const uint8_t*>(&a);
  const auto* y = reinterpret_cast<const uint8_t*>(&back);
  if (texts.offsets.empty()) {
    EXPECT_EQ(std::memcmp(x, y, size), 0) << "type " << type;
    return;
  }
  EXPECT_EQ(std::memcmp(x, y, texts.begin), 0) << "type " << type;
  for (size_t offset : texts.offsets)
    EXPECT_STREQ(reinterpret_cast<const char*>(y + offset), reinterpret_cast<const char*>(x + offset)) << type;
  // The subtraction is unsigned, so texts.end must not exceed the type's data size.
  EXPECT_EQ(std::memcmp(x + texts.end, y + texts.end, size - texts.end), 0) << "type " << type;
}

void expectSame(const HctDrawing* drawing, const Entity& a, const HctEntityHeader& h, const HctEntityData& data) {
  EXPECT_EQ(h.type, a.header.type);
  EXPECT_EQ(h.handle, a.header.handle);
  EXPECT_EQ(h.layer, a.header.layer);
  EXPECT_EQ(h.linetype, a.header.linetype);
  EXPECT_EQ(h.colour, a.header.colour);
  EXPECT_EQ(h.thickness, a.header.thickness);
  EXPECT_EQ(h.lineWeight, a.header.lineWeight);
  // Comparing pointers is deliberate: reading gives back the very blob that was stored, not a
  // copy. A reader therefore must not free it while the entity is in the list.
  EXPECT_EQ(h.xdata, a.header.xdata);
  EXPECT_EQ(h.xdataSize, a.header.xdataSize);
  expectSameData(drawing, a.header.type, *a.data, data);
}

// Appends one filled entity of every type to model space; the entities appended.
std::vector<Entity> appendEveryType(BuiltDrawing& d) {
  const HctHandle door = d.addBlock("DOOR");
  std::vector<Entity> added;
  for (int type : everyType(d.get())) {
    EXPECT_NE(type, 0);
    Entity e = newEntity(d, type);
    fill(d, e, door);
    // From here on the list owns the entity's blobs; the returned copies still point to them but
    // do not free them.
    EXPECT_EQ(hctAppendEntity(d.get(), d->modelSpace, &e.header, e.data.get()), 1) << "type " << type;
    added.push_back(std::move(e));
  }
  return added;
}

TEST(EntityAccess, OneEntityOfEveryTypeRoundTripsAndFreesLeakFree) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  const std::vector<Entity> added = appendEveryType(d);
  ASSERT_EQ(hctListCount(d->modelSpace), static_cast<int32_t>(added.size()));
  // Iteration gives them back in order, unchanged.
  ASSERT_EQ(hctRewindEntities(d->modelSpace), 1);
  Entity back;
  for (const Entity& e : added) {
    ASSERT_EQ(hctNextEntity(d->modelSpace, &back.header, back.data.get()), 1);
    expectSame(d.get(), e, back.header, *back.data);
  }
  // After the last entity the iteration reports 0 until the list is rewound.
  EXPECT_EQ(hctNextEntity(d->modelSpace, &back.header, back.data.get()), 0);
  // And by handle, from any list position.
  for (const Entity& e : added) {
    ASSERT_EQ(hctGetEntityByHandle(d.get(), d->modelSpace, e.header.handle, &back.header, back.data.get()), 1);
    expectSame(d.get(), e, back.header, *back.data);
  }
  std::string why;
  EXPECT_TRUE(hctCheckHandleMap(&d->handleMap, &why, nullptr)) << why;
  // Known classes lose their proxy bit once an entity of theirs is stored.
  HctClassRecord hatch;
  ASSERT_EQ(hctFindClassByName(d.get(), "HATCH", &hatch), 1);
  EXPECT_EQ(hatch.proxyFlags & kHctClassProxyBit, 0);
  // An entity of this class was stored as well, but only as a proxy, so its class keeps the bit.
  HctClassRecord dictionaryVar;
  ASSERT_EQ(hctFindClassByName(d.get(), "DICTIONARYVAR", &dictionaryVar), 1);
  EXPECT_NE(dictionaryVar.proxyFlags & kHctClassProxyBit, 0);
}  // the drawing frees every entity, blob and record; ASan reports any leak

// Entities are read one after another into one buffer: whatever an entity of another type
// left there must not show through, texts must end where theirs ends.
TEST(EntityAccess, ReadingIntoAUsedBufferGivesTheStoredEntity) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  const std::vector<Entity> added = appendEveryType(d);
  Entity back;
  for (const Entity& e : added) {
    // Each byte of the buffer is made non-zero, so a field that reading leaves unset shows up in
    // the comparison.
    std::memset(back.data.get(), 0xA5, sizeof(HctEntityData));
    ASSERT_EQ(hctGetEntityByHandle(d.get(), d->modelSpace, e.header.handle, &back.header, back.data.get()), 1);
    expectSame(d.get(), e, back.header, *back.data);
  }
}

// A text read after a longer one of its type into the same buffer ends where its own ends,
// and stored again it packs as it was stored.
TEST(EntityAccess, AShorterTextAfterALongerOneReadsAndPacksAsStored) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  const HctDrawing* drawing = d.get();
  for (int type : {kHctEntText, kHctEntAttdef, kHctEntAttrib, kHctEntDimension, kHctEntMText, kHctEntTolerance}) {
    SCOPED_TRACE(type);
    const TextFields texts = textFields(type);
    Entity longer = newEntity(d, type);
    Entity shorter = newEntity(d, type);
    for (size_t offset : texts.offsets) {
      std::memset(reinterpret_cast<char*>(longer.data.get()) + offset, 'L', 200);
      // The first field gets one letter and the others become empty, so that an empty text is also
      // read over a long one.
      std::strcpy(reinterpret_cast<char*>(shorter.data.get()) + offset, offset == texts.begin ? "s" : "");
    }
    for (Entity* e : {&longer, &shorter})
      ASSERT_EQ(hctAppendEntity(d.get(), d->modelSpace, &e->header, e->data.get()), 1);
    Entity back;
    // The order matters: the longer text has to be in the buffer before the shorter one is read
    // over it.
    ASSERT_EQ(hctGetEntityByHandle(d.get(), d->modelSpace, longer.header.handle, &back.header, back.data.get()), 1);
    ASSERT_EQ(hctGetEntityByHandle(d.get(), d->modelSpace, shorter.header.handle, &back.header, back.data.get()), 1);
    expectSameData(drawing, type, *shorter.data, *back.data);
    // The shorter entity was appended last, so the tail is its node.
    const HctListNode* stored = hctListTail(d->modelSpace);
    // The map refuses a handle already in use, so the copy needs its own. That is why the
    // comparison below starts after the handle.
    back.header.handle = d.newHandle();
    ASSERT_EQ(hctAppendEntity(d.get(), d->modelSpace, &back.header, back.data.get()), 1);
    const HctListNode* again = hctListTail(d->modelSpace);
    ASSERT_EQ(hctNodePayloadSize(again), hctNodePayloadSize(stored));
    constexpr size_t kPastHandle = 2 + 8;  // the packed type and handle come first
    EXPECT_EQ(std::memcmp(hctNodePayload(again) + kPastHandle, hctNodePayload(stored) + kPastHandle,
                          hctNodePayloadSize(stored) - kPastHandle),
              0);
  }
}

// Freeing a list frees every blob its entities keep, in the header or in the type data, and
// takes their handles out of the map, whether an entity keeps blobs or none (the leak
// checker reports a blob left behind).
TEST(EntityAccess, FreeingAListFreesEveryBlobAndEveryHandle) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  const HctHandle door = d.addBlock("DOOR");
  enum class HeaderBlobs { none, xdata, reactors };
  std::vector<HctHandle> handles;
  for (HeaderBlobs blobs : {HeaderBlobs::none, HeaderBlobs::xdata, HeaderBlobs::reactors}) {
    for (int type : everyType(d.get())) {
      Entity e = newEntity(d, type);
      fill(d, e, door);  // with extended data
      // fill gives extended data to every entity; the two other variants take it off again, which
      // leaves either no header blob or reactors alone.
      if (blobs != HeaderBlobs::xdata) {
        hctBlobFree(e.header.xdata);
        e.header.xdata = nullptr;
        e.header.xdataSize = 0;
      }
      if (blobs == HeaderBlobs::reactors) {
        // One handle takes eight bytes, so this blob goes with a reactor count of 1.
        e.header.reactors = makeBlob({0, 0, 0, 0, 0, 0, 0, 0x2A});
        e.header.reactorCount = 1;
      }
      ASSERT_EQ(hctAppendEntity(d.get(), d->modelSpace, &e.header, e.data.get()), 1) << "type " << type;
      handles.push_back(e.header.handle);
    }
  }
  // The list itself survives and stays usable; only its entities go, and the drawing still frees
  // the list at the end.
  hctFreeEntityList(d.get(), d->modelSpace);
  EXPECT_EQ(hctListCount(d->modelSpace), 0);
  for (const HctHandle& handle : handles) EXPECT_EQ(hctLocateHandle(&d->handleMap, handle), nullptr);
  std::string why;
  EXPECT_TRUE(hctCheckHandleMap(&d->handleMap, &why, nullptr)) << why;
}

TEST(EntityAccess, DefaultValuedFieldsTakeNoSpace) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  // Two lines with default headers; one has a two-byte layer handle, the other a one-byte.
  struct Case {
    uint32_t layer;
    size_t layerBytes;
  };
  const Case cases[] = {{0x12AB, 2}, {0x12, 1}, {0, 0}, {0x01020304, 4}};
  std::vector<size_t> sizes;
  for (const Case& c : cases) {
    Entity e = newEntity(d, kHctEntLine);
    e.header.layer = hctHandleFromU32(c.layer);
    // A null linetype takes no bytes, so the layer handle alone decides the variable size.
    e.header.linetype = kHctNullHandle;
    ASSERT_EQ(hctAppendEntity(d.get(), d->modelSpace, &e.header, e.data.get()), 1);
    HctListNode* node = hctListTail(d->modelSpace);
    // type, handle, flags, presence A and B, variable length; then line weight, the
    // count byte, the layer bytes, the data length; then the line data.
    EXPECT_EQ(hctNodePayloadSize(node), 15 + 2 + 1 + c.layerBytes + 2 + sizeof(HctLineData));
    const uint8_t* payload = hctNodePayload(node);
    // Offset 17 follows the 15 fixed bytes and the two of the line weight. The layer's byte count
    // sits in the upper four bits: two bytes give 0x20, a null handle 0.
    EXPECT_EQ(payload[15 + 2], c.layerBytes << 4);
    if (c.layer == 0x12AB) {
      // Handle bytes are stored with the most significant first and without leading zeros, so
      // 0x12AB becomes 0x12, 0xAB.
      EXPECT_EQ(payload[18], 0x12);
      EXPECT_EQ(payload[19], 0xAB);
    }
    Entity back;
    ASSERT_EQ(hctReadEntityRecord(node, &back.header, back.data.get(), nullptr), 1);
    EXPECT_EQ(back.header.layer, e.header.layer);
    // Values that were left out of the node come back as their defaults, not as zeros.
    EXPECT_EQ(back.header.colour, 256);
    EXPECT_EQ(back.header.thickness, 0.0);
    EXPECT_EQ(back.header.linetypeScale, 1.0);
    EXPECT_EQ(back.header.extrusion.z, 1.0);
    EXPECT_EQ(back.header.flags & kHctEntFlagExtruded, 0);
  }
  // A non-default extrusion is stored and flagged.
  Entity e = newEntity(d, kHctEntCircle);
  e.header.extrusion = {0.0, 0.0, -1.0};
  ASSERT_EQ(hctAppendEntity(d.get(), d->modelSpace, &e.header, e.data.get()), 1);
  Entity back;
  ASSERT_EQ(hctGetEntityByHandle(d.get(), d->modelSpace, e.header.handle, &back.header, back.data.get()), 1);
  EXPECT_EQ(back.header.extrusion.z, -1.0);
  EXPECT_NE(back.header.flags & kHctEntFlagExtruded, 0);
  EXPECT_EQ(back.data->circle.radius, 1.0);
}

TEST(EntityAccess, PlainVerticesStoreOnlyWhatTheyUse) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  struct Case {
    double z;
    int16_t flags;
    double bulge;
    size_t stored;
  };
  // The size follows from the values: with only x and y set, 16 bytes are enough; a z or ordinary
  // flags extend it through the flags field; a bulge or flag 0x80 needs the whole record.
  const Case cases[] = {
      {0.0, 0, 0.0, 16},                                                        // x and y
      {2.0, 0, 0.0, offsetof(HctVertexData, flags) + 2},                        // point and flags
      {0.0, 0x20, 0.0, offsetof(HctVertexData, flags) + 2},
      {0.0, 0, 0.5, sizeof(HctVertexData)},                                     // a bulge: all
      {0.0, 0x80, 0.0, sizeof(HctVertexData)},                                  // a face record: all
  };
  for (const Case& c : cases) {
    Entity e = newEntity(d, kHctEntVertex);
    e.data->vertex.position = {1.5, -2.5, c.z};
    e.data->vertex.flags = c.flags;
    e.data->vertex.bulge = c.bulge;
    ASSERT_EQ(hctAppendEntity(d.get(), d->modelSpace, &e.header, e.data.get()), 1);
    HctListNode* node = hctListTail(d->modelSpace);
    uint16_t length = 0;
    // The vertex data end the node and their two-byte length stands just before them: with 16
    // bytes stored, it starts 18 bytes from the end. It may be unaligned there, so it is copied
    // out rather than read through a pointer.
    std::memcpy(&length, hctNodePayload(node) + hctNodePayloadSize(node) - c.stored - 2, 2);
    EXPECT_EQ(length, c.stored);
    Entity back;
    std::memset(back.data.get(), 0x77, sizeof(HctEntityData));
    ASSERT_EQ(hctReadEntityRecord(node, &back.header, back.data.get(), nullptr), 1);
    // The vertex's own layout is cleared and filled; the bytes past it are left as they were.
    EXPECT_EQ(std::memcmp(back.data.get(), e.data.get(), sizeof(HctVertexData)), 0);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(back.data.get())[sizeof(HctEntityData) - 1], 0x77);
  }
}

TEST(EntityAccess, AddPlacesAfterTheNeighbourOrAtTheFront) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  std::vector<HctHandle> order;
  auto handles = [&] {
    std::vector<HctHandle> got;
    HctEntityHeader h;
    // Each call restarts the iteration, and a null data pointer asks for headers only.
    hctRewindEntities(d->modelSpace);
    while (hctNextEntity(d->modelSpace, &h, nullptr)) got.push_back(h.handle);
    return got;
  };
  Entity a = newEntity(d, kHctEntPoint), b = newEntity(d, kHctEntPoint), c = newEntity(d, kHctEntPoint),
         e = newEntity(d, kHctEntPoint);
  ASSERT_EQ(hctAddEntity(d.get(), d->modelSpace, &a.header, a.data.get(), nullptr), 1);
  ASSERT_EQ(hctAddEntity(d.get(), d->modelSpace, &b.header, b.data.get(), &kHctNullHandle), 1);  // front
  ASSERT_EQ(hctAddEntity(d.get(), d->modelSpace, &c.header, c.data.get(), &b.header.handle), 1);  // after b
  ASSERT_EQ(hctAddEntity(d.get(), d->modelSpace, &e.header, e.data.get(), &a.header.handle), 1);  // after last
  // The list grows from a to b a, then b c a, then b c a e: a null handle means the front, while a
  // real one means directly behind that entity.
  EXPECT_EQ(handles(), (std::vector<HctHandle>{b.header.handle, c.header.handle, a.header.handle, e.header.handle}));
  Entity f = newEntity(d, kHctEntPoint);
  const HctHandle stranger = hctHandleFromU32(0xBAD);
  EXPECT_EQ(hctAddEntity(d.get(), d->modelSpace, &f.header, f.data.get(), &stranger), 0);
  // The paper-space list is another list: a model-space neighbour is not in it.
  EXPECT_EQ(hctAddEntity(d.get(), d->paperSpace, &f.header, f.data.get(), &a.header.handle), 0);
  // The handle of a is already in the map, so storing it a second time fails with 172 and the list
  // keeps its four entities.
  EXPECT_EQ(hctAppendEntity(d.get(), d->modelSpace, &a.header, a.data.get()), 0);
  EXPECT_EQ(hctGetLastError(), 172);
  EXPECT_EQ(hctListCount(d->modelSpace), 4);
}

TEST(EntityAccess, InsertsAreTrackedByTheirBlock) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  const HctHandle door = d.addBlock("DOOR");
  Entity one = newEntity(d, kHctEntInsert), two = newEntity(d, kHctEntInsert);
  one.data->insert.block = two.data->insert.block = door;
  ASSERT_EQ(hctAppendEntity(d.get(), d->modelSpace, &one.header, one.data.get()), 1);
  ASSERT_EQ(hctAppendEntity(d.get(), d->modelSpace, &two.header, two.data.get()), 1);
  auto inserts = [&] {
    HctBlockRecord block;
    // The block record is fetched anew each time, because an append or a deletion may change its
    // inserts.
    hctGetBlockByHandle(d.get(), door, &block);
    return blobBytes(block.inserts);
  };
  // The block lists its inserts as plain eight-byte handles in the order they were appended.
  std::vector<uint8_t> both(one.header.handle.bytes, one.header.handle.bytes + 8);
  both.insert(both.end(), two.header.handle.bytes, two.header.handle.bytes + 8);
  EXPECT_EQ(inserts(), both);
  ASSERT_EQ(hctDeleteEntity(d.get(), d->modelSpace, one.header.handle, true), 1);
  // Deleting the first closes the gap, so the second handle moves to the start.
  EXPECT_EQ(inserts(), std::vector<uint8_t>(two.header.handle.bytes, two.header.handle.bytes + 8));
  // An INSERT of a block that is not there is refused.
  Entity lost = newEntity(d, kHctEntInsert);
  lost.data->insert.block = hctHandleFromU32(0x4444);
  EXPECT_EQ(hctAppendEntity(d.get(), d->modelSpace, &lost.header, lost.data.get()), 0);
  EXPECT_EQ(hctGetLastError(), 232);
  // A layer handle is not a block either.
  lost.data->insert.block = d.addLayer("L");
  EXPECT_EQ(hctAppendEntity(d.get(), d->modelSpace, &lost.header, lost.data.get()), 0);
  // The refusal happens without leaving the handle registered.
  EXPECT_EQ(hctLocateHandle(&d->handleMap, lost.header.handle), nullptr);
}

TEST(EntityAccess, ReplaceKeepsPlaceAndHandleAndFreesUnusedBlobs) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  Entity a = newEntity(d, kHctEntLine), b = newEntity(d, kHctEntSpline), c = newEntity(d, kHctEntLine);
  b.data->spline.data = makeBlob({1, 2, 3});
  b.header.xdata = makeBlob({4});
  for (Entity* e : {&a, &b, &c}) ASSERT_EQ(hctAppendEntity(d.get(), d->modelSpace, &e->header, e->data.get()), 1);
  // Same type: a new spline blob replaces the old one (freed); the extended data is kept.
  Entity fresh;
  // The copied header still names b's extended-data blob, and the copied data name the old spline
  // blob until the line below swaps in a new one. Replacing compares the pointers: a blob the new
  // entity still names is kept, one it no longer names is freed.
  fresh.header = b.header;
  *fresh.data = *b.data;
  fresh.data->spline.data = makeBlob({9, 9});
  fresh.data->spline.degree = 2;
  hctRewindEntities(d->modelSpace);
  ASSERT_EQ(hctWriteEntity(d.get(), d->modelSpace, b.header.handle, &fresh.header, fresh.data.get()), 1);
  // Another type: the old entity goes with all its data.
  Entity circle = newEntity(d, kHctEntCircle);
  // The circle has a handle of its own from newEntity, but it is stored under the handle being
  // replaced and is found by that one afterwards.
  circle.data->circle.radius = 4.0;
  ASSERT_EQ(hctWriteEntity(d.get(), d->modelSpace, a.header.handle, &circle.header, circle.data.get()), 1);
  std::vector<int> types;
  Entity back;
  hctRewindEntities(d->modelSpace);
  while (hctNextEntity(d->modelSpace, &back.header, back.data.get())) types.push_back(back.header.type);
  // The circle stands where a stood, so drawing order survives a replacement.
  EXPECT_EQ(types, (std::vector<int>{kHctEntCircle, kHctEntSpline, kHctEntLine}));
  ASSERT_EQ(hctGetEntityByHandle(d.get(), d->modelSpace, b.header.handle, &back.header, back.data.get()), 1);
  EXPECT_EQ(back.data->spline.degree, 2);
  EXPECT_EQ(blobBytes(back.data->spline.data), (std::vector<uint8_t>{9, 9}));
  EXPECT_EQ(blobBytes(back.header.xdata), (std::vector<uint8_t>{4}));
  ASSERT_EQ(hctGetEntityByHandle(d.get(), d->modelSpace, a.header.handle, &back.header, back.data.get()), 1);
  EXPECT_EQ(back.header.type, kHctEntCircle);
  EXPECT_EQ(back.data->circle.radius, 4.0);

  struct Case {
    HctList* list;
    HctHandle handle;
    int error;
  };
  // The codes separate three failures: no list at all, a handle that is unknown, and a known
  // handle whose entity is in another list.
  const Case cases[] = {
      {nullptr, a.header.handle, 151},
      {d->modelSpace, hctHandleFromU32(0x5151), 226},
      {d->paperSpace, a.header.handle, 227},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(hctWriteEntity(d.get(), k.list, k.handle, &circle.header, circle.data.get()), 0);
    EXPECT_EQ(hctGetLastError(), k.error);
  }
  // A replacement that cannot be stored leaves the old entity in place.
  Entity insert = newEntity(d, kHctEntInsert);
  insert.data->insert.block = hctHandleFromU32(0x6666);
  // The missing block makes the new entity fail; the old one may go only after its replacement has
  // been stored.
  EXPECT_EQ(hctWriteEntity(d.get(), d->modelSpace, c.header.handle, &insert.header, insert.data.get()), 0);
  EXPECT_EQ(hctGetLastError(), 232);
  ASSERT_EQ(hctGetEntityByHandle(d.get(), d->modelSpace, c.header.handle, &back.header, back.data.get()), 1);
  EXPECT_EQ(back.header.type, kHctEntLine);
  EXPECT_EQ(hctListCount(d->modelSpace), 3);
}

TEST(EntityAccess, DeleteReportsItsCodes) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  Entity a = newEntity(d, kHctEntMText);
  // The long text lives in a blob outside the node and has to be freed with the entity.
  a.data->mtext.longText = makeBlob(std::vector<uint8_t>(300, 'm'));
  ASSERT_EQ(hctAppendEntity(d.get(), d->modelSpace, &a.header, a.data.get()), 1);
  EXPECT_EQ(hctDeleteEntity(d.get(), nullptr, a.header.handle, true), 0);
  EXPECT_EQ(hctGetLastError(), 151);
  // Unlike a replacement, a deletion gives 152 both for an entity in another list and for an
  // unknown handle.
  EXPECT_EQ(hctDeleteEntity(d.get(), d->paperSpace, a.header.handle, true), 0);
  EXPECT_EQ(hctGetLastError(), 152);
  EXPECT_EQ(hctDeleteEntity(d.get(), d->modelSpace, hctHandleFromU32(0x5252), true), 0);
  EXPECT_EQ(hctGetLastError(), 152);
  ASSERT_EQ(hctDeleteEntity(d.get(), d->modelSpace, a.header.handle, true), 1);
  EXPECT_EQ(hctListCount(d->modelSpace), 0);
  EXPECT_EQ(hctLocateHandle(&d->handleMap, a.header.handle), nullptr);
}

TEST(EntityAccess, PaperSpaceViewportsAreIndexedWithViewportOneFirst) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  Entity second = newEntity(d, kHctEntViewport), first = newEntity(d, kHctEntViewport);
  // Number 2 is appended first on purpose: the index must still put number 1 at its head.
  second.data->viewport.number = 2;
  first.data->viewport.number = 1;
  first.data->viewport.drawn = 1;  // a renderer flag: cleared when read back
  ASSERT_EQ(hctAppendEntity(d.get(), d->paperSpace, &second.header, second.data.get()), 1);
  ASSERT_EQ(hctAppendEntity(d.get(), d->paperSpace, &first.header, first.data.get()), 1);
  ASSERT_EQ(hctListCount(d->viewportIndex), 2);
  auto* entry = reinterpret_cast<HctViewportIndexEntry*>(hctNodePayload(hctListHead(d->viewportIndex)));
  EXPECT_EQ(entry->entity, first.header.handle);
  // The index holds a pointer to the entity's node, so whatever replaces that node has to update
  // the index too.
  EXPECT_EQ(entry->node, hctLocateHandle(&d->handleMap, first.header.handle));
  Entity back;
  ASSERT_EQ(hctReadEntityRecord(entry->node, &back.header, back.data.get(), nullptr), 1);
  EXPECT_EQ(back.data->viewport.drawn, 0);
  // Replacing follows the new node; deleting drops the entry.
  first.data->viewport.width = 5.0;
  ASSERT_EQ(hctWriteEntity(d.get(), d->paperSpace, first.header.handle, &first.header, first.data.get()), 1);
  // The entry is fetched again because the pointer from before the replacement may no longer be
  // valid.
  entry = reinterpret_cast<HctViewportIndexEntry*>(hctNodePayload(hctListHead(d->viewportIndex)));
  EXPECT_EQ(entry->node, hctLocateHandle(&d->handleMap, first.header.handle));
  ASSERT_EQ(hctDeleteEntity(d.get(), d->paperSpace, second.header.handle, true), 1);
  EXPECT_EQ(hctListCount(d->viewportIndex), 1);
  // Model-space viewports are not indexed.
  Entity model = newEntity(d, kHctEntViewport);
  ASSERT_EQ(hctAppendEntity(d.get(), d->modelSpace, &model.header, model.data.get()), 1);
  EXPECT_EQ(hctListCount(d->viewportIndex), 1);
}

TEST(EntityAccess, TextsAreBoundedByTheirFieldsAndDamagedNodesAreRefused) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  Entity text = newEntity(d, kHctEntText);
  // The field is filled to its last byte; reading gives one character less, since the last place
  // goes to the terminator.
  std::memset(text.data->text.text, 'x', kHctTextCapacity);  // no terminator
  Entity attrib = newEntity(d, kHctEntAttrib);
  std::memset(attrib.data->attrib.tag, 't', kHctAttribTagCapacity);
  std::strcpy(attrib.data->attrib.value, "v");
  for (Entity* e : {&text, &attrib}) ASSERT_EQ(hctAppendEntity(d.get(), d->modelSpace, &e->header, e->data.get()), 1);
  Entity back;
  ASSERT_EQ(hctGetEntityByHandle(d.get(), d->modelSpace, text.header.handle, &back.header, back.data.get()), 1);
  EXPECT_EQ(std::strlen(back.data->text.text), kHctTextCapacity - 1);
  ASSERT_EQ(hctGetEntityByHandle(d.get(), d->modelSpace, attrib.header.handle, &back.header, back.data.get()), 1);
  EXPECT_EQ(std::strlen(back.data->attrib.tag), kHctAttribTagCapacity - 1);
  EXPECT_STREQ(back.data->attrib.value, "v");

  // Every truncation of a packed node, and a node whose lengths disagree, unpack to 0.
  HctListNode* node = hctListTail(d->modelSpace);
  // A copy is damaged rather than the node itself, so the drawing can still be freed normally.
  std::vector<uint8_t> packed(hctNodePayload(node), hctNodePayload(node) + hctNodePayloadSize(node));
  // The scratch list is not part of the drawing, so its nodes never reach the handle map. The
  // packed attribute names no blob, so freeing the list as plain nodes is enough.
  HctList* scratch = hctListNew();
  for (size_t cut = 0; cut < packed.size(); ++cut) {
    HctListNode* shortNode = hctListAppendCopy(packed.data(), cut, scratch);
    ASSERT_NE(shortNode, nullptr);
    EXPECT_EQ(hctReadEntityRecord(shortNode, &back.header, back.data.get(), nullptr), 0) << cut;
  }
  packed[13] = 0xFF;  // variable-part length past the node
  HctListNode* bad = hctListAppendCopy(packed.data(), packed.size(), scratch);
  EXPECT_EQ(hctReadEntityRecord(bad, &back.header, back.data.get(), nullptr), 0);
  hctListFree(scratch);
}

TEST(EntityAccess, MemoryShortageLeavesListsIntact) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  const HctHandle door = d.addBlock("DOOR");
  Entity viewport = newEntity(d, kHctEntViewport);
  viewport.data->viewport.number = 1;
  Entity insert = newEntity(d, kHctEntInsert);
  insert.data->insert.block = door;
  for (Entity* e : {&viewport, &insert}) {
    // The viewport must go to paper space to be indexed, the insert to model space.
    HctList* list = e == &viewport ? d->paperSpace : d->modelSpace;
    ASSERT_EQ(hctAppendEntity(d.get(), list, &e->header, e->data.get()), 1);
  }
  // Each allocation of a replacement, and of a new entity, fails in turn.
  for (int successes = 0; successes < 12; ++successes) {
    Entity fresh;
    fresh.header = insert.header;
    *fresh.data = *insert.data;
    // A different rotation each round tells whether the stored entity is the old one or the new
    // one.
    fresh.data->insert.rotation = successes + 1.0;
    fresh.header.xdata = makeBlob({1});
    Entity extra = newEntity(d, kHctEntInsert);
    extra.data->insert.block = door;
    Entity vpFresh;
    vpFresh.header = viewport.header;
    *vpFresh.data = *viewport.data;
    // The failure is armed again before each of the three operations, so each starts with the same
    // number of allocations left and fails at its own point.
    hctSysFailAllocationAfter(successes);
    const int replaced = hctWriteEntity(d.get(), d->modelSpace, insert.header.handle, &fresh.header, fresh.data.get());
    hctSysFailAllocationAfter(successes);
    const int added = hctAppendEntity(d.get(), d->modelSpace, &extra.header, extra.data.get());
    hctSysFailAllocationAfter(successes);
    const int vpReplaced =
        hctWriteEntity(d.get(), d->paperSpace, viewport.header.handle, &vpFresh.header, vpFresh.data.get());
    hctSysFailAllocationAfter(-1);
    // A failed replacement leaves its blobs with the caller. After a successful one the list owns
    // them, and freeing here would release them twice.
    if (!replaced) hctBlobFree(fresh.header.xdata);
    Entity back;
    ASSERT_EQ(hctGetEntityByHandle(d.get(), d->modelSpace, insert.header.handle, &back.header, back.data.get()), 1);
    // The entity must be entirely the old or entirely the new one.
    EXPECT_EQ(back.data->insert.rotation, replaced ? successes + 1.0 : insert.data->insert.rotation) << successes;
    // The local copy follows the stored entity, so the next round compares with the right old
    // value.
    if (replaced) insert.data->insert.rotation = successes + 1.0;
    EXPECT_EQ(hctListCount(d->modelSpace), added ? 2 : 1) << successes;
    EXPECT_EQ(hctListCount(d->viewportIndex), 1) << successes;
    auto* entry = reinterpret_cast<HctViewportIndexEntry*>(hctNodePayload(hctListHead(d->viewportIndex)));
    EXPECT_EQ(entry->node, hctLocateHandle(&d->handleMap, viewport.header.handle)) << successes << vpReplaced;
    // The block's inserts name no entity that is gone, and none twice.
    HctBlockRecord block;
    ASSERT_EQ(hctGetBlockByHandle(d.get(), door, &block), 1);
    const std::vector<uint8_t> inserts = blobBytes(block.inserts);
    std::vector<HctHandle> named;
    for (size_t at = 0; at + 8 <= inserts.size(); at += 8) {
      HctHandle h;
      std::memcpy(h.bytes, inserts.data() + at, 8);
      // Empty places in the inserts are passed over; only real handles have to be registered and
      // unique.
      if (hctHandleIsNull(h)) continue;
      EXPECT_NE(hctLocateHandle(&d->handleMap, h), nullptr) << successes;
      for (const HctHandle& earlier : named) EXPECT_FALSE(earlier == h) << successes;
      named.push_back(h);
    }
    std::string why;
    EXPECT_TRUE(hctCheckHandleMap(&d->handleMap, &why, nullptr)) << why;
    if (added) {
      // Removing the extra insert brings model space back to one entity, which the count check of
      // the next round relies on.
      ASSERT_EQ(hctDeleteEntity(d.get(), d->modelSpace, extra.header.handle, true), 1);
    }
  }
}

TEST(EntityAccess, NewEntityDefaults) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  HctHandle layer0, standard, dimStandard;
  // The default records took their handles from the counter, so they are looked up by name instead
  // of being compared with fixed values.
  ASSERT_EQ(hctFindLayerByName(d.get(), "0", &layer0), 1);
  ASSERT_EQ(hctFindTextStyleByName(d.get(), "Standard", &standard), 1);
  ASSERT_EQ(hctFindDimStyleByName(d.get(), "Standard", &dimStandard), 1);
  Entity text = newEntity(d, kHctEntText);
  EXPECT_EQ(text.header.layer, layer0);
  EXPECT_EQ(text.header.linetype, d->byLayerLinetype);
  EXPECT_EQ(text.header.colour, 256);
  EXPECT_EQ(text.header.lineWeight, -1);
  EXPECT_EQ(text.data->text.style, standard);
  EXPECT_EQ(text.data->text.height, 1.0);
  Entity leader = newEntity(d, kHctEntLeader);
  EXPECT_EQ(leader.data->leader.dimStyle, dimStandard);
  EXPECT_EQ(leader.data->leader.byBlockColour, 256);
  Entity solid = newEntity(d, kHctEntSolid);
  // A solid shares the trace layout, and its fourth corner starts at (1, 1), so a new one is not
  // collapsed to a point.
  EXPECT_EQ(solid.data->trace.corners[3].x, 1.0);
  EXPECT_EQ(solid.data->trace.corners[3].y, 1.0);
  Entity viewport = newEntity(d, kHctEntViewport);
  EXPECT_EQ(viewport.data->viewport.statusFlags, 32800);
  Entity image = newEntity(d, hctClassImage(d.get()));
  EXPECT_EQ(image.data->image.vVector.y, 1.0);
  Entity arcText = newEntity(d, hctClassArcAlignedText(d.get()));
  EXPECT_EQ(arcText.data->arcAlignedText.setting280, 1);
}

}  // namespace
