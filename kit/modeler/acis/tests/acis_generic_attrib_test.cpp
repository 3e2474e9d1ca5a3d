// Generic named attributes: their actions by name or number, the copy action from version
// 600, every valued kind read and written back in SAT and SAB, and the look-up by name.
#include <gtest/gtest.h>

#include <string>

#include "kit/modeler/acis/acis_generic_attrib.h"
#include "kit/modeler/acis/tests/acis_test_support.h"

namespace {

using namespace ACIS;

// A version 700 model: a body owning the attribute record given (its fields after the owner).
std::string bodyWithAttribute(const std::string& typeName, const std::string& fields, int version = 700) {
  const std::string history = version >= 700 ? " -1" : "";
  return std::to_string(version) + " 0 1 0 \n@4 seed @12 ACIS 7.00 NT @3 now \n1 1e-06 1e-10 \n" + "body $1" + history +
         (version >= 700 ? " $-1" : "") + " $-1 $-1 $-1 #\n" + typeName + " $-1" + history + " $-1 $-1 $0 " + fields +
         " #\nEnd-of-ACIS-data\n";
}

// The line of the model's generic attribute, as SAT of that version.
std::string attributeLine(ACIS::File& file, std::uint32_t version) {
  const std::string text = "\n" + satRecords(file, version);
  const std::size_t name = text.find("name_attrib-gen-attrib ");
  if (name == std::string::npos) return text;
  const std::size_t start = text.rfind('\n', name) + 1;
  return text.substr(start, text.find_first_of("\r\n", start) - start);
}

TEST(AcisGenericAttribTest, EveryKindIsReadAndWrittenBackInEachVersionAndForm) {
  struct Case {
    const char* keyword;
    const char* value;
  };
  const Case kinds[] = {
      {"integer_attrib", "-42"},        {"entity_attrib", "$0"},          {"pointer_attrib", "$-1"},
      {"position_attrib", "1 2.5 -3"},  {"real_attrib", "0.125"},         {"string_attrib", "@5 hello"},
      {"vector_attrib", "0 0 1"},
  };
  for (const Case& kind : kinds) {
    SCOPED_TRACE(kind.keyword);
    const std::string typeName = std::string(kind.keyword) + "-name_attrib-gen-attrib";
    File file;
    ASSERT_TRUE(readModel(file, bodyWithAttribute(typeName, std::string("keep keep_one apply copy @4 note ") + kind.value)));
    EXPECT_EQ(attributeLine(file, 700),
              typeName + " $-1 -1 $-1 $-1 $0 keep keep_one apply copy @4 note " + kind.value + " #");
    // Below 600 the copy action is left out, below 106 the actions are numbers; the value and
    // name come back from every version and from SAB.
    EXPECT_EQ(attributeLine(file, 500), typeName + " $-1 $-1 $-1 $0 keep keep_one apply 4 note " +
                                            std::string(kind.value).substr(kind.value[0] == '@' ? 1 : 0) + " #");
    for (std::uint32_t word : {kQvAcisSat | 400, kQvAcisSat | 105, kQvAcisSab | 700, kQvAcisSab | 400}) {
      File again;
      ASSERT_TRUE(readModel(again, written(file, word))) << std::hex << word;
      const auto* named = findNamedAttribute(*again.firstBody(), "note");
      ASSERT_NE(named, nullptr) << std::hex << word;
      EXPECT_EQ(named->splitAction.value(), 1);
      EXPECT_EQ(named->mergeAction.value(), 3);
      EXPECT_EQ(named->transAction.value(), 2);
      EXPECT_EQ(named->copyAction.value(), (word & 0xFFFF) >= 600 ? 2 : 0);
      EXPECT_EQ(attributeLine(again, 400), attributeLine(file, 400)) << std::hex << word;
    }
  }
}

TEST(AcisGenericAttribTest, ActionsReadByNameWithoutCaseOrByPlainNumber) {
  struct Case {
    const char* actions;
    int merge;  // -1: the read fails
  };
  const Case cases[] = {
      {"lose KEEP_ONE lose lose", 3}, {"lose keep_all lose lose", 4}, {"lose 5 lose lose", 5},
      {"lose 7 lose lose", -1},       {"lose 03 lose lose", -1},      {"lose keep_one lose keep_all", -1},
      {"lose keep lose lose", -1},    {"lose -1 lose lose", -1},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.actions);
    File file;
    const bool read = readModel(file, bodyWithAttribute("name_attrib-gen-attrib", std::string(row.actions) + " @1 n"));
    ASSERT_EQ(read, row.merge >= 0);
    if (read) {
      EXPECT_EQ(findNamedAttribute(*file.firstBody(), "n")->mergeAction.value(), row.merge);
    }
  }
  // In text of version 105 an action is its number, from 106 its name.
  File file;
  ASSERT_TRUE(readModel(file, bodyWithAttribute("name_attrib-gen-attrib", "copy lose lose lose @1 n")));
  EXPECT_NE(satRecords(file, 105).find(" 2 0 0 "), std::string::npos) << satRecords(file, 105);
  EXPECT_NE(satRecords(file, 106).find(" copy lose lose "), std::string::npos) << satRecords(file, 106);
}

TEST(AcisGenericAttribTest, AValueThatNamesNoRecordStaysNullAndIsFoundByItsName) {
  File file;
  ASSERT_TRUE(readModel(file, bodyWithAttribute("entity_attrib-name_attrib-gen-attrib", "lose lose lose lose @3 ref $-1")));
  const auto* named = dynamic_cast<const Attrib_Gen_Value*>(findNamedAttribute(*file.firstBody(), "ref"));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->entityValue(), nullptr);
  EXPECT_NE(attributeLine(file, 700).find("@3 ref $-1 #"), std::string::npos);
  EXPECT_EQ(findNamedAttribute(*file.firstBody(), "Ref"), nullptr);
  EXPECT_EQ(findNamedAttribute(*file.firstBody(), ""), nullptr);
}

}  // namespace
