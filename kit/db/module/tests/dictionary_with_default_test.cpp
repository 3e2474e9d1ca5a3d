// Dictionaries with a default entry, placeholders and dictionary variables: their typed
// values, their DXF forms, and the plot style names a drawing keeps with them.
#include "kit/db/symtab/dictionary_with_default.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/header/sysvar_errors.h"
#include "kit/db/objects/dictionary_var.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/table_index.h"
#include "kit/db/core/tests/marker_dxf_filer.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using DictionaryDefaults = StartedDwgModule;

struct DvarReadCase {
  const char16_t* text;
  std::optional<std::int32_t> integer;   // valueAsInt, empty when it answers false
  std::optional<double> real;            // valueAsReal
  std::optional<QvGePoint2d> point;      // valueAsPoint2d
};

TEST_F(DictionaryDefaults, VariableTextsReadAsTheLeadingNumbers) {
  const DvarReadCase cases[] = {
      {u"12abc", 12, 12.0, std::nullopt},
      {u"", std::nullopt, std::nullopt, std::nullopt},
      {u"0", 0, 0.0, std::nullopt},
      {u"abc", 0, 0.0, std::nullopt},
      {u" -7", -7, -7.0, std::nullopt},
      {u"1.500000;-2.000000", 1, 1.5, QvGePoint2d(1.5, -2.0)},
      {u"3,4", 3, 3.0, QvGePoint2d(3.0, 4.0)},
      // The separator would be the end of the text: nothing is read past it.
      {u"1", 1, 1.0, std::nullopt},
      {u"1;", 1, 1.0, std::nullopt},
      {u"1;x", 1, 1.0, std::nullopt},
      {u"99999999999", 2147483647, 99999999999.0, std::nullopt},
  };
  QvDbDictionaryVarPtr variable = QvDbDictionaryVar::newInstance();
  for (const DvarReadCase& c : cases) {
    SCOPED_TRACE(QvString(c.text).narrowText());
    variable->setValue(c.text);
    std::int32_t integer = -99;
    EXPECT_EQ(variable->valueAsInt(integer), c.integer.has_value());
    if (c.integer) EXPECT_EQ(integer, *c.integer);
    bool flag = false;
    EXPECT_EQ(variable->valueAsBool(flag), c.integer.has_value());
    if (c.integer) EXPECT_EQ(flag, *c.integer != 0);
    double real = -99.0;
    EXPECT_EQ(variable->valueAsReal(real), c.real.has_value());
    if (c.real) EXPECT_DOUBLE_EQ(real, *c.real);
    QvGePoint2d point;
    EXPECT_EQ(variable->valueAsPoint2d(point), c.point.has_value());
    if (c.point) {
      EXPECT_DOUBLE_EQ(point.x, c.point->x);
      EXPECT_DOUBLE_EQ(point.y, c.point->y);
    }
  }
}

TEST_F(DictionaryDefaults, TypedWritesSpellTheirValues) {
  QvDbDictionaryVarPtr variable = QvDbDictionaryVar::newInstance();
  variable->setValuePoint2d({1.5, -2.0});
  EXPECT_EQ(qvText(variable->value()), u"1.500000;-2.000000");
  variable->setValueBool(false);
  EXPECT_EQ(qvText(variable->value()), u"0");
  variable->setValueInt(-42);
  EXPECT_EQ(qvText(variable->value()), u"-42");
  variable->setValueReal(0.1);
  EXPECT_EQ(qvText(variable->value()), u"0.100000");
  // Out of range outside a database: invalid input, the value kept.
  EXPECT_EQ(qvCodeThrownBy([&] { variable->setValueReal(-1e100); }), 5);
  EXPECT_EQ(qvCodeThrownBy([&] { variable->setValuePoint2d({0.0, 1e101}); }), 5);
  EXPECT_EQ(qvText(variable->value()), u"0.100000");
}

// In a drawing the refusal names the variable under which the variable dictionary keeps it.
TEST_F(DictionaryDefaults, OutOfRangeRealsNameTheVariable) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  QvDbDictionaryPtr named(database->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
  QvDbDictionaryPtr variables = QvDbDictionary::newInstance();
  named->putEntry(u"AcDbVariableDictionary", variables.get());
  QvDbDictionaryVarPtr variable = QvDbDictionaryVar::newInstance();
  variables->putEntry(u"XCLIPFRAME", variable.get());
  named.release();
  variables.release();
  variable->setValueInt(2);
  try {
    variable->setValueReal(1e100);
    ADD_FAILURE() << "no refusal";
  } catch (const QvError_InvalidSysvarValue& error) {
    EXPECT_EQ(qvText(error.variableName()), u"XCLIPFRAME");
  }
  EXPECT_EQ(qvText(variable->value()), u"2");
}

