// A page setup read from a file lists its plot configuration (a ".pc3" file only) and its plot
// style table in the drawing's file dependencies; erasing the page setup takes them out, and
// an undo or a redo of a change of its files lists the files it then names.
#include <gtest/gtest.h>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/plot_settings.h"
#include "kit/db/blocks/plot_settings_validator.h"
#include "kit/db/core/database/file_dependencies.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class PlotSettingsDependenciesTest : public EntityTest {
 protected:
  std::int32_t countOf(const char16_t* feature, const char16_t* file) {
    QvFileDependencyInfoPtr entry;
    const QvResultCode found =
        database_->fileDependencyManager()->findEntry(QvString(feature), QvString(file), entry, true);
    return found == 0 ? entry->referenceCount : 0;
  }
  QvSmartPtr<QvDbPlotSettings> added() {
    QvSmartPtr<QvDbPlotSettings> made = QvDbPlotSettings::newInstance();
    database_->addObject(made.get());
    return made;
  }
  // A new page setup read from source's record by a filer of kind.
  QvSmartPtr<QvDbPlotSettings> readBy(int kind, const QvDbPlotSettings& source) {
    KindedCopyFiler filer(kind, kR2000);
    EXPECT_EQ(source.writeDwgFields(&filer), 0u);
    filer.seek(0, 0);
    QvSmartPtr<QvDbPlotSettings> read = added();
    EXPECT_EQ(read->readDwgFields(&filer), 0u);
    return read;
  }
};

// A new page setup's device and the features of the files a page setup, a text style and a
// block name share texts of the program, which lie in read-only memory.
TEST_F(PlotSettingsDependenciesTest, NewRecordsShareTheirDeviceAndFeaturesAsReadOnlyTextsOfTheProgram) {
  const QvSmartPtr<QvDbPlotSettings> settings = QvDbPlotSettings::newInstance();
  const QvDbPlotSettingsImpl& page = *settings->plotSettingsImpl();
  const QvSmartPtr<QvDbBlockTableRecord> block = QvDbBlockTableRecord::newInstance();
  const QvFontFileDependency style;
  const struct {
    const QvString& text;
    const char16_t* wanted;
  } defaults[] = {
      {page.plotCfgName, u"none_device"},
      {page.plotConfigEntry.feature, u"Acad:PlotConfig"},
      {page.styleSheetEntry.feature, u"Acad:PlotStyle"},
      {style.feature, u"Acad:Text"},
      {block->blockImpl()->xrefPathEntry.feature, u"Acad:XRef"},
  };
  for (const auto& value : defaults) {
    SCOPED_TRACE(&value - defaults);
    EXPECT_EQ(qvText(value.text), value.wanted);
    EXPECT_TRUE(qvSharesReadOnlyProgramText(value.text));
  }
}

TEST_F(PlotSettingsDependenciesTest, AFilesRecordListsItsFilesUntilTheObjectIsErased) {
  const struct {
    const char16_t* device;
    bool listed;
  } devices[] = {{u"Office.PC3", true}, {u"plotter.pc3", true}, {u"pc3", false}, {u"none_device", false}};
  for (const auto& device : devices) {
    SCOPED_TRACE(&device - devices);
    QvSmartPtr<QvDbPlotSettings> source = added();
    source->plotSettingsImpl()->plotCfgName = QvString(device.device);
    source->plotSettingsImpl()->currentStyleSheet = QvString(u"mono.ctb");
    const std::int32_t styles = countOf(u"Acad:PlotStyle", u"mono.ctb");

    readBy(kQvCopyFiler, *source);
    EXPECT_EQ(countOf(u"Acad:PlotConfig", device.device), 0) << "a copy lists nothing";
    EXPECT_EQ(countOf(u"Acad:PlotStyle", u"mono.ctb"), styles);

    QvSmartPtr<QvDbPlotSettings> read = readBy(kQvFileFiler, *source);
    EXPECT_EQ(countOf(u"Acad:PlotConfig", device.device), device.listed ? 1 : 0);
    EXPECT_EQ(countOf(u"Acad:PlotStyle", u"mono.ctb"), styles + 1);
    read->erase(true);
    EXPECT_EQ(countOf(u"Acad:PlotConfig", device.device), 0);
    EXPECT_EQ(countOf(u"Acad:PlotStyle", u"mono.ctb"), styles);
  }
}

TEST_F(PlotSettingsDependenciesTest, UndoAndRedoListTheFilesThePageSetupNamesThen) {
  QvSmartPtr<QvDbPlotSettings> source = added();
  source->plotSettingsImpl()->plotCfgName = QvString(u"Office.pc3");
  source->plotSettingsImpl()->currentStyleSheet = QvString(u"mono.ctb");
  const QvDbObjectId id = readBy(kQvFileFiler, *source)->objectId();
  const std::int32_t styles = countOf(u"Acad:PlotStyle", u"mono.ctb");
  ASSERT_EQ(countOf(u"Acad:PlotConfig", u"Office.pc3"), 1);

  database_->startUndoMark();
  {
    QvSmartPtr<QvDbPlotSettings> ps(id.safeOpenObject(kQvDbForWrite));
    QvDbPlotSettingsValidatorImpl& validator = qvPlotSettingsValidator();
    ASSERT_EQ(validator.selectPlotDevice(ps.get(), u"DWF6 ePlot.pc3", QvString()), eQvOk);
    ASSERT_EQ(validator.selectStyleSheet(ps.get(), QvString()), eQvOk);
  }
  const auto expectListed = [&](bool before) {
    EXPECT_EQ(countOf(u"Acad:PlotConfig", u"Office.pc3"), before ? 1 : 0);
    EXPECT_EQ(countOf(u"Acad:PlotConfig", u"DWF6 ePlot.pc3"), before ? 0 : 1);
    EXPECT_EQ(countOf(u"Acad:PlotStyle", u"mono.ctb"), before ? styles : styles - 1);
  };
  expectListed(false);
  database_->undo();
  expectListed(true);
  database_->redo();
  expectListed(false);
}

}  // namespace
