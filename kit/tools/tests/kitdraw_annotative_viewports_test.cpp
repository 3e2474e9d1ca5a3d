// An annotative multileader, leader, tolerance frame and MText shown in two viewports of one paper
// layout, one at 1:1 and one at 1:2: saved as R2000 and drawn by kitdraw, each viewport shows
// them at its own scale. The two viewports look at different parts of model space: the 1:1
// data lie in the first one's part, the 1:2 data in the second's; the drawing is the same as
// that of plain copies of the two scales' geometry (drawn at the size of each scale), each
// viewport cutting away the copy outside its part.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/db/annotation/annotation_scale_data.h"
#include "kit/db/annotation/mleader.h"
#include "kit/db/annotation/mleader_context_data.h"
#include "kit/db/blocks/annotation_scale_records.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/object/annotative_protocol.h"
#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/core/object/object_context_protocol.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/dims/dim_style_vars.h"
#include "kit/db/dims/fcf.h"
#include "kit/db/dims/leader.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/db/text/mtext.h"
#include "kit/db/entities/object_iterator.h"
#include "kit/tools/tests/draw_calls.h"
#include "kit/tools/tests/kittool_run.h"

namespace {

// Model space: the 1:1 data lie around x 0 .. 20, the 1:2 data 100 further on.
constexpr double kHalfShift = 100.0;

QvDbObjectContextPtr scaleNamed(QvDbDatabase& database, const char16_t* name) {
  return database.objectContextManager()->collectionByName(kQvAnnotationScalesCollection)->contextByName(name);
}

QvDbObjectId append(QvDbObjectId block, QvDbEntity* entity) {
  return QvDbBlockTableRecordPtr(block.safeOpenObject(kQvDbForWrite))->appendEntity(entity);
}

// The data of entity at 1:2 (it made annotative at the current scale 1:1 first).
QvDbObjectContextDataPtr halfScaleData(QvDbDatabase& database, QvDbEntity& entity) {
  EXPECT_EQ(qvAnnotativeObjectPE(&entity).setAnnotative(&entity, true), eQvOk);
  const QvSmartPtr<QvDbObjectContextInterface> contexts = qvObjectContextInterface(&entity);
  const QvDbObjectContextPtr half = scaleNamed(database, u"1:2");
  EXPECT_EQ(contexts->attachContext(&entity, *half), eQvOk);
  const QvDbContextDataSet* set = entity.entityImpl()->contextDataManager()->findSet(kQvAnnotationScalesCollection);
  return set != nullptr ? set->findByContext(half.get()) : QvDbObjectContextDataPtr();
}

// A leader of two vertices from start, its arrow 1 at DIMSCALE scale.
void fillLeader(QvDbLeader& leader, const QvGePoint3d& start, double scale) {
  leader.addVertex(start);
  leader.addVertex(start + QvGeVector3d(4.0 * scale, 4.0 * scale, 0.0));
  leader.overrideDIMASZ(1.0);
  leader.overrideDIMSCALE(scale);
}

// A frame of two boxes at location, its text 1 high at DIMSCALE scale.
void fillFrame(QvDbFcf& frame, const QvGePoint3d& location, double scale) {
  frame.setText(u"A%%vB");
  frame.setLocation(location);
  qvOverrideDIMTXT(frame, 1.0);
  qvOverrideDIMSCALE(frame, scale);
}

// A multileader record: a leader line from start to a dogleg and a text beside it, its sizes
// times scale.
void fillRecord(QvDbMLeaderAnnotContextImpl& context, const QvGePoint3d& start, double scale) {
  context.arrowheadSize = 1.0 * scale;
  context.landingGap = 0.5 * scale;
  context.textHeight = 1.0 * scale;
  context.leaderRoots.clear();
  MLeaderRoot& root = context.leaderRoots.emplace_back();
  root.connectionPoint = start + QvGeVector3d(6.0 * scale, 3.0 * scale, 0.0);
  root.doglegDirection = {1, 0, 0};
  root.doglegLength = 2.0 * scale;
  root.attachmentDirection = 0;
  MLeaderLine& line = root.leaderLines.emplace_back();
  line.vertices = {start};
  auto& text = static_cast<MLContent_Text&>(*context.ensureContent(kMLContentText));
  text.text = QvString(u"NOTE");
  text.location = root.connectionPoint + QvGeVector3d(2.5 * scale, 1.0 * scale, 0.0);
  text.direction = {1, 0, 0};
  text.normal = {0, 0, 1};
  text.alignment = 1;
}

// An MText of one line at location, its text 1 high times scale.
void fillMText(QvDbMText& mtext, const QvGePoint3d& location, double scale) {
  mtext.assignContents(u"NOTE");
  mtext.assignInsertionPoint(location);
  mtext.assignTextHeight(1.0 * scale);
}

void fillMLeader(QvDbMLeader& mleader, const QvGePoint3d& start, double scale) {
  QvDbMLeaderImpl& impl = *mleader.mleaderImpl();
  fillRecord(impl.defaultContext, start, scale);
  impl.textAttachmentDirection = 0;
  impl.doglegLength = 2.0 * scale;
}

// Layout1 with its overall viewport and two viewports side by side, each 90 by 45 showing 60 by
// 30 of model space: the first the part around the 1:1 data at scale 1:1, the second the part
// around the 1:2 data at scale 1:2.
void buildLayout(QvDbDatabase& database) {
  const QvDbLayoutPtr layout(database.findLayout(u"Layout1").safeOpenObject(kQvDbForRead).get());
  const QvDbObjectId sheet = layout->blockTableRecordId();
  std::size_t viewports = 0;
  for (QvDbObjectIteratorPtr it = layout->newViewportIterator(); !it->done(); it->step()) ++viewports;
  EXPECT_EQ(viewports, 0u) << "the overall viewport is the first added";
  const auto viewport = [&](const QvGePoint3d& border, double width, const QvGePoint2d& view, double viewHeight,
                            const char16_t* scale) {
    QvDbViewportPtr made = QvDbViewport::newInstance();
    made->applyDatabaseDefaults(&database);
    made->setBorderCenter(border);
    made->setBorderWidth(width);
    made->setBorderHeight(width / 2.0);
    made->setViewCenter(view);
    made->setViewHeight(viewHeight);
    append(sheet, made.get());
    if (scale == nullptr) return;
    QvResBufPtr item = QvResBuf::create(340);
    item->setObjectId(QvDbObjectId(reinterpret_cast<QvDbStub*>(scaleNamed(database, scale)->uniqueIdentifier())));
    qvAssignXrecordItems(made->xrecordInExtensionDictionary(QvString(kQvViewportScaleRecord), true).get(), item.get());
  };
  viewport({100.0, 30.0, 0.0}, 200.0, {100.0, 30.0}, 100.0, nullptr);
  viewport({50.0, 30.0, 0.0}, 90.0, {15.0, 10.0}, 30.0, u"1:1");
  viewport({150.0, 30.0, 0.0}, 90.0, {15.0 + kHalfShift, 10.0}, 30.0, u"1:2");
}

// A new T of model space filled as the 1:1 entity; for the plain drawing a second one filled as
// the 1:2 copy. The first, still open.
template <class T>
QvSmartPtr<T> addEntity(QvDbDatabase& database, bool annotative, const std::function<void(T&, bool)>& fill) {
  QvSmartPtr<T> made = T::newInstance();
  made->applyDatabaseDefaults(&database);
  fill(*made, false);
  append(database.modelSpaceId(), made.get());
  if (!annotative) {
    QvSmartPtr<T> copy = T::newInstance();
    copy->applyDatabaseDefaults(&database);
    fill(*copy, true);
    append(database.modelSpaceId(), copy.get());
    copy->closeObject();
  }
  return made;
}

// The drawing saved as R2000 under name into path: annotative entities with data at 1:1 and
// 1:2, or plain copies of both scales' geometry.
void saveDrawing(bool annotative, const std::string& name, std::string& path) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  database->assignCANNOSCALE(QvSmartPtr<QvRxObject>(scaleNamed(*database, u"1:1").get()));
  const QvGePoint3d leaderAt(0.0, 0.0, 0.0), frameAt(0.0, 15.0, 0.0), mleaderAt(10.0, 0.0, 0.0),
      mtextAt(20.0, 22.0, 0.0);
  const QvGeVector3d shift(kHalfShift, 0.0, 0.0);
  {
    QvSmartPtr<QvDbLeader> leader = addEntity<QvDbLeader>(*database, annotative, [&](QvDbLeader& made, bool half) {
      fillLeader(made, half ? leaderAt + shift : leaderAt, half ? 2.0 : 1.0);
    });
    if (annotative) {
      const auto half = QvSmartPtr<QvDbLeaderObjectContextData>::cast(halfScaleData(*database, *leader).get());
      ASSERT_TRUE(half);
      half->setVertices({leaderAt + shift, leaderAt + shift + QvGeVector3d(8.0, 8.0, 0.0)});
    }
    leader->closeObject();
  }
  {
    // The frame at 1:2 stands at its data's place, laid out twice as large: as a plain frame of
    // DIMSCALE 2.
    QvSmartPtr<QvDbFcf> frame = addEntity<QvDbFcf>(*database, annotative, [&](QvDbFcf& made, bool half) {
      fillFrame(made, half ? frameAt + shift : frameAt, half ? 2.0 : 1.0);
    });
    if (annotative) {
      const auto half = QvSmartPtr<QvDbFcfObjectContextData>::cast(halfScaleData(*database, *frame).get());
      ASSERT_TRUE(half);
      half->setLocation(frameAt + shift);
      half->setDirection({1.0, 0.0, 0.0});
    }
    frame->closeObject();
  }
  {
    QvSmartPtr<QvDbMLeader> mleader = addEntity<QvDbMLeader>(*database, annotative, [&](QvDbMLeader& made, bool half) {
      fillMLeader(made, half ? mleaderAt + shift : mleaderAt, half ? 2.0 : 1.0);
    });
    if (annotative) {
      const auto half = QvSmartPtr<QvDbMLeaderObjectContextData>::cast(halfScaleData(*database, *mleader).get());
      ASSERT_TRUE(half);
      fillRecord(half->record(), mleaderAt + shift, 2.0);
    }
    mleader->closeObject();
  }
  {
    // The MText at 1:2 stands at its data's place, twice as high: as a plain MText twice as
    // high.
    QvSmartPtr<QvDbMText> mtext = addEntity<QvDbMText>(*database, annotative, [&](QvDbMText& made, bool half) {
      fillMText(made, half ? mtextAt + shift : mtextAt, half ? 2.0 : 1.0);
    });
    if (annotative) {
      const auto half = QvSmartPtr<QvDbMTextObjectContextData>::cast(halfScaleData(*database, *mtext).get());
      ASSERT_TRUE(half);
      half->setVector11(mtextAt + shift);
    }
    mtext->closeObject();
  }
  buildLayout(*database);
  path = kwriteSaved(kwriteBytes(*database, 23), name);
  database.release();
}

