// The OLE2 frame: its OLE data record kept byte for byte but for the model-space flag, the
// corners in public and stored order, its DWG record by version, its DXF record, damaged
// records dropped with one warning, R12 saves, and the drawing's OLE counter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/drawing_context.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/tests/marker_dxf_filer.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/db/render/tests/plotting_context.h"
#include "kit/db/render/ole_counter.h"
#include "kit/db/render/ole_frame.h"
#include "kit/ge/transform3d.h"
#include "kit/db/render/tests/ole_test_bytes.h"
#include "kit/db/proxy/tests/graphics_stream_recording.h"
#include "kit/db/versions/dictionary_variables.h"
#include "kit/gi/vectorize/base_vectorizer.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using Bytes = OleBytes;
using Corners = QvDbOle2Frame::Corners;

const std::array<QvGePoint3d, 4> kStored = {QvGePoint3d(0, 10, 0), QvGePoint3d(20, 10, 0), QvGePoint3d(20, 0, 0),
                                            QvGePoint3d(0, 0, 0)};
const Bytes kData = {1, 2, 3, 4, 5, 6, 7};

Bytes savedRecord(const QvDbOle2Frame& frame) {
  QvMemoryStreamPtr stream = QvMemoryStream::newStream();
  frame.ole2FrameImpl()->saveItem(stream.get());
  return oleBytesWritten(stream.get());
}

// The bytes of the groups 310 of a recorded DXF record, joined.
Bytes joinedChunks(const RecordingDxfFilerBase& filer, std::vector<std::uint32_t>* sizes = nullptr) {
  Bytes joined;
  for (const RecordedItem& item : filer.items) {
    if (item.code != 310) continue;
    if (sizes != nullptr) sizes->push_back(item.bytes.length());
    joined.insert(joined.end(), item.bytes.begin(), item.bytes.end());
  }
  return joined;
}

const RecordedItem* itemOf(const RecordingDxfFilerBase& filer, int code) {
  for (const RecordedItem& item : filer.items)
    if (item.code == code) return &item;
  return nullptr;
}

}  // namespace

class OleFrameTest : public StartedDwgModule {
 protected:
  void SetUp() override {
    StartedDwgModule::SetUp();
    services_ = QvRxObjectImpl<RecordingServices>::createObject();
    database_ = qvCreateDatabase(services_.get(), true, 0);
  }
  void TearDown() override {
    database_.release();
    services_.release();
    StartedDwgModule::TearDown();
  }

  // A new frame appended to space (left open for write); its id.
  QvDbOle2FramePtr appendedFrame(QvDbObjectId space) {
    QvDbOle2FramePtr frame = QvDbOle2Frame::newInstance();
    QvDbBlockTableRecordPtr block(space.safeOpenObject(kQvDbForWrite));
    block->appendEntity(frame.get());
    return frame;
  }

  QvSmartPtr<RecordingServices> services_;
  QvDbDatabasePtr database_;
};

// Whatever flag the record carried, the frame writes 1 in model space and 0 elsewhere; every
// other byte comes back as read (a frame in paper space read with the model-space flag set is
// the damaged case).
TEST_F(OleFrameTest, TheRecordComesBackButForTheModelSpaceFlag) {
  const struct {
    bool modelSpace;
    std::uint32_t flagRead;
  } cases[] = {{true, 1}, {true, 0}, {false, 1}, {false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.modelSpace << " " << c.flagRead);
    QvDbOle2FramePtr frame = appendedFrame(c.modelSpace ? database_->modelSpaceId() : database_->paperSpaceId());
    const Bytes record = oleRecord(kStored, c.flagRead, 5, kData);
    QvMemoryStreamPtr in = oleStreamOf(record);
    frame->ole2FrameImpl()->loadItem(in.get());
    Bytes expected = record;
    expected[kOleFlagAt] = c.modelSpace ? 1 : 0;
    EXPECT_EQ(savedRecord(*frame), expected);
  }
}

