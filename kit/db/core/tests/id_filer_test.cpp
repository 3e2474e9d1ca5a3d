/*
 * Checks that an id filer passes on references and nothing else: the recorder notes what the owner
 * and pointer writers receive, other writes leave no trace, and reads answer fixed neutral values.
 */
#include "kit/db/core/filers/id_filer.h"

#include <gtest/gtest.h>

#include "kit/db/core/ids/stub.h"
#include "kit/db/core/tests/id_filer_recorder.h"

namespace id_filer_tests {

TEST(IdFiler, AnObjectWriterReachesOnlyTheReferenceWriters) {
  QvDbStubExtFactory factory;
  const QvDbObjectId owner(factory.createStub(nullptr, 0x10));
  const QvDbObjectId layer(factory.createStub(nullptr, 0x11));
  QvStaticRxObject<IdFilerRecorder> filer;
  filer.writeInt32(7);
  filer.writeSoftPointer(owner);
  filer.writeString(u"text");
  filer.writeDouble(1.5);
  filer.writeHardOwner(layer);
  filer.writePoint3d({1, 2, 3});
  // A bare handle is plain data here, not a reference, so it is not recorded.
  filer.writeHandle(0x20);
  const std::vector<std::pair<int, QvDbObjectId>> expected = {{kQvSoftPointerRef, owner},
                                                               {kQvHardOwnerRef, layer}};
  EXPECT_EQ(filer.references, expected);
  // The position stays at 0 because the filer stores no data.
  EXPECT_EQ(filer.tell(), 0u);
  factory.freeStub(owner.stub());
  factory.freeStub(layer.stub());
}

TEST(IdFiler, ReadersAnswerNeutralValuesAndTheFilerNeverFails) {
  QvStaticRxObject<IdFilerRecorder> filer;
  EXPECT_FALSE(filer.readBoolean());
  EXPECT_EQ(filer.readInt32(), 0);
  EXPECT_EQ(filer.readInt64(), 0);
  EXPECT_EQ(filer.readDouble(), 0.0);
  EXPECT_EQ(filer.readHandle(), 0u);
  EXPECT_EQ(filer.readString().length(), 0);
  EXPECT_TRUE(filer.readHardOwner().isNull());
  EXPECT_EQ(filer.readPoint3d(), QvGePoint3d(0, 0, 0));
  // The neutral scale is 1 on each axis, the identity, not 0 as for the other numbers.
  const QvGeScale3d scale = filer.readScale3d();
  EXPECT_EQ(scale.sx, 1.0);
  EXPECT_EQ(scale.sy, 1.0);
  EXPECT_EQ(scale.sz, 1.0);
  // The buffer keeps its 5: readBytes writes nothing into it, so a caller sees whatever it held
  // before.
  std::uint8_t bytes[2] = {5, 6};
  filer.readBytes(bytes, 2);
  EXPECT_EQ(bytes[0], 5);

  // Starting at -1 shows that the 1 comes from the call.
  int maintenance = -1;
  EXPECT_EQ(filer.dwgVersion(&maintenance), 29);
  EXPECT_EQ(maintenance, 1);
  EXPECT_EQ(filer.filerKind(), kQvIdFiler);
  EXPECT_EQ(filer.status(), 0u);
  EXPECT_EQ(filer.database(), nullptr);
  EXPECT_EQ(filer.controller(), nullptr);
  EXPECT_TRUE(filer.followsReferences());
}

}  // namespace id_filer_tests
