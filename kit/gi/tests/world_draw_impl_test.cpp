// The plain world draw: its traits record, its protocol answers and its drawing context.
#include "kit/gi/world_draw_impl.h"

#include <gtest/gtest.h>

#include "kit/gi/drawable.h"
#include "kit/gi/tests/world_draw_stub.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

namespace {

// The geometry is the deriving class's; here it draws nothing.
class PlainWorldDraw : public QvGiWorldDrawStub {
 public:
  QV_GI_GEOMETRY_DRAWS_NOTHING;
  void setExtents(const QvGePoint3d&, const QvGePoint3d&) override {}
};

using WorldDrawImplTest = KitRunTime;

TEST_F(WorldDrawImplTest, TraitsStoreWhatIsSetAndAnswerEachInterface) {
  PlainWorldDraw draw;
  const QvGiSubEntityTraitsData defaults;
  EXPECT_EQ(defaults.color, 0xC3000007u);
  EXPECT_EQ(defaults.transparency, 0x020000FFu);
  QvGiSubEntityTraits& traits = draw.subEntityTraits();
  traits.setColorIndex(5);
  EXPECT_EQ(traits.colorIndex(), 5);
  EXPECT_EQ(traits.trueColor(), 0xC3000005u);
  traits.setTrueColor(0xC2FF0000);
  EXPECT_EQ(traits.colorIndex(), 1) << "a true colour answers its nearest index";
  QvGiMappingSettings mapping;
  mapping.tiling = 2;
  traits.setMapper(&mapping);
  ASSERT_NE(traits.mapper(), nullptr);
  EXPECT_EQ(traits.mapper()->tiling, 2);
  traits.setMapper(nullptr);
  EXPECT_EQ(traits.mapper(), nullptr);

  // Drawables reach the traits through the protocol query of whatever traits object they get.
  QvGiDrawableTraits* handed = &traits;
  auto asked = QvSmartPtr<QvGiSubEntityTraits>::cast(handed);
  EXPECT_EQ(asked.get(), &traits);
  QvGiWorldDraw& world = draw;
  EXPECT_EQ(QvSmartPtr<QvGiWorldGeometry>::cast(&world).get(), &draw.geometry());
  EXPECT_TRUE(QvSmartPtr<QvGiViewportDraw>::cast(&world).isNull());
}

// Each interface is answered as its own part of the object; the traits too when an extension
// attached for them to the world draw's or the world geometry's class answers first, as the walk
// asks those classes before the traits.
TEST_F(WorldDrawImplTest, TheTraitsAnswerAfterTheDrawsAndTheGeometrysExtensions) {
  PlainWorldDraw draw;
  const QvRxObject* traits = &draw.subEntityTraits();
  const QvRxObject* world = static_cast<QvGiWorldDraw*>(&draw);
  const QvRxObject* geometry = &draw.geometry();
  struct Asked {
    const char* what;
    QvRxClass* cls;
    const QvRxObject* answer;
  };
  const Asked asked[] = {
      {"traits", QvGiSubEntityTraits::staticClass(), traits},
      {"drawable traits", QvGiDrawableTraits::staticClass(), traits},
      {"world draw", QvGiWorldDraw::staticClass(), world},
      {"common draw", QvGiCommonDraw::staticClass(), world},
      {"world geometry", QvGiWorldGeometry::staticClass(), geometry},
      {"the root", QvRxObject::staticClass(), world},
      {"no class", nullptr, nullptr},
  };
  for (const Asked& a : asked) EXPECT_EQ(draw.queryProtocol(a.cls), a.answer) << a.what;

  const QvRxClass* protocol = QvGiSubEntityTraits::staticClass();
  const std::pair<const char*, QvRxClass*> holders[] = {{"world draw", QvGiWorldDraw::staticClass()},
                                                        {"geometry", QvGiGeometry::staticClass()}};
  for (const auto& [name, holder] : holders) {
    const auto extension = QvRxObjectImpl<QvGiContext>::createObject();
    holder->attachProtocolExtension(protocol, extension.get());
    QvRxObject* answer = draw.queryProtocol(protocol);
    EXPECT_EQ(answer, extension.get()) << "the extension of the " << name;
    if (answer != nullptr) answer->releaseReference();
    holder->detachProtocolExtension(protocol);
    EXPECT_EQ(draw.queryProtocol(protocol), traits) << "detached from the " << name;
  }
}

TEST_F(WorldDrawImplTest, ANullContextAttachesTheDummyContext) {
  PlainWorldDraw draw;
  EXPECT_EQ(draw.context(), qvGiDummyContext());
  QvStaticRxObject<QvGiContext> other;
  draw.setContext(&other);
  EXPECT_EQ(draw.context(), &other);
  draw.setContext(nullptr);
  EXPECT_EQ(draw.context(), qvGiDummyContext());
  EXPECT_EQ(draw.isolinesCount(), 4);
  QvSmartPtr<QvGiDrawable> opened;
  EXPECT_EQ(qvGiDummyContext()->openDrawable(nullptr, opened), nullptr);
}

}  // namespace