TEST_F(OleFrameTest, CornersComeInPublicOrderAndUnusableCoordinatesReadAsZero) {
  QvDbOle2FramePtr frame = QvDbOle2Frame::newInstance();
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double tiny = std::numeric_limits<double>::denorm_min();
  const std::array<QvGePoint3d, 4> stored = {QvGePoint3d(1, 2, inf), QvGePoint3d(nan, 4, 5), QvGePoint3d(6, tiny, -inf),
                                             QvGePoint3d(-0.0, 8, 9)};
  QvMemoryStreamPtr in = oleStreamOf(oleRecord(stored, 0, 1, {}));
  frame->ole2FrameImpl()->loadItem(in.get());
  const Corners corners = frame->corners();
  // Upper left, upper right, lower left, lower right.
  const Corners expected = {QvGePoint3d(1, 2, 0), QvGePoint3d(0, 4, 5), QvGePoint3d(0, 8, 9), QvGePoint3d(6, 0, 0)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(corners[i].x, expected[i].x) << i;
    EXPECT_EQ(corners[i].y, expected[i].y) << i;
    EXPECT_EQ(corners[i].z, expected[i].z) << i;
  }
  EXPECT_FALSE(std::signbit(corners[2].x)) << "negative zero reads as 0.0";

  frame->setCorners(expected);
  QvGeTransform3d move;
  move.makeTranslation(QvGeVector3d(10, 0, 0));
  EXPECT_EQ(frame->applyTransform(move), eQvOk);
  EXPECT_EQ(frame->corners()[3].x, 16.0);
  EXPECT_EQ(frame->ole2FrameImpl()->corners[QvDbOle2FrameImpl::kLowerRight].x, 16.0);
}

// The world drawing hands over the box of the corners and is complete only for a measuring pass.
TEST_F(OleFrameTest, TheWorldDrawingGivesTheBoxOfTheCorners) {
  QvDbOle2FramePtr frame = QvDbOle2Frame::newInstance();
  frame->setCorners({QvGePoint3d(1, 5, 0), QvGePoint3d(4, 5, 2), QvGePoint3d(1, 2, 0), QvGePoint3d(4, 2, 0)});
  struct Measuring : RecordingDraw {
    std::uint32_t regenerationKind() const override { return kQvGiRegenExtents; }
  };
  RecordingDraw screen;
  EXPECT_FALSE(frame->drawWorld(&screen)) << "the viewport drawing follows";
  EXPECT_EQ(screen.lines, (std::vector<std::string>{"extents 1,2,0 4,5,2"}));
  Measuring measuring;
  EXPECT_TRUE(frame->drawWorld(&measuring));
}