TEST_F(DictionaryDefaults, DxfFormsOfTheThreeClasses) {
  // A placeholder carries its marker only in files of R14 and before.
  for (const int version : {21, 23}) {
    QvDbPlaceHolderPtr holder = QvDbPlaceHolder::newInstance();
    MarkerDxfFiler filer;
    filer.version = version;
    ASSERT_EQ(holder->writeDxfFields(&filer), eQvOk);
    bool marked = false;
    for (const RecordedItem& item : filer.items) marked |= item.code == 100 && item.text == u"AcDbPlaceHolder";
    EXPECT_EQ(marked, version == 21) << version;
  }

  // A variable's value and schema travel; groups it does not know are passed over.
  QvDbDictionaryVarPtr written = QvDbDictionaryVar::newInstance();
  written->setSchema(3);
  written->setValue(u"Standard");
  MarkerDxfFiler out;
  ASSERT_EQ(written->writeDxfFields(&out), eQvOk);
  MarkerDxfFiler in;
  in.items = out.items;
  RecordedItem unknown;
  unknown.code = 70;
  in.items.insert(in.items.end() - 1, unknown);
  QvDbDictionaryVarPtr read = QvDbDictionaryVar::newInstance();
  ASSERT_EQ(read->readDxfFields(&in), eQvOk);
  EXPECT_EQ(read->schema(), 3);
  EXPECT_EQ(qvText(read->value()), u"Standard");

  // A dictionary with default without its 340 group keeps a null default.
  QvDbDictionaryWithDefaultPtr plain = QvDbDictionaryWithDefault::newInstance();
  MarkerDxfFiler noDefault;
  ASSERT_EQ(plain->writeDxfFields(&noDefault), eQvOk);
  std::erase_if(noDefault.items, [](const RecordedItem& item) { return item.code == 340; });
  QvDbDictionaryWithDefaultPtr again = QvDbDictionaryWithDefault::newInstance();
  ASSERT_EQ(again->readDxfFields(&noDefault), eQvOk);
  EXPECT_TRUE(again->defaultId().isNull());
}

// The plot style names of a new drawing: "Normal" as the default entry, layer 0 on it, names
// looked up by position with the default past the end, a new name given a placeholder.
TEST_F(DictionaryDefaults, PlotStyleNamesHoldNormalAsTheirDefault) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  const QvDbObjectId dictionaryId = database->plotStyleNameDictionaryId(false);
  ASSERT_FALSE(dictionaryId.isNull());
  const QvDbObjectId normal = qvPlotStyleDefaultId(dictionaryId);
  ASSERT_FALSE(normal.isNull());
  EXPECT_EQ(qvPlotStyleNameIdAtIndex(database.get(), 0), normal);
  EXPECT_EQ(qvPlotStyleNameIdAtIndex(database.get(), 7), normal);
  EXPECT_EQ(qvPlotStyleNameIdAtIndex(database.get(), -1), normal);

  database->databaseImpl()->header.pstylemode = false;  // named plot styles
  QvSmartPtr<QvDbLayerTableRecord> layer(database->layerZeroId().safeOpenObject(kQvDbForWrite));
  EXPECT_EQ(layer->plotStyleNameId(), normal);
  EXPECT_EQ(qvText(layer->plotStyleName()), u"Normal");
  ASSERT_EQ(layer->setPlotStyleName(u"Heavy"), eQvOk);
  EXPECT_EQ(qvText(layer->plotStyleName()), u"Heavy");
  const QvDbObjectId heavy = layer->plotStyleNameId();
  EXPECT_EQ(qvPlotStyleNameIdAtIndex(database.get(), 1), heavy);
  EXPECT_TRUE(QvDbPlaceHolderPtr::cast(heavy.safeOpenObject(kQvDbForRead).get()));
  ASSERT_EQ(layer->setPlotStyleName(u"heavy"), eQvOk);
  EXPECT_EQ(layer->plotStyleNameId(), heavy) << "names are found without case";
  layer->setPlotStyleNameId(QvDbObjectId());
  EXPECT_EQ(qvText(layer->plotStyleName()), u"Normal") << "no name: the default entry's";
}

// Standard dictionaries are made when asked for with creation, once; without creation a
// missing one stays missing.
TEST_F(DictionaryDefaults, StandardDictionariesAreMadeOnDemandOnce) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  EXPECT_TRUE(database->colorDictionaryId(false).isNull());
  const QvDbObjectId made = database->colorDictionaryId(true);
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(database->colorDictionaryId(true), made);
  EXPECT_TRUE(QvDbDictionaryPtr::cast(made.safeOpenObject(kQvDbForRead).get()));

  const QvDbObjectId plotStyles = database->plotStyleNameDictionaryId(false);
  plotStyles.safeOpenObject(kQvDbForWrite)->erase();
  const QvDbObjectId remade = database->plotStyleNameDictionaryId(true);
  ASSERT_FALSE(remade.isNull());
  EXPECT_NE(remade, plotStyles);
  QvDbDictionaryWithDefaultPtr dictionary(remade.safeOpenObject(kQvDbForRead));
  EXPECT_EQ(dictionary->lookupId(u"Normal"), dictionary->defaultId());
  EXPECT_FALSE(dictionary->defaultId().isNull());
}

}  // namespace