// The device calls kitdraw prints for Layout1 of path, of the annotation kinds only.
KittoolRun layoutCalls(const std::string& path) {
  return kittoolRun("kitdraw", "'" + path + "' Layout1 --kinds LEADER,TOLERANCE,MULTILEADER,MTEXT", false);
}

// The device x of every point a trace draws.
std::vector<long> drawnXs(const std::string& trace) {
  std::vector<long> xs;
  for (const std::string& line : traceLines(trace)) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb != "moveTo" && verb != "lineTo" && verb != "polygon") continue;
    for (long x = 0, y = 0; in >> x >> y;) xs.push_back(x);
  }
  return xs;
}

class KitdrawAnnotativeViewports : public KwriteTest {};

TEST_F(KitdrawAnnotativeViewports, EachViewportShowsTheAnnotationsAtItsScale) {
  std::string annotativePath, plainPath;
  ASSERT_NO_FATAL_FAILURE(saveDrawing(true, "annotative-viewports.dwg", annotativePath));
  ASSERT_NO_FATAL_FAILURE(saveDrawing(false, "plain-viewports.dwg", plainPath));
  const KittoolRun annotative = layoutCalls(annotativePath);
  const KittoolRun plain = layoutCalls(plainPath);
  ASSERT_EQ(annotative.status, 0) << annotative.out;
  ASSERT_EQ(plain.status, 0) << plain.out;
  // Both viewports show something: the sheet is 10000 wide, the first viewport its left half.
  const std::vector<long> xs = drawnXs(annotative.out);
  EXPECT_TRUE(std::any_of(xs.begin(), xs.end(), [](long x) { return x < 5000; })) << "the 1:1 viewport";
  EXPECT_TRUE(std::any_of(xs.begin(), xs.end(), [](long x) { return x > 5000; })) << "the 1:2 viewport";
  expectSameCalls(annotative.out, plain.out);
}

}  // namespace
