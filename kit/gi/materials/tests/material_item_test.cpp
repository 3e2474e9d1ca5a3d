// Material items and render items: entries made on request and replaced by the next, the
// renderer's object and tag, the render item's channels beside its diffuse item, and copies
// refused.
#include "kit/gi/materials/material_item.h"

#include <gtest/gtest.h>

#include "kit/gi/materials/tests/material_classes_fixture.h"
#include "kit/rx/error.h"

namespace material_item_tests {

using MaterialItem = QvGiMaterialClassesTest;

TEST_F(MaterialItem, EntriesAreMadeOnRequestAndReplaced) {
  QvGiMaterialItemPtr item = QvGiMaterialItem::newInstance();
  EXPECT_FALSE(item->hasTextureEntry());
  QvGiMaterialTextureEntryPtr first = item->createTextureEntry();
  // Loading into the first entry lets the isLoaded check below tell a new second entry from the
  // old one handed out again.
  ASSERT_TRUE(first->loadOpacityPattern({}, QvGiDefaultMaterialTextureDataImpl::staticClass(), nullptr, 1.0));
  const QvGiMaterialTextureEntryPtr second = item->createTextureEntry();
  EXPECT_NE(first.get(), second.get());
  // The one reference left is the local handle, so making the second entry must have released the
  // item's hold on the first.
  EXPECT_EQ(first->referenceCount(), 1) << "the item let go of the first entry";
  EXPECT_EQ(item->textureEntry().get(), second.get());
  EXPECT_FALSE(second->isLoaded());
  item->removeTextureEntry();
  EXPECT_FALSE(item->hasTextureEntry());
}

TEST_F(MaterialItem, TheRendererKeepsAnObjectAndATag) {
  QvGiMaterialItemPtr item = QvGiMaterialItem::newInstance();
  const QvGiMaterialItemPtr held = QvGiMaterialItem::newInstance();
  item->setRendererObject(held.get());
  // Setting the object it already holds must leave the count balanced: one reference for the local
  // handle and one for the item make 2, not 3.
  item->setRendererObject(held.get());
  EXPECT_EQ(held->referenceCount(), 2);
  item->setRendererObject(nullptr);
  EXPECT_EQ(held->referenceCount(), 1);
  // A new item's tag compares equal to 0, so a renderer using 0 sees no difference until another
  // tag is set.
  EXPECT_FALSE(item->isRendererTagDifferent(0));
  item->setRendererTag(5);
  EXPECT_TRUE(item->isRendererTagDifferent(0));
  EXPECT_FALSE(item->isRendererTagDifferent(5));
  EXPECT_THROW(item->duplicate(), QvError);
}

TEST_F(MaterialItem, RenderItemsKeepTheDiffuseItemApartFromTheirChannels) {
  QvGiMaterialRenderItemPtr item = QvGiMaterialRenderItem::newInstance();
  const QvGiMaterialTextureEntryPtr diffuse = item->createTextureEntry();
  const QvGiMaterialTextureEntryPtr specular = item->createChannelEntry(QvGiMaterialChannel::kSpecular);
  // Making the specular entry must leave the diffuse one in place: textureEntry still returns the
  // entry made before it.
  EXPECT_EQ(item->textureEntry().get(), diffuse.get());
  EXPECT_NE(specular.get(), diffuse.get());
  EXPECT_TRUE(item->hasChannelEntry(QvGiMaterialChannel::kSpecular));
  EXPECT_FALSE(item->hasChannelEntry(QvGiMaterialChannel::kChannel7));
  item->createChannelEntry(QvGiMaterialChannel::kChannel7);
  // Removing one channel must touch neither the diffuse entry nor the entry of another channel,
  // which the next checks confirm.
  item->removeChannelEntry(QvGiMaterialChannel::kSpecular);
  EXPECT_FALSE(item->channelEntry(QvGiMaterialChannel::kSpecular));
  EXPECT_TRUE(item->hasTextureEntry());
  EXPECT_TRUE(item->hasChannelEntry(QvGiMaterialChannel::kChannel7));
  item->setRendererTag(9);
  EXPECT_FALSE(item->isRendererTagDifferent(9));
}

// A plain TEST, not TEST_F: the fixture that registers the material classes does not run, so the
// render item is built without them.
TEST(MaterialItemUnregistered, ARenderItemNeedsTheItemClass) {
  try {
    // Built directly as a local object instead of through newInstance, so the error has to come
    // from the construction itself.
    QvRxObjectImpl<QvGiMaterialRenderItem> item;
    FAIL() << "made without the item class";
  } catch (const QvError& e) {
    EXPECT_EQ(e.code(), 254);
  }
}

}  // namespace material_item_tests
