// Dimension variables by DXF group code (one typed item each way) and a whole set of variables
// stored as an entity's override list: only the variables that differ from its style.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/core/header/dim_override_values.h"
#include "kit/db/core/header/dimension_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/dims/dim_style_data.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// An item as "code:value"; "null" for none.
std::string describe(const QvResBufPtr& item) {
  if (item.isNull()) return "null";
  std::string value;
  switch (item->typeCode()) {
    case 1040: value = std::to_string(item->getDouble()); break;
    case 1070: value = std::to_string(item->getInt16()); break;
    case 1005: value = std::to_string(std::uint64_t(item->getHandle())); break;
    default: value = entityNarrow(item->getString());
  }
  return std::to_string(item->typeCode()) + ":" + value;
}

std::vector<std::string> itemsOf(QvResBufPtr chain) {
  std::vector<std::string> items;
  for (; !chain.isNull(); chain = chain->next()) items.push_back(describe(chain));
  return items;
}

QvResBufPtr typedItem(int code, double value) {
  QvResBufPtr item = QvResBuf::create(code);
  if (code == 1040) item->setDouble(value);
  if (code == 1070) item->setInt16(std::int16_t(value));
  return item;
}

class DimStyleDataTest : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    database_->registerApplication(u"ACAD");
    auto table = QvSmartPtr<QvDbSymbolTable>::cast(database_->dimStyleTableId().safeOpenObject(kQvDbForRead).get());
    styleId_ = table->tableImpl()->items().front();
  }
  // A scratch record holding the style's variables.
  QvSmartPtr<QvDbDimStyleTableRecord> copyOfStyle() {
    QvSmartPtr<QvDbDimStyleTableRecord> style(styleId_.safeOpenObject(kQvDbForRead));
    QvSmartPtr<QvDbDimStyleTableRecord> record = QvDbDimStyleTableRecord::newInstance();
    static_cast<QvDimensionInfo&>(*record->dimStyleImpl()) = *style->dimStyleImpl();
    return record;
  }
  QvDbObjectId styleId_;
};

}  // namespace

// Each variable leaves as the item its kind takes; codes of no variable give none.
TEST_F(DimStyleDataTest, DxfValueByGroupCode) {
  QvDimensionInfo info;
  info.dimclrd = QvCmColor(kQvColorByLayer);
  info.dimlwd = -2;
  const struct {
    int code;
    const char* item;
  } cases[] = {
      {40, "1040:1.000000"}, {271, "1070:4"}, {3, "1000:"},  {342, "1005:0"}, {176, "1070:256"},
      {177, "1070:0"},       {371, "1070:-2"}, {173, "1070:0"}, {5, "null"},   {270, "null"},
      {287, "null"},         {1000, "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(describe(info.dxfValue(c.code)), c.item);
  }
}

// An item goes into its variable when it has the variable's kind; otherwise 68 and nothing
// changes. A handle needs a database (122); codes of no variable change nothing.
TEST_F(DimStyleDataTest, SetDxfValueReadsTheVariablesKind) {
  const struct {
    const char* name;
    int code;
    QvResBufPtr item;
    QvResultCode error;
    int changedCode;  // the variable that changes, 0 for none
    std::string after;
  } cases[] = {
      {"flag from 5", 173, typedItem(1070, 5), eQvOk, 173, "1070:1"},
      {"integer for a real", 40, typedItem(1070, 2), eQvInvalidResBuf, 0, ""},
      {"handle without database", 342, QvResBuf::create(1005), eQvNoDatabase, 0, ""},
      {"real for a colour", 176, typedItem(1040, 1.0), eQvInvalidResBuf, 0, ""},
      {"real for a text", 3, typedItem(1040, 1.0), eQvInvalidResBuf, 0, ""},
      {"no variable", 999, typedItem(1070, 5), eQvOk, 0, ""},
      {"no item", 40, QvResBufPtr(), eQvInvalidResBuf, 0, ""},
      {"byte keeps its low bits", 78, typedItem(1070, 300), eQvOk, 78, "1070:44"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvDimensionInfo info;
    const QvDimensionInfo before = info;
    EXPECT_EQ(qvCodeThrownBy([&] { info.setDxfValue(c.code, c.item.get(), nullptr); }),
              c.error);
    for (int code = 0; code < 400; ++code) {
      if (c.changedCode != 0 && code == c.changedCode) {
        EXPECT_EQ(describe(info.dxfValue(code)), c.after);
      } else {
        EXPECT_EQ(describe(info.dxfValue(code)), describe(before.dxfValue(code))) << code;
      }
    }
  }
  // An arrowhead name sets the block reference: the standard block, built when missing.
  QvDimensionInfo info;
  QvResBufPtr name = QvResBuf::create(1000);
  name->setString(u"_Dot");
  info.setDxfValue(5, name.get(), database_.get());
  ASSERT_FALSE(info.dimblk.isNull());
  EXPECT_EQ(qvText(qvRecordNameOfId(info.dimblk)), u"_Dot");
}

// Only the variables that differ from the style are stored, right after the application
// item; an old list goes, other "ACAD" items stay behind the new one.
TEST_F(DimStyleDataTest, StoringARecordKeepsOnlyTheDifferences) {
  const struct {
    const char* name;
    std::vector<std::pair<int, const char16_t*>> before;  // "ACAD" items after the application
    bool scaleDiffers;
    std::vector<std::string> after;  // empty: no "ACAD" data
  } cases[] = {
      {"equal, no data", {}, false, {}},
      {"equal, an old list and other items",
       {{1000, u"DSTYLE"}, {1002, u"{"}, {1002, u"}"}, {1000, u"other"}},
       false,
       {"1001:ACAD", "1000:other"}},
      {"scale differs", {}, true, {"1001:ACAD", "1000:DSTYLE", "1002:{", "1070:40", "1040:2.000000", "1002:}"}},
      {"an item before an old list without its close",
       {{1000, u"first"}, {1000, u"DSTYLE"}, {1002, u"{"}, {1000, u"lost"}},
       true,
       {"1001:ACAD", "1000:DSTYLE", "1002:{", "1070:40", "1040:2.000000", "1002:}", "1000:first"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvSmartPtr<QvDbAlignedDimension> dimension = make<QvDbAlignedDimension>();
    dimension->assignStyleId(styleId_);
    if (!c.before.empty()) {
      QvResBufPtr head = QvResBuf::create(1001);
      head->setString(u"ACAD");
      QvResBuf* tail = head.get();
      for (const auto& [code, text] : c.before) {
        QvResBufPtr item = QvResBuf::create(code);
        item->setString(text);
        tail = tail->setNext(item.get());
      }
      dimension->setXData(head.get());
    }
    QvSmartPtr<QvDbDimStyleTableRecord> record = copyOfStyle();
    if (c.scaleDiffers) record->dimStyleImpl()->dimscale = 2.0;
    qvSetDimStyleData(styleId_, *dimension, *record);
    EXPECT_EQ(itemsOf(dimension->xData(u"ACAD")), c.after);
    if (c.scaleDiffers) EXPECT_EQ(dimension->valueDIMSCALE(), 2.0);
  }
}
