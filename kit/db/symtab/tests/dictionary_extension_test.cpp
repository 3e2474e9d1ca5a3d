// Extension dictionaries made of real dictionaries: made once as hard owners, revived empty
// under their id, released only when empty.
#include <gtest/gtest.h>

#include "kit/db/core/ids/stub.h"
#include "kit/db/symtab/tests/dict_test_support.h"

TEST_F(DictTest, AnExtensionDictionaryIsMadeOnceRevivedEmptyAndReleasedOnlyWhenEmpty) {
  const QvDbObjectId hostId = dictPut(u"host");
  QvDbObjectPtr host = hostId.openObject(kQvDbForWrite);
  host->createExtensionDictionary();
  const QvDbObjectId extension = host->extensionDictionary();
  ASSERT_FALSE(extension.isNull());
  {
    QvDbDictionaryPtr made(extension.openObject(kQvDbForWrite));
    EXPECT_EQ(made->ownerId(), hostId);
    EXPECT_TRUE(made->isTreatElementsAsHard());
    QvDbDictionaryPtr entry = QvDbDictionary::newInstance();
    made->putEntry(u"ACAD_XREC_ROUNDTRIP", entry.get());
  }
  host->createExtensionDictionary();
  EXPECT_EQ(host->extensionDictionary(), extension);
  EXPECT_FALSE(host->releaseExtensionDictionary()) << "it has an entry";

  // Erased but kept (as undo keeps it): made again, it is the same dictionary, emptied.
  extension.stub()->setFlags(kQvStubErased);
  EXPECT_TRUE(host->extensionDictionary().isNull());
  host->createExtensionDictionary();
  EXPECT_EQ(host->extensionDictionary(), extension);
  QvDbDictionaryPtr revived(extension.openObject(kQvDbForRead));
  EXPECT_EQ(revived->entryCount(), 0);
  EXPECT_FALSE(revived->hasName(u"ACAD_XREC_ROUNDTRIP"));
  revived = nullptr;

  EXPECT_TRUE(host->releaseExtensionDictionary());
  EXPECT_TRUE(host->extensionDictionary().isNull());
}