// An R14 record has neither the R2000 value nor flag 73: read as 0 and 1, and written as R2000
// the record then carries both.
TEST_F(OleFrameTest, DwgRecordsCarryTheR2000FieldsFromTheirVersion) {
  const struct {
    int written, read;
    std::int32_t r2000Value;
    std::uint8_t flag73;
  } cases[] = {
      {kQvDwgVersionR2000, kQvDwgVersionR2000, 6, 0},
      {kQvDwgVersionR14, kQvDwgVersionR14, 0, 1},
      {kQvDwgVersionR13, kQvDwgVersionR13, 0, 1},
      {kQvDwgVersionR2004, kQvDwgVersionR2004, 6, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    QvDbOle2FramePtr frame = appendedFrame(database_->modelSpaceId());
    QvMemoryStreamPtr in = oleStreamOf(oleRecord(kStored, 1, 3, kData));
    frame->ole2FrameImpl()->loadItem(in.get());
    frame->ole2FrameImpl()->oleVersion = 2;
    frame->ole2FrameImpl()->r2000Value = 6;
    frame->ole2FrameImpl()->flag73 = 0;
    VersionedCopyFiler out(c.written);
    out.setDatabase(database_.get());
    ASSERT_EQ(frame->writeDwgFields(&out), eQvOk);

    QvDbOle2FramePtr back = appendedFrame(database_->modelSpaceId());
    VersionedCopyFiler in2(c.read);
    in2.setDatabase(database_.get());
    Bytes written(std::size_t(out.tell()));
    out.seek(0, kQvSeekFromStart);
    out.readBytes(written.data(), std::uint32_t(written.size()));
    in2.writeBytes(written.data(), std::uint32_t(written.size()));
    in2.seek(0, kQvSeekFromStart);
    ASSERT_EQ(back->readDwgFields(&in2), eQvOk);
    EXPECT_EQ(in2.tell(), written.size()) << "the whole record read";
    EXPECT_EQ(back->ole2FrameImpl()->r2000Value, c.r2000Value);
    EXPECT_EQ(back->ole2FrameImpl()->flag73, c.flag73);
    EXPECT_EQ(savedRecord(*back), savedRecord(*frame));

    // Re-filed as R2000, the record carries the values read.
    VersionedCopyFiler r2000(kQvDwgVersionR2000);
    r2000.setDatabase(database_.get());
    ASSERT_EQ(back->writeDwgFields(&r2000), eQvOk);
    r2000.seek(0, kQvSeekFromStart);
    QvDbOle2FramePtr again = appendedFrame(database_->modelSpaceId());
    ASSERT_EQ(again->readDwgFields(&r2000), eQvOk);
    EXPECT_EQ(again->ole2FrameImpl()->r2000Value, c.r2000Value);
    EXPECT_EQ(again->ole2FrameImpl()->flag73, c.flag73);
  }
}

// A DWG record whose OLE data size is negative or beyond the record, or whose handler part is
// shorter than its header, is warned about with code 83's text, the frame erased and 312
// returned; nothing is read past the record.
TEST_F(OleFrameTest, ADamagedDwgRecordDropsTheFrameWithOneWarning) {
  const struct {
    const char* what;
    std::int64_t size;  // the announced size; -1 keeps the record's
    std::size_t cut;    // bytes taken off the record's end
  } cases[] = {
      {"negative size", -5, 0},
      {"size beyond the record", 0x7FFFFFF0, 0},
      {"handler part shorter than its header", QvDbOle2FrameImpl::kFixedRecordBytes + 10, 0},
      {"data cut short", -1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    services_->warnings.clear();
    QvDbOle2FramePtr frame = appendedFrame(database_->modelSpaceId());
    QvMemoryStreamPtr record = oleStreamOf(oleRecord(kStored, 1, 3, kData));
    frame->ole2FrameImpl()->loadItem(record.get());
    VersionedCopyFiler filer(kQvDwgVersionR2000);
    filer.setDatabase(database_.get());
    ASSERT_EQ(frame->writeDwgFields(&filer), eQvOk);
    // The record ends with the size, the bytes and flag 73.
    const std::uint64_t end = filer.tell();
    const std::uint64_t sizeAt = end - 1 - savedRecord(*frame).size() - 4;
    if (c.size != -1) {
      filer.seek(std::int64_t(sizeAt), kQvSeekFromStart);
      filer.writeInt32(std::int32_t(c.size));
    }
    Bytes kept(std::size_t(end - c.cut));
    filer.seek(0, kQvSeekFromStart);
    filer.readBytes(kept.data(), std::uint32_t(kept.size()));
    VersionedCopyFiler damaged(kQvDwgVersionR2000);
    damaged.setDatabase(database_.get());
    damaged.writeBytes(kept.data(), std::uint32_t(kept.size()));
    damaged.seek(0, kQvSeekFromStart);

    QvDbOle2FramePtr read = appendedFrame(database_->modelSpaceId());
    const QvDbObjectId id = read->objectId();
    EXPECT_EQ(read->readDwgFields(&damaged), eQvExtendedError);
    EXPECT_LE(damaged.tell(), kept.size());
    EXPECT_TRUE(id.isErased());
    ASSERT_EQ(services_->warnings.size(), 1u);
    EXPECT_NE(services_->warnings[0].find(u"Dwg object improperly read"), std::u16string::npos);
  }
}

// The DXF record: 70, 3 only when there is a text, the corners 10 and 11, 71 only for a type,
// 72 from the owner, 73 from R2000 on, 90 the record's size, its bytes in groups 310 of 32
// bytes, 1 "OLE"; read back, the frame holds the same record.
TEST_F(OleFrameTest, DxfRecordsCarryTheRecordInGroupsOf32Bytes) {
  const struct {
    int version;
    bool modelSpace;
    std::uint8_t type;
    const char16_t* text;
  } cases[] = {
      {kQvDwgVersionR2000, true, 0, u""},
      {kQvDwgVersionR2000, false, 3, u"Picture"},
      {kQvDwgVersionR14, true, 2, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    QvDbOle2FramePtr frame = appendedFrame(c.modelSpace ? database_->modelSpaceId() : database_->paperSpaceId());
    QvMemoryStreamPtr record = oleStreamOf(oleRecord(kStored, 0, 3, kData));
    frame->ole2FrameImpl()->loadItem(record.get());
    frame->ole2FrameImpl()->storedType = c.type;
    frame->ole2FrameImpl()->userTypeText = QvString(c.text);
    frame->ole2FrameImpl()->flag73 = 0;
    MarkerDxfFiler out;
    out.version = c.version;
    ASSERT_EQ(frame->writeDxfFields(&out), eQvOk);

    const Bytes saved = savedRecord(*frame);
    std::vector<std::uint32_t> sizes;
    EXPECT_EQ(joinedChunks(out, &sizes), saved);
    EXPECT_EQ(sizes.size(), (saved.size() + 31) / 32);
    EXPECT_EQ(sizes.front(), 32u);
    ASSERT_NE(itemOf(out, 90), nullptr);
    EXPECT_EQ(itemOf(out, 90)->integer, std::int64_t(saved.size()));
    EXPECT_EQ(itemOf(out, 72)->integer, c.modelSpace ? 0 : 1);
    EXPECT_EQ(itemOf(out, 73) != nullptr, c.version >= kQvDwgVersionCompact);
    EXPECT_EQ(itemOf(out, 71) != nullptr, c.type != 0);
    EXPECT_EQ(itemOf(out, 3) != nullptr, *c.text != 0);
    EXPECT_EQ(itemOf(out, 10)->point.y, 10.0);
    EXPECT_EQ(itemOf(out, 11)->point.x, 20.0);
    EXPECT_EQ(qvText(out.items.back().text), u"OLE");

    QvDbOle2FramePtr back = appendedFrame(c.modelSpace ? database_->modelSpaceId() : database_->paperSpaceId());
    MarkerDxfFiler in;
    in.version = c.version;
    in.items = out.items;
    ASSERT_EQ(back->readDxfFields(&in), eQvOk);
    EXPECT_EQ(in.itemsLeft(), 0u);
    EXPECT_EQ(savedRecord(*back), saved);
    EXPECT_EQ(back->itemType(), c.type);
    EXPECT_EQ(qvText(back->userTypeText()), c.text);
    EXPECT_EQ(back->ole2FrameImpl()->flag73, c.version >= kQvDwgVersionCompact ? 0 : 1);
  }
}

// Group 90 of 0 leaves the new frame's empty handler: written again, its record is the fixed
// part and the 22 header bytes.
TEST_F(OleFrameTest, ADxfFrameWithoutDataKeepsAnEmptyHandler) {
  QvDbOle2FramePtr frame = appendedFrame(database_->modelSpaceId());
  MarkerDxfFiler in;
  in.writeSubclassMarker(QvString(u"AcDbOle2Frame"));
  in.writeInt16(70, 2);
  in.writeInt32(90, 0);
  in.writeString(1, QvString(u"OLE"));
  ASSERT_EQ(frame->readDxfFields(&in), eQvOk);
  EXPECT_EQ(frame->itemHandler()->dataSize(), 0u);
  MarkerDxfFiler out;
  ASSERT_EQ(frame->writeDxfFields(&out), eQvOk);
  EXPECT_EQ(itemOf(out, 90)->integer, 128);
}

// Groups 310 that end before group 90's size while the item still needs bytes, or a handler part shorter than its header, drop
// the frame with one warning of code 83.
TEST_F(OleFrameTest, ADamagedDxfRecordDropsTheFrameWithOneWarning) {
  const Bytes record = oleRecord(kStored, 1, 3, kData);
  const struct {
    const char* what;
    std::int32_t announced;
    std::size_t given;
  } cases[] = {
      {"data cut short", std::int32_t(record.size()), record.size() - 2},
      {"handler part shorter than its header", std::int32_t(QvDbOle2FrameImpl::kFixedRecordBytes) + 4,
       QvDbOle2FrameImpl::kFixedRecordBytes + 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    services_->warnings.clear();
    QvDbOle2FramePtr frame = appendedFrame(database_->modelSpaceId());
    const QvDbObjectId id = frame->objectId();
    MarkerDxfFiler in;
    in.writeSubclassMarker(QvString(u"AcDbOle2Frame"));
    in.writeInt32(90, c.announced);
    for (std::size_t at = 0; at < c.given; at += 32)
      in.writeBinaryChunk(310, record.data() + at, std::uint32_t(std::min<std::size_t>(32, c.given - at)));
    in.writeString(1, QvString(u"OLE"));
    EXPECT_EQ(frame->readDxfFields(&in), eQvExtendedError);
    EXPECT_TRUE(id.isErased());
    ASSERT_EQ(services_->warnings.size(), 1u);
    EXPECT_NE(services_->warnings[0].find(u"Dwg object improperly read"), std::u16string::npos);
  }
}

TEST_F(OleFrameTest, SavingAsR12ErasesTheFrame) {
  for (const int version : {kQvDwgVersionR12, kQvDwgVersionR13, kQvDwgVersionR2000}) {
    QvDbOle2FramePtr frame = appendedFrame(database_->modelSpaceId());
    const QvDbObjectId id = frame->objectId();
    frame->ole2FrameImpl()->prepareForSave(frame.get(), 0, version);
    EXPECT_EQ(id.isErased(), version == kQvDwgVersionR12) << version;
    if (version == kQvDwgVersionR12) {
      frame.release();
      EXPECT_FALSE(database_->xData(QvString(u"ACAD"))) << "an erased frame takes no number";
    }
  }
}

// A drawing without "ACAD" data on its database gets 1001 "ACAD", 1000 "OLE COUNTER", 1071 1 at
// its first new frame's close; the next frame takes 2; a frame read from a file raises the
// counter to its own number, never lowers it.
TEST_F(OleFrameTest, NewFramesAreNumberedFromTheDrawingsCounter) {
  ASSERT_FALSE(database_->xData(QvString(u"ACAD")));
  QvDbObjectId ids[2];
  for (QvDbObjectId& id : ids) {
    QvDbOle2FramePtr frame = appendedFrame(database_->modelSpaceId());
    id = frame->objectId();
  }
  const QvResBufPtr chain = database_->xData(QvString(u"ACAD"));
  ASSERT_TRUE(chain);
  EXPECT_EQ(qvText(chain->getString()), u"ACAD");
  ASSERT_TRUE(chain->next());
  EXPECT_EQ(chain->next()->typeCode(), 1000);
  EXPECT_EQ(qvText(chain->next()->getString()), u"OLE COUNTER");
  ASSERT_TRUE(chain->next()->next());
  EXPECT_EQ(chain->next()->next()->typeCode(), 1071);
  EXPECT_EQ(chain->next()->next()->getInt32(), 2);
  for (std::uint32_t n = 0; n < 2; ++n) {
    QvDbOle2FramePtr frame(ids[n].safeOpenObject(kQvDbForRead));
    EXPECT_EQ(QvOleItemHandlerBase::cast(frame->itemHandler())->itemNumber(), n + 1);
  }

  // The first frame's close takes 8 before the second is read.
  for (const auto& [read, counter] : {std::pair{7u, 7}, std::pair{5u, 8}}) {
    QvDbOle2FramePtr frame = appendedFrame(database_->modelSpaceId());
    QvMemoryStreamPtr record = oleStreamOf(oleRecord(kStored, 1, read, kData));
    frame->ole2FrameImpl()->loadItem(record.get());
    KindedCopyFiler file(kQvFileFiler, kQvDwgVersionR2000);
    file.setDatabase(database_.get());
    ASSERT_EQ(frame->writeDwgFields(&file), eQvOk);
    file.seek(0, kQvSeekFromStart);
    ASSERT_EQ(frame->readDwgFields(&file), eQvOk);
    EXPECT_EQ(qvFindOleCounter(database_.get()).counter->getInt32(), counter) << read;
  }
}

// The counter item is found after its marker, added after a marker without it, and the pair
// appended to "ACAD" data that lacks it.
TEST_F(OleFrameTest, TheCounterIsFoundOrAdded) {
  const auto text = [](int code, const char16_t* value) {
    QvResBufPtr item = QvResBuf::create(code);
    item->setString(QvString(value));
    return item;
  };
  const auto counterItem = [](std::int32_t value) {
    QvResBufPtr item = QvResBuf::create(1071);
    item->setInt32(value);
    return item;
  };
  const struct {
    const char* what;
    std::vector<QvResBufPtr> items;  // after 1001 "ACAD"
    std::int32_t counter;
    std::vector<int> codes;  // of the whole chain afterwards
  } cases[] = {
      {"found", {text(1000, u"OLE COUNTER"), counterItem(9)}, 9, {1001, 1000, 1071}},
      {"marker last", {text(1000, u"X"), text(1000, u"OLE COUNTER")}, 0, {1001, 1000, 1000, 1071}},
      {"no marker", {text(1000, u"ole counter")}, 0, {1001, 1000, 1000, 1071}},
  };
  for (const auto& c : cases) {
    QvResBufPtr chain = text(1001, u"ACAD");
    QvResBuf* last = chain.get();
    for (const QvResBufPtr& item : c.items) last = last->setNext(item.get());
    database_->setXData(chain.get());
    const QvOleCounter found = qvFindOleCounter(database_.get());
    EXPECT_EQ(found.counter->getInt32(), c.counter) << c.what;
    std::vector<int> codes;
    for (QvResBuf* at = found.chain.get(); at != nullptr; at = at->next().get()) codes.push_back(at->typeCode());
    EXPECT_EQ(codes, c.codes) << c.what;
  }
}

namespace {

// A handler a host could put in place: it knows its item's type and text, or fails to say.
class TellingHandler : public QvOleItemSimplestHandler {
 public:
  static inline bool failing = false;
  std::int32_t itemType() const override {
    if (failing) qvRaise(eQvNotApplicable);
    return 5;
  }
  QvString userTypeText() const override { return QvString(u"Sheet"); }
};

QvRxObject* makeTellingHandler() {
  return QvRxObjectImpl<TellingHandler, QvOleItemHandler>::createObject().detach();
}

}  // namespace

// A frame takes its handler from the handler class's creation function and answers its type
// and text; an item that cannot answer is written with neither.
TEST_F(OleFrameTest, TheHandlersAnswersComeFirstAndItsFailuresAreSwallowed) {
  QvRxClass* handlerClass = QvOleItemHandler::staticClass();
  const QvRxCreationFunction kept = handlerClass->creationFunction();
  handlerClass->setCreationFunction(&makeTellingHandler);
  QvDbOle2FramePtr frame = appendedFrame(database_->modelSpaceId());
  handlerClass->setCreationFunction(kept);
  frame->ole2FrameImpl()->storedType = 2;
  frame->ole2FrameImpl()->userTypeText = QvString(u"Stored");
  EXPECT_EQ(frame->itemType(), 5);
  EXPECT_EQ(qvText(frame->userTypeText()), u"Sheet");

  for (const bool failing : {false, true}) {
    TellingHandler::failing = failing;
    MarkerDxfFiler out;
    ASSERT_EQ(frame->writeDxfFields(&out), eQvOk);
    EXPECT_EQ(itemOf(out, 71) != nullptr, !failing);
    EXPECT_EQ(itemOf(out, 3) != nullptr, !failing);
  }
  TellingHandler::failing = false;
}

namespace {

// The polylines that leave the vectorizer, their points in order.
class PolylineSink : public QvGiEmptyGeometry {
 public:
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*, const QvGeVector3d*,
                  std::int32_t) override {
    lines.emplace_back(points, points + count);
  }
  std::vector<std::vector<QvGePoint3d>> lines;
};

}  // namespace

// The border is one closed polyline from the lower left corner up and round, drawn as the
// drawing's OLEFRAME asks: 0 never, 1 always, 2 (and no variable) on screen only.
TEST_F(OleFrameTest, TheBorderFollowsOleFrameAndThePlot) {
  const struct {
    const char* oleFrame;  // null: the drawing keeps no variable
    bool plotting;
    bool drawn;
  } cases[] = {{nullptr, false, true}, {nullptr, true, false}, {"0", false, false}, {"0", true, false},
               {"1", false, true},    {"1", true, true},     {"2", false, true},   {"2", true, false},
               {"", false, false}};
  QvDbOle2FramePtr frame = appendedFrame(database_->modelSpaceId());
  frame->setCorners({QvGePoint3d(1, 5, 0), QvGePoint3d(4, 5, 0), QvGePoint3d(1, 2, 0), QvGePoint3d(4, 2, 0)});
  const QvDbObjectId id = frame->objectId();
  frame.release();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.oleFrame ? c.oleFrame : "none") << " plotting " << c.plotting);
    if (c.oleFrame != nullptr) {
      QvDbDictionaryPtr variables;
      QvString value;
      value.appendNarrowText(c.oleFrame);
      qvOpenDictionaryVar(*database_, variables, u"OLEFRAME", kQvDbForWrite)->setValue(value);
    }
    QvStaticRxObject<PlottingContext> context(database_.get());
    context.plotting = c.plotting;
    QvGiBaseVectorizer vectorizer;
    vectorizer.setContext(&context);
    vectorizer.setFlags(vectorizer.flags() & ~QvGiBaseVectorizer::kWorldOnly);  // a viewport's drawing
    PolylineSink sink;
    vectorizer.outputConnector().setSink(&sink);
    QvDbOle2FramePtr opened(id.safeOpenObject(kQvDbForRead));
    vectorizer.draw(*opened);
    if (!c.drawn) {
      EXPECT_TRUE(sink.lines.empty());
      continue;
    }
    ASSERT_EQ(sink.lines.size(), 1u);
    const std::vector<QvGePoint3d> expected = {{1, 2, 0}, {1, 5, 0}, {4, 5, 0}, {4, 2, 0}, {1, 2, 0}};
    EXPECT_EQ(sink.lines[0], expected);
  }
}

