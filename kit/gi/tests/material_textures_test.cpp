// Image-file and generic textures: copies through assignment and duplicates, equality, and
// assignment from a texture of another class.
#include "kit/gi/material_textures.h"

#include <gtest/gtest.h>

#include "kit/rx/error.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

namespace {

using MaterialTextures = KitRunTime;

TEST_F(MaterialTextures, ImageFileTexturesCompareNamesWithCase) {
  QvGiImageFileTexturePtr a = QvGiImageFileTexture::newInstance();
  a->setFileName(u"Maps\\Oak.png");
  // duplicate() is taken into a typed smart pointer, since the members used below belong to the
  // file texture class.
  QvSmartPtr<QvGiImageFileTexture> b(a->duplicate());
  EXPECT_TRUE(b->isEqualTo(*a));
  // Only the case of two letters differs from the first name, which is enough to make the textures
  // unequal.
  b->setFileName(u"maps\\oak.png");
  EXPECT_FALSE(b->isEqualTo(*a));
  // Comparing with another class answers false, while assigning from one throws with code 4.
  EXPECT_FALSE(a->isEqualTo(*QvGiWoodTexture::newInstance()));
  try {
    a->assignFrom(QvGiWoodTexture::newInstance().get());
    FAIL() << "a wood texture assigned to a file texture";
  } catch (const QvError& e) {
    EXPECT_EQ(e.code(), 4);
  }
  // The refused assignment left the name as it was, so the class has to be checked before anything
  // is written.
  EXPECT_EQ(a->fileName(), QvString(u"Maps\\Oak.png"));
}

TEST_F(MaterialTextures, GenericTexturesHoldTheirOwnParameters) {
  QvGiGenericTexturePtr a = QvGiGenericTexture::newInstance();
  QvGiGenericTexturePtr b = QvGiGenericTexture::newInstance();
  EXPECT_TRUE(a->isEqualTo(*b));
  // Without parameters, parametersCopy still hands out a variant, an empty one, so its result can
  // be used without a null check.
  EXPECT_EQ(a->parametersCopy()->type(), QvGiVariant::variantEmpty);

  QvGiVariantPtr value = QvGiVariant::newInstance();
  value->setDouble(0.5);
  QvGiVariantPtr parameters = QvGiVariant::newInstance();
  parameters->setElement(u"scale", *value);
  a->setParameters(*parameters);
  EXPECT_FALSE(a->isEqualTo(*b));  // one with parameters, one without
  // This pointer is kept over the next setParameters to show that the texture goes on using the
  // same variant object.
  const QvGiVariantPtr held = a->parameters();
  EXPECT_NE(held.get(), parameters.get());
  value->setDouble(2.0);
  // The table is replaced by a plain double, so the variant held changes its type from table to
  // double while its address stays the same.
  a->setParameters(*value);
  EXPECT_EQ(a->parameters().get(), held.get());  // assigned in place
  EXPECT_EQ(held->asDouble(), 2.0);

  QvSmartPtr<QvGiGenericTexture> copy(a->duplicate());
  EXPECT_TRUE(copy->isEqualTo(*a));
  // Written through the copy's own variant; the source still reading 2.0 shows that duplicate
  // copies the parameters too.
  copy->parameters()->setInt(1);
  EXPECT_EQ(a->parameters()->asDouble(), 2.0);
  EXPECT_THROW(b->assignFrom(QvGiImageFileTexture::newInstance().get()), QvError);
}

}  // namespace
