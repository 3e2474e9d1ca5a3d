// The index from record names to classes: a name is found by its upper-case key whatever the
// case it was entered in, a name entered again takes the class given last, names that share a
// start stay apart, and every name stays found while the table grows well past its first room.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "kit/db/dxf/dxf_class_index.h"
#include "kit/db/dxf/tests/dxf_filer_test_support.h"
#include "kit/rx/error.h"

namespace {

class DxfClassIndexTest : public KitRunTime {};

// Distinct class addresses the index only keeps and gives back.
std::array<void*, 300> classSlots;
QvRxClass* classAt(std::size_t i) { return reinterpret_cast<QvRxClass*>(&classSlots[i]); }

TEST_F(DxfClassIndexTest, NamesAreFoundByTheirUpperCaseKeysAndTheLastClassGivenWins) {
  QvDxfClassIndex index;
  EXPECT_EQ(index.find(u"LINE"), nullptr) << "an empty index";
  index.reserve(2, 16);
  index.assign(QvString(u"Line"), classAt(0));
  index.assign(QvString(u"LINETYPE"), classAt(1));
  index.assign(QvString(u"lin"), classAt(2));
  index.assign(QvString(u"ACAD_zombie_ENTITY\u00e9"), classAt(3));
  EXPECT_EQ(index.find(u"LINE"), classAt(0));
  EXPECT_EQ(index.find(u"LINETYPE"), classAt(1));
  EXPECT_EQ(index.find(u"LIN"), classAt(2));
  EXPECT_EQ(index.find(u"ACAD_ZOMBIE_ENTITY\u00e9"), classAt(3)) << "only ASCII letters change case";
  EXPECT_EQ(index.find(u"Line"), nullptr) << "keys are looked up as given";
  EXPECT_EQ(index.find(u"LINES"), nullptr);
  EXPECT_EQ(index.find(u""), nullptr);
  index.assign(QvString(u"LINE"), classAt(4));
  EXPECT_EQ(index.find(u"LINE"), classAt(4));
  EXPECT_EQ(index.find(u"LINETYPE"), classAt(1));
  EXPECT_EQ(index.size(), 4u);
  EXPECT_THROW(index.assign(QvString(u"ARC"), nullptr), QvError);
  EXPECT_EQ(index.find(u"ARC"), nullptr);
}

TEST_F(DxfClassIndexTest, EveryNameStaysFoundWhileTheTableGrows) {
  for (const std::size_t room : {std::size_t(0), std::size_t(1), classSlots.size()}) {
    SCOPED_TRACE(room);
    QvDxfClassIndex index;
    index.reserve(room, 4);
    // Names of several lengths, each letter and digit pair once.
    const auto nameOf = [](std::size_t i) {
      return u"RECORD" + std::u16string(i % 7, u'X') + char16_t(u'A' + i % 26) + char16_t(u'0' + i / 26);
    };
    for (std::size_t i = 0; i < classSlots.size(); ++i) {
      const std::u16string name = nameOf(i);
      index.assign(QvString(name.c_str(), int(name.size())), classAt(i));
    }
    EXPECT_EQ(index.size(), classSlots.size());
    for (std::size_t i = 0; i < classSlots.size(); ++i) EXPECT_EQ(index.find(nameOf(i)), classAt(i)) << i;
  }
}

// The names entered before the mark stay built in while the table grows and whatever class they
// are given again; names entered after it are not.
TEST_F(DxfClassIndexTest, TheNamesEnteredBeforeTheMarkAreBuiltIn) {
  QvDxfClassIndex index;
  EXPECT_FALSE(index.isBuiltIn(u"LINE")) << "an empty index";
  index.assign(QvString(u"Line"), classAt(0));
  index.markBuiltIn();
  index.assign(QvString(u"LINETYPE"), classAt(1));
  index.assign(QvString(u"LINE"), classAt(2));
  for (std::size_t i = 3; i < classSlots.size(); ++i)
    index.assign(QvString((u"NAME" + std::u16string(1, char16_t(u'A' + i % 26)) + char16_t(u'0' + i / 26)).c_str()),
                 classAt(i));
  EXPECT_TRUE(index.isBuiltIn(u"LINE"));
  EXPECT_EQ(index.find(u"LINE"), classAt(2));
  EXPECT_FALSE(index.isBuiltIn(u"LINETYPE"));
  EXPECT_FALSE(index.isBuiltIn(u"NAMEA1"));
  EXPECT_FALSE(index.isBuiltIn(u"CIRCLE")) << "a name never entered";
}

}  // namespace