// The item is handed to the view to paint itself over the frame, whatever OLEFRAME says.
TEST_F(OleFrameTest, TheItemPaintsItselfOverTheFrame) {
  struct ItemView : QvGiBaseVectorizer {
    void drawSelfDrawableDc(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                            const QvGiSelfGdiDrawable* object, bool, bool) override {
      calls.push_back({origin, u, v, object});
    }
    struct Call {
      QvGePoint3d origin;
      QvGeVector3d u, v;
      const QvGiSelfGdiDrawable* object;
    };
    std::vector<Call> calls;
  };
  QvDbOle2FramePtr frame = appendedFrame(database_->modelSpaceId());
  frame->setCorners({QvGePoint3d(1, 5, 0), QvGePoint3d(4, 5, 0), QvGePoint3d(1, 2, 0), QvGePoint3d(4, 2, 0)});
  QvDbDictionaryPtr variables;
  qvOpenDictionaryVar(*database_, variables, u"OLEFRAME", kQvDbForWrite)->setValue(QvString(u"0"));
  QvStaticRxObject<PlottingContext> context(database_.get());
  ItemView view;
  view.setContext(&context);
  view.setFlags(view.flags() & ~QvGiBaseVectorizer::kWorldOnly);
  view.draw(*frame);
  ASSERT_EQ(view.calls.size(), 1u);
  EXPECT_EQ(view.calls[0].origin, QvGePoint3d(1, 2, 0));
  EXPECT_EQ(view.calls[0].u, QvGeVector3d(3, 0, 0));
  EXPECT_EQ(view.calls[0].v, QvGeVector3d(0, 3, 0));
  EXPECT_NE(view.calls[0].object, nullptr);
}
