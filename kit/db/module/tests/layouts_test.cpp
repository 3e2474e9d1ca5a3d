// Layouts and page setups: a new drawing's layouts, the layout name and tab rules, the repair
// pass every load runs, the header's sheet values following the current layout, the "None"
// device's media and the fit-to-paper and centred plot recompute.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/blocks/block_messages.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/layout_manager.h"
#include "kit/db/blocks/plot_settings_validator.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/file_dependencies.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/core/tests/marker_dxf_filer.h"
#include "kit/db/symtab/dictionary_iterator.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/rx/error.h"
#include "kit/rx/file_path.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class Layouts : public StartedDwgModule {
 protected:
  static QvDbLayoutPtr openLayout(QvDbObjectId id, QvDbOpenMode mode = kQvDbForRead) {
    return QvDbLayoutPtr::cast(id.safeOpenObject(mode).get());
  }
  // "name:tab" of every layout of the dictionary, in tab order.
  static std::u16string layoutsByTab(QvDbDatabase& database) {
    std::vector<std::pair<std::int32_t, std::u16string>> found;
    QvDbDictionaryPtr dictionary(database.layoutDictionaryId().safeOpenObject(kQvDbForRead));
    for (QvDbDictionaryIteratorPtr it = dictionary->createIterator(kQvDictionaryItemOrder); !it->done(); it->next()) {
      const QvDbLayoutPtr layout = openLayout(it->objectId());
      const std::string tab = std::to_string(layout->tabOrder());
      found.emplace_back(layout->tabOrder(), qvText(layout->layoutName()) + u":" + std::u16string(tab.begin(), tab.end()));
    }
    std::sort(found.begin(), found.end());
    std::u16string text;
    for (const auto& entry : found) text += (text.empty() ? u"" : u" ") + entry.second;
    return text;
  }
  // A layout put into the layout dictionary under name, bound to block, with tab order tab, the
  // block not pointing back.
  static QvDbObjectId addRawLayout(QvDbDatabase& database, const char16_t* name, QvDbObjectId block, std::int32_t tab) {
    QvDbLayoutPtr layout = QvDbLayoutPtr::cast(QvRxObjectPtr::adopt(QvDbLayout::staticClass()->createInstance()).get());
    layout->layoutImpl()->layoutName = QvString(name);
    layout->layoutImpl()->blockTableRecordId = block;
    layout->layoutImpl()->tabOrder = tab;
    QvDbDictionaryPtr dictionary(database.layoutDictionaryId().safeOpenObject(kQvDbForWrite));
    return dictionary->putEntry(QvString(name), layout.get());
  }
  // The layout dictionary emptied (its layouts erased) and the block records let go of them.
  static void emptyLayouts(QvDbDatabase& database) {
    QvDbDictionaryPtr dictionary(database.layoutDictionaryId().safeOpenObject(kQvDbForWrite));
    std::vector<QvString> names;
    for (QvDbDictionaryIteratorPtr it = dictionary->createIterator(kQvDictionaryItemOrder); !it->done(); it->next())
      names.push_back(it->name());
    for (const QvString& name : names) {
      const QvDbObjectId id = dictionary->removeByName(name);
      if (QvDbObjectPtr layout = id.openObject(kQvDbForWrite)) layout->erase();
    }
    for (QvDbObjectId block : {database.modelSpaceId(), database.paperSpaceId()}) {
      QvSmartPtr<QvDbBlockTableRecord> record(block.safeOpenObject(kQvDbForWrite));
      record->setLayoutId(QvDbObjectId());
    }
  }
  static QvDbObjectId layoutOfBlock(QvDbObjectId block) {
    return QvSmartPtr<QvDbBlockTableRecord>(block.safeOpenObject(kQvDbForRead))->layoutId();
  }
};

// A new drawing holds "Model" bound to model space (a model page setup plotting the display,
// fitted to its paper) and "Layout1" and "Layout2" bound to the two paper spaces, under the
// handles that follow their blocks and the blocks' begin and end markers.
TEST_F(Layouts, NewDrawingHasModelAndTwoPaperLayouts) {
  for (const std::int32_t measurement : {0, 1}) {
    SCOPED_TRACE(measurement);
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, measurement);
    EXPECT_EQ(database->layoutCount(), 3);
    EXPECT_EQ(layoutsByTab(*database), u"Model:0 Layout1:1 Layout2:2");
    const QvDbObjectId model = database->findLayout(u"MODEL");
    const QvDbObjectId first = database->findLayout(u"layout1");
    EXPECT_EQ(first.handle(), 0x1Eu) << "right after the first paper space and its two markers";
    EXPECT_EQ(model.handle(), 0x22u) << "right after model space and its two markers";
    EXPECT_EQ(layoutOfBlock(database->modelSpaceId()), model);
    EXPECT_EQ(layoutOfBlock(database->paperSpaceId()), first);
    const QvDbLayoutPtr modelLayout = openLayout(model);
    EXPECT_EQ(modelLayout->blockTableRecordId(), database->modelSpaceId());
    EXPECT_TRUE(modelLayout->modelType());
    EXPECT_EQ(modelLayout->plotType(), 0);
    EXPECT_EQ(modelLayout->stdScaleType(), 0);
    EXPECT_EQ(modelLayout->limitsMax(), database->valueLIMMAX());
    EXPECT_EQ(openLayout(first)->limitsMax(), database->valuePLIMMAX());
    EXPECT_EQ(qvText(database->currentLayoutName(true)), u"Model") << "TILEMODE is 1";
    EXPECT_EQ(qvText(database->currentLayoutName(false)), u"Layout1");
    EXPECT_EQ(database->activeLayoutId(), model);
  }
}

// Names: no ':' and the other twelve forbidden characters, no name another layout has in any
// letter case, no new name for the model layout; a numbered name when one is taken on adding.
TEST_F(Layouts, NamesFollowTheLayoutNameRules) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  struct Case {
    const char16_t* from;
    const char16_t* to;
    QvResultCode code;
  };
  for (const Case& c : {Case{u"Layout1", u"Plan:A", eQvInvalidLayoutName}, Case{u"Layout1", u"a;b", eQvInvalidLayoutName},
                        Case{u"Layout1", u"x/y", eQvInvalidLayoutName}, Case{u"Layout1", u"LAYOUT2", eQvLayoutExists},
                        Case{u"Model", u"Sheet", eQvModelLayoutNotRenamed}, Case{u"Layout1", u"Plan A", eQvOk}}) {
    SCOPED_TRACE(qvPathToUtf8(QvString(c.to)));
    QvResultCode code = eQvOk;
    try {
      database->changeLayoutName(c.from, c.to);
    } catch (const QvError& error) {
      code = error.code();
    }
    EXPECT_EQ(code, c.code);
    EXPECT_FALSE(database->findLayout(code == eQvOk ? c.to : c.from).isNull());
  }
  EXPECT_EQ(layoutsByTab(*database), u"Model:0 Plan A:1 Layout2:2");

  QvDbObjectId block;
  const QvDbObjectId added = database->createLayout(u"plan a", &block);
  const QvDbLayoutPtr layout = openLayout(added);
  EXPECT_EQ(qvText(layout->layoutName()), u"Layout 3") << "the dictionary held 3 entries";
  EXPECT_EQ(layout->tabOrder(), 3);
  EXPECT_EQ(layout->blockTableRecordId(), block);
  EXPECT_EQ(layoutOfBlock(block), added);
  const QvDbObjectId again = database->createLayout(u"Layout 3");
  EXPECT_EQ(qvText(openLayout(again)->layoutName()), u"Layout 4") << "4 entries, and \"Layout 4\" is free";
  try {
    database->createLayout(u"a|b");
    ADD_FAILURE() << "a name with '|' is refused";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), eQvInvalidLayoutName);
  }
}

// The repair pass: tabs with gaps or repeats numbered 0, 1, 2; a missing layout dictionary,
// entries that are no layouts, layouts without a block, two layouts of one block and block
// records pointing at another block's layout all put right.
TEST_F(Layouts, RepairPassPutsLayoutsRight) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  QvDbObjectId second;
  const QvDbObjectId added = database->createLayout(u"Extra", &second);
  const QvDbObjectId model = database->findLayout(u"Model");
  const QvDbObjectId first = database->findLayout(u"Layout1");
  // Tabs 0, 5, 9, 9 keep their order.
  openLayout(first, kQvDbForWrite)->setTabOrder(5);
  openLayout(database->findLayout(u"Layout2"), kQvDbForWrite)->setTabOrder(9);
  openLayout(added, kQvDbForWrite)->setTabOrder(9);
  // An xrecord in the dictionary, a layout of a block that does not open, a second layout of
  // model space and the extra block pointing at "Layout1".
  QvDbDictionaryPtr(database->layoutDictionaryId().safeOpenObject(kQvDbForWrite))
      ->putEntry(u"Stray", QvDbXrecordPtr::cast(QvRxObjectPtr::adopt(QvDbXrecord::staticClass()->createInstance()).get()).get());
  const QvDbObjectId orphan = addRawLayout(*database, u"Orphan", QvDbObjectId(), 1);
  const QvDbObjectId twin = addRawLayout(*database, u"Twin", database->modelSpaceId(), 2);
  QvSmartPtr<QvDbBlockTableRecord>(second.safeOpenObject(kQvDbForWrite))->setLayoutId(first);

  qvCreateDefaultLayouts(*database);

  EXPECT_EQ(layoutsByTab(*database), u"Model:0 Layout1:1 Layout2:2 Extra:3");
  EXPECT_TRUE(database->findLayout(u"Stray").isNull());
  EXPECT_TRUE(orphan.isErased());
  EXPECT_TRUE(twin.isErased()) << "model space has its layout already";
  EXPECT_EQ(layoutOfBlock(database->modelSpaceId()), model);
  EXPECT_EQ(layoutOfBlock(second), added) << "bound back to its own layout";

  // No layouts at all, then no layout dictionary: "Model" and "Layout1" are made.
  for (const bool dictionary : {true, false}) {
    SCOPED_TRACE(dictionary ? "empty dictionary" : "no dictionary");
    emptyLayouts(*database);
    if (!dictionary) {
      QvDbDictionaryPtr named(database->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
      named->removeByName(u"ACAD_LAYOUT");
    }
    qvCreateDefaultLayouts(*database);
    EXPECT_EQ(layoutsByTab(*database), u"Model:0 Layout1:1");
    EXPECT_EQ(openLayout(layoutOfBlock(database->modelSpaceId()))->blockTableRecordId(), database->modelSpaceId());
    EXPECT_EQ(openLayout(layoutOfBlock(database->paperSpaceId()))->blockTableRecordId(), database->paperSpaceId());
  }
}

// The header's model and paper sheet values follow into the layouts; making the empty first
// paper layout of a new drawing current gives it the page of its measurement and an overall
// viewport on layer "0" showing the paper limits grown by 5.8 per cent.
TEST_F(Layouts, SheetValuesFollowTheCurrentLayout) {
  struct Case {
    std::int32_t measurement;
    const char16_t* media;
    double width, height;
    QvGePoint2d limitsMin, limitsMax;
    std::int16_t units;
    QvGePoint2d centre;
    double borderWidth, borderHeight;
  };
  for (const Case& c : {Case{1, u"ISO_A4_(210.00_x_297.00_MM)", 210.0, 297.0, {-20.0, -7.5}, {277.0, 202.5}, 1,
                             {128.5, 97.5}, 314.226, 222.18},
                        Case{0, u"Letter_(8.50_x_11.00_Inches)", 215.9, 279.4, {-0.25, -0.25}, {10.75, 8.25}, 0,
                             {5.25, 4.0}, 11.638, 8.993}}) {
    SCOPED_TRACE(c.measurement);
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, c.measurement);
    const QvDbObjectId model = database->findLayout(u"Model");
    const QvDbObjectId paper = database->findLayout(u"Layout1");
    database->assignLIMMAX(QvGePoint2d(40.0, 30.0));
    database->assignPLIMMAX(QvGePoint2d(17.0, 11.0));
    database->assignPSLTSCALE(false);
    EXPECT_EQ(openLayout(model)->limitsMax(), QvGePoint2d(40.0, 30.0));
    EXPECT_EQ(openLayout(paper)->limitsMax(), QvGePoint2d(17.0, 11.0));
    EXPECT_FALSE(openLayout(paper)->paperSpaceLinetypeScaling());

    database->setCurrentLayout(u"Layout1");
    EXPECT_EQ(database->valueTILEMODE(), 0);
    EXPECT_EQ(database->activeLayoutId(), paper);
    const QvDbLayoutPtr sheet = openLayout(paper);
    EXPECT_EQ(qvText(sheet->canonicalMediaName()), c.media);
    double width = 0, height = 0;
    sheet->plotPaperSize(width, height);
    EXPECT_DOUBLE_EQ(width, c.width);
    EXPECT_DOUBLE_EQ(height, c.height);
    EXPECT_EQ(sheet->plotRotation(), 1);
    EXPECT_EQ(sheet->plotPaperUnits(), c.units);
    EXPECT_EQ(qvText(sheet->plotCfgName()), u"None");
    EXPECT_EQ(database->valuePLIMMIN(), c.limitsMin);
    EXPECT_EQ(database->valuePLIMMAX(), c.limitsMax);
    EXPECT_EQ(sheet->limitsMax(), c.limitsMax) << "the updater copied the new limits back";
    const QvDbObjectId overall = sheet->overallViewportId();
    ASSERT_FALSE(overall.isNull());
    const QvDbViewportPtr viewport(overall.safeOpenObject(kQvDbForRead));
    EXPECT_NEAR(viewport->borderCenter().x, c.centre.x, 1e-9);
    EXPECT_NEAR(viewport->borderCenter().y, c.centre.y, 1e-9);
    EXPECT_EQ(viewport->viewCenter(), c.centre);
    EXPECT_NEAR(viewport->borderWidth(), c.borderWidth, 1e-9);
    EXPECT_NEAR(viewport->borderHeight(), c.borderHeight, 1e-9);
    EXPECT_NEAR(viewport->viewHeight(), c.borderHeight, 1e-9);
    EXPECT_EQ(qvText(viewport->layerName()), u"0");
    EXPECT_EQ(viewport->number(), 1);
    EXPECT_EQ(viewport->viewportStatus(), 1);

    database->setCurrentLayout(u"Model");
    EXPECT_EQ(database->valueTILEMODE(), 1);
    try {
      database->setCurrentLayout(u"Nowhere");
      ADD_FAILURE() << "no such layout";
    } catch (const QvError& error) {
      EXPECT_EQ(error.code(), eQvSetActiveLayoutFailed);
    }
  }
}

// Making a sheet current publishes its viewports' UCS: the overall viewport's becomes the
// paper-space UCS (the group, PELEVATION and the layout's own UCS), the last active viewport's
// the model-space UCS (the group and ELEVATION; an ortho type counts only against the drawing's
// base UCS), and the sheet's other viewports that follow the UCS become plan views of it, the
// overall viewport never. Viewports keeping no UCS of their own publish nothing.
TEST_F(Layouts, MakingASheetCurrentPublishesItsViewportsUcs) {
  const QvGeVector3d unitX(1, 0, 0), unitY(0, 1, 0), unitZ(0, 0, 1);
  for (const bool ucsPerViewport : {true, false}) {
    SCOPED_TRACE(ucsPerViewport ? "UCS per viewport" : "no UCS per viewport");
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
    const QvDbObjectId paper = database->findLayout(u"Layout1");
    database->setCurrentLayout(u"Layout1");
    database->setCurrentLayout(u"Model");
    const QvDbObjectId overall = openLayout(paper)->overallViewportId();
    const auto setUcs = [&](QvDbViewportImpl& impl, QvGePoint3d origin, QvGeVector3d x, QvGeVector3d y) {
      impl.ucsPerViewport = ucsPerViewport;
      impl.ucsOrigin = origin;
      impl.ucsXAxis = x;
      impl.ucsYAxis = y;
      impl.flags |= kQvViewportUcsFollow;
      impl.viewCenter = QvGePoint2d(3, 3);
    };
    {
      const QvDbViewportPtr sheet(overall.safeOpenObject(kQvDbForWrite));
      setUcs(*sheet->viewportImpl(), {1, 2, 0}, unitY, -unitX);
      sheet->viewportImpl()->ucsElevation = 2.5;
      sheet->viewportImpl()->ucsOrthoType = 2;
    }
    QvDbObjectId added[2];
    QvSmartPtr<QvDbBlockTableRecord> block(database->paperSpaceId().safeOpenObject(kQvDbForWrite));
    for (const double x : {5.0, 6.0}) {
      QvDbObjectId& id = added[x == 5.0 ? 0 : 1];
      QvDbViewportPtr viewport = QvDbViewport::newInstance();
      setUcs(*viewport->viewportImpl(), {x, 5, 5}, unitX, unitZ);
      viewport->viewportImpl()->ucsElevation = 7.0;
      viewport->viewportImpl()->ucsOrthoType = 3;
      viewport->viewportImpl()->baseUcs = database->ucsTableId();  // not the drawing's base UCS
      id = block->appendEntity(viewport.get());
    }
    block.release();
    openLayout(paper, kQvDbForWrite)->setActiveViewport(added[0]);

    database->setCurrentLayout(u"Layout1");
    const QvGePoint3d noOrigin;
    EXPECT_EQ(database->valuePUCSORG(), ucsPerViewport ? QvGePoint3d(1, 2, 0) : noOrigin);
    EXPECT_EQ(database->valuePUCSXDIR(), ucsPerViewport ? unitY : unitX);
    EXPECT_EQ(database->valuePUCSORTHOVIEW(), ucsPerViewport ? 2 : 0);
    EXPECT_EQ(database->valuePELEVATION(), ucsPerViewport ? 2.5 : 0.0);
    EXPECT_EQ(openLayout(paper)->layoutImpl()->ucsOrigin, ucsPerViewport ? QvGePoint3d(1, 2, 0) : noOrigin);
    EXPECT_EQ(openLayout(paper)->layoutImpl()->elevation, ucsPerViewport ? 2.5 : 0.0);
    EXPECT_EQ(database->valueUCSORG(), ucsPerViewport ? QvGePoint3d(5, 5, 5) : noOrigin);
    EXPECT_EQ(database->valueUCSYDIR(), ucsPerViewport ? unitZ : unitY);
    EXPECT_EQ(database->valueUCSORTHOVIEW(), 0);
    EXPECT_EQ(database->valueELEVATION(), ucsPerViewport ? 7.0 : 0.0);

    const QvGeVector3d normal = unitX.cross(unitZ);
    EXPECT_EQ(QvDbViewportPtr(overall.safeOpenObject(kQvDbForRead))->viewCenter(), QvGePoint2d(3, 3));
    for (const QvDbObjectId id : added) {
      const QvDbViewportPtr viewport(id.safeOpenObject(kQvDbForRead));
      EXPECT_EQ(viewport->viewCenter(), ucsPerViewport ? QvGePoint2d() : QvGePoint2d(3, 3));
      EXPECT_EQ(viewport->viewDirection(), ucsPerViewport ? normal : unitZ);
      if (ucsPerViewport)
        EXPECT_DOUBLE_EQ(viewport->twistAngle(), unitX.angleAroundReference(normal.somePerpendicular(), normal));
    }

    // On the current sheet, the viewport made active publishes its UCS.
    openLayout(paper, kQvDbForWrite)->setActiveViewport(added[1]);
    EXPECT_EQ(database->valueUCSORG(), ucsPerViewport ? QvGePoint3d(6, 5, 5) : noOrigin);
    openLayout(paper, kQvDbForWrite)->setActiveViewport(overall);
    EXPECT_EQ(database->valuePUCSORG(), ucsPerViewport ? QvGePoint3d(1, 2, 0) : noOrigin);
  }
}

// Erasing: the model layout and the last paper layout are refused; erasing a paper layout
// lowers the tabs after it.
TEST_F(Layouts, ErasingKeepsTabsWithoutGaps) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  const QvDbObjectId extra = database->createLayout(u"Extra");
  database->eraseLayout(u"Layout2");
  EXPECT_EQ(layoutsByTab(*database), u"Model:0 Layout1:1 Extra:2");
  EXPECT_TRUE(extra.isErased() == false);
  for (const auto& [name, code] : {std::pair{u"Model", eQvModelLayoutNotDeleted}, std::pair{u"Gone", eQvInvalidKey}}) {
    try {
      database->eraseLayout(name);
      ADD_FAILURE() << "refused";
    } catch (const QvError& error) {
      EXPECT_EQ(error.code(), code);
    }
  }
}

// The "None" device: its media by exact name, their sizes in millimetres, paper units that fit
// the medium, and standard scales by type or value.
TEST_F(Layouts, ValidatorKnowsTheNoneDeviceAndItsMedia) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  QvDbPlotSettingsValidatorImpl& validator = qvPlotSettingsValidator();
  const QvDbLayoutPtr ps = openLayout(database->findLayout(u"Layout1"), kQvDbForWrite);
  EXPECT_EQ(validator.selectPlotDevice(ps.get(), u"none", QvString()), eQvOk);
  EXPECT_EQ(qvText(ps->plotSettingsImpl()->plotCfgName), u"none_device");
  EXPECT_EQ(qvText(ps->canonicalMediaName()), u"Letter_(8.50_x_11.00_Inches)");
  double left, bottom, right, top, width, height;
  ps->plotPaperMargins(left, bottom, right, top);
  ps->plotPaperSize(width, height);
  EXPECT_DOUBLE_EQ(width, 215.9);
  EXPECT_DOUBLE_EQ(height, 279.4);
  EXPECT_DOUBLE_EQ(left, 6.35);
  EXPECT_DOUBLE_EQ(top, 6.35);
  EXPECT_EQ(ps->plotPaperUnits(), 0);
  EXPECT_EQ(validator.selectPlotDevice(ps.get(), u"Some plotter.pc3", QvString()), eQvInvalidInput);
  EXPECT_EQ(qvText(ps->plotSettingsImpl()->plotCfgName), u"none_device") << "a refused device changes nothing";

  struct Media {
    const char16_t* name;
    QvResultCode code;
    std::int16_t units;
  };
  for (const Media& m : {Media{u"ISO_A4_(210.00_x_297.00_MM)", eQvOk, 0}, Media{u"iso_a4_(210.00_x_297.00_mm)", eQvInvalidInput, 0},
                         Media{u"VGA_(480.00_x_640.00_Pixels)", eQvOk, 2}, Media{u"ISO_A3_(297.00_x_420.00_MM)", eQvOk, 0}}) {
    SCOPED_TRACE(qvPathToUtf8(QvString(m.name)));
    EXPECT_EQ(validator.selectMedia(ps.get(), m.name), m.code);
    EXPECT_EQ(ps->plotPaperUnits(), m.units);
  }
  EXPECT_EQ(validator.assignPaperUnits(ps.get(), 2), eQvInvalidInput) << "no pixels for an ISO sheet";
  EXPECT_EQ(validator.assignPaperUnits(ps.get(), 1), eQvOk);
  EXPECT_EQ(qvText(validator.mediaDisplayName(ps.get(), u"iso_a4_(210.00_x_297.00_mm)")), u"ISO A4 (210.00 x 297.00 MM)");
  std::vector<QvString> names;
  EXPECT_EQ(validator.mediaNames(ps.get(), names), eQvOk);
  EXPECT_EQ(names.size(), 46u);

  struct Scale {
    double value;
    QvResultCode code;
    std::int16_t type;
  };
  for (const Scale& s : {Scale{1.0, eQvOk, 16}, Scale{0.02, eQvOk, 25}, Scale{0.5, eQvOk, 17}, Scale{0.3, eQvInvalidInput, 17}}) {
    SCOPED_TRACE(s.value);
    EXPECT_EQ(validator.assignStandardScaleValue(ps.get(), s.value), s.code);
    EXPECT_EQ(ps->stdScaleType(), s.type);
  }
  double numerator, denominator;
  ps->customPrintScale(numerator, denominator);
  EXPECT_EQ(numerator, 1.0);
  EXPECT_EQ(denominator, 0.5) << "type 17 keeps its scale value as denominator";
  EXPECT_EQ(validator.assignStandardScaleType(ps.get(), 33), eQvInvalidInput);
}

// The ePlot device: its own media, its name entered as the page setup's plot configuration
// file; the nearest medium by size; a page setup's own paper listed as the "None" device's
// last medium; windows, views and style sheets; the reset to no device.
TEST_F(Layouts, ValidatorKnowsTheEPlotDeviceAndFindsTheNearestMedium) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  QvDbPlotSettingsValidatorImpl& validator = qvPlotSettingsValidator();
  const QvDbLayoutPtr ps = openLayout(database->findLayout(u"Layout1"), kQvDbForWrite);
  std::vector<QvString> devices;
  EXPECT_EQ(validator.deviceNames(devices), eQvOk);
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(qvText(devices[1]), u"DWF6 ePlot.pc3");

  EXPECT_EQ(validator.selectPlotDevice(ps.get(), u"dwf6 eplot.pc3", QvString()), eQvOk);
  EXPECT_EQ(qvText(ps->plotCfgName()), u"dwf6 eplot.pc3");
  EXPECT_EQ(qvText(ps->canonicalMediaName()), u"ISO_full_bleed_B5_(250.00_x_176.00_MM)");
  double width, height, left, bottom, right, top;
  ps->plotPaperSize(width, height);
  ps->plotPaperMargins(left, bottom, right, top);
  EXPECT_DOUBLE_EQ(width, 250.0);
  EXPECT_DOUBLE_EQ(height, 176.0);
  EXPECT_DOUBLE_EQ(left, 0.79375);
  QvFileDependencyInfoPtr entry;
  EXPECT_EQ(database->fileDependencyManager()->findEntry(u"Acad:PlotConfig", u"dwf6 eplot.pc3", entry, true), eQvOk);
  std::vector<QvString> names;
  EXPECT_EQ(validator.mediaNames(ps.get(), names), eQvOk);
  EXPECT_EQ(names.size(), 94u);
  EXPECT_EQ(validator.selectMedia(ps.get(), u"Letter_(8.50_x_11.00_Inches)"), eQvInvalidInput) << "not this device's";

  struct Nearest {
    double width, height;
    std::int16_t units;
    bool printable;
    const char16_t* media;
  };
  for (const Nearest& n : {Nearest{8.5, 11.0, 0, false, u"ANSI_full_bleed_A_(8.50_x_11.00_Inches)"},
                           Nearest{210.0, 297.0, 1, false, u"ISO_full_bleed_A4_(210.00_x_297.00_MM)"},
                           Nearest{420.0 - 17.7937 - 17.7938, 297.0 - 5.79375 - 5.79375, 1, true,
                                   u"ISO_A3_(420.00_x_297.00_MM)"}}) {
    SCOPED_TRACE(qvPathToUtf8(QvString(n.media)));
    EXPECT_EQ(validator.selectNearestMedia(ps.get(), n.width, n.height, n.units, n.printable), eQvOk);
    EXPECT_EQ(qvText(ps->canonicalMediaName()), n.media);
  }
  EXPECT_EQ(validator.selectNearestMedia(ps.get(), 480, 640, 2, false), eQvInvalidInput) << "no pixel media here";
  EXPECT_EQ(validator.selectNearestMedia(ps.get(), 8.5, 11.0, 3, false), eQvInvalidInput);

  EXPECT_EQ(validator.selectPlotDevice(ps.get(), u"None", QvString()), eQvOk);
  EXPECT_EQ(validator.selectNearestMedia(ps.get(), 8.5, 11.0, 0, false), eQvOk);
  EXPECT_EQ(qvText(ps->canonicalMediaName()), u"Letter_(8.50_x_11.00_Inches)") << "the first of equal sheets";
  EXPECT_EQ(validator.selectNearestMedia(ps.get(), 500, 700, 2, false), eQvOk);
  EXPECT_EQ(qvText(ps->canonicalMediaName()), u"VGA_(480.00_x_640.00_Pixels)");
  EXPECT_EQ(validator.selectMedia(ps.get(), u"Letter_(8.50_x_11.00_Inches)"), eQvOk);
  EXPECT_EQ(ps->plotPaperUnits(), 0);
  EXPECT_EQ(validator.selectMedia(ps.get(), u"none_user_media"), eQvOk);
  names.clear();
  EXPECT_EQ(validator.mediaNames(ps.get(), names), eQvOk);
  ASSERT_EQ(names.size(), 47u);
  EXPECT_EQ(qvText(validator.mediaDisplayNameAt(ps.get(), 46)), u"Previous paper size (8.50 x 11.00 Inches)");
  EXPECT_EQ(qvText(validator.mediaDisplayNameAt(ps.get(), 47)), u"");
  ps->plotPaperSize(width, height);
  EXPECT_DOUBLE_EQ(width, 215.9) << "the page setup keeps its own paper";

  // A window is stored as corners and not recomputed; a view is found by name.
  EXPECT_EQ(validator.assignWindow(ps.get(), 10, 5, 0, 0), eQvOk);
  double xmin, ymin, xmax, ymax;
  ps->plotWindowArea(xmin, ymin, xmax, ymax);
  EXPECT_EQ(QvGePoint2d(xmin, ymin), QvGePoint2d(0, 0));
  EXPECT_EQ(QvGePoint2d(xmax, ymax), QvGePoint2d(10, 5));
  EXPECT_EQ(validator.assignViewName(ps.get(), u"No such view"), eQvOk);
  EXPECT_TRUE(ps->plotSettingsImpl()->plotViewId.isNull());
  QvDbPlotSettingsPtr loose = QvDbPlotSettings::newInstance();
  EXPECT_EQ(qvCodeThrownBy([&] { validator.assignViewName(loose.get(), u"Front"); }), eQvNoDatabase);

  EXPECT_EQ(validator.selectStyleSheet(ps.get(), u"monochrome.ctb"), eQvInvalidInput) << "no style sheets listed";
  EXPECT_EQ(validator.selectStyleSheet(ps.get(), QvString()), eQvOk);
  EXPECT_EQ(qvText(ps->currentStyleSheet()), u"");

  const std::uint16_t flags = ps->plotSettingsImpl()->plotLayoutFlags;
  EXPECT_EQ(validator.resetToNoDevice(ps.get()), eQvOk);
  EXPECT_EQ(ps->plotSettingsImpl()->plotLayoutFlags, flags);
  EXPECT_EQ(qvText(ps->plotSettingsImpl()->plotCfgName), u"none_device");
  EXPECT_EQ(qvText(ps->canonicalMediaName()), u"");
  EXPECT_EQ(validator.selectMedia(nullptr, u"Letter_(8.50_x_11.00_Inches)"), eQvInvalidInput);
}

// A protocol extension on the validator's class adds devices with their media and style
// sheets; one of another class is refused with 63.
TEST_F(Layouts, AValidatorExtensionAddsDevicesMediaAndStyleSheets) {
  struct Extension : QvDbPlotSettingsValidatorPE {
    void appendDeviceNames(std::vector<QvString>& names) override { names.push_back(QvString(u"Plotter.pc3")); }
    QvResultCode fillMediaList(const QvString& device, std::vector<QvPlotMediaRecord>& media) override {
      if (device != QvString(u"Plotter.pc3")) return eQvInvalidInput;
      media.push_back({QvString(u"Roll"), QvString(u"Roll paper"), 36, 48, 0.5, 0.5, 0.5, 0.5, 0});
      return eQvOk;
    }
    void appendStyleSheetNames(std::vector<QvString>& names) override { names.push_back(QvString(u"mono.ctb")); }
  };
  QvRxClass* cls = qvPlotSettingsValidatorClass();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(qvCodeThrownBy([] { qvRegisterPlotSettingsValidatorClass(); }), eQvExtendedError);
  QvStaticRxObject<Extension> extension;
  cls->attachProtocolExtension(QvDbPlotSettingsValidatorPE::staticClass(), &extension);
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  const QvDbLayoutPtr ps = openLayout(database->findLayout(u"Layout1"), kQvDbForWrite);
  QvStaticRxObject<QvDbPlotSettingsValidatorImpl> validator;
  validator.rebuildLists(ps.get());
  std::vector<QvString> names;
  validator.deviceNames(names);
  validator.styleSheetNames(names);
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(qvText(names[2]), u"Plotter.pc3");
  EXPECT_EQ(qvText(names[3]), u"mono.ctb");
  EXPECT_EQ(validator.selectPlotDevice(ps.get(), u"plotter.PC3", QvString()), eQvOk);
  EXPECT_EQ(qvText(ps->canonicalMediaName()), u"Roll");
  double width, height;
  ps->plotPaperSize(width, height);
  EXPECT_DOUBLE_EQ(width, 36 * 25.4);
  EXPECT_EQ(validator.selectStyleSheet(ps.get(), u"MONO.ctb"), eQvOk);
  EXPECT_EQ(qvText(ps->currentStyleSheet()), u"MONO.ctb");
  cls->detachProtocolExtension(QvDbPlotSettingsValidatorPE::staticClass());

  QvStaticRxObject<QvDbPlotSettingsValidatorImpl> other;
  cls->attachProtocolExtension(QvDbPlotSettingsValidatorPE::staticClass(), &other);
  EXPECT_EQ(qvCodeThrownBy([&] { validator.rebuildLists(nullptr); }), eQvNotThatKindOfClass);
  cls->detachProtocolExtension(QvDbPlotSettingsValidatorPE::staticClass());
}

// Fit to paper and centring: the larger of the two ratios of plotted size to printable size
// is the denominator (times 25.4 for inch paper), the centred origin puts the scaled area in
// the middle of the printable area.
TEST(PlotArea, FitToPaperAndCentredOrigin) {
  struct Case {
    const char* what;
    double paperWidth, paperHeight, margin;
    std::int16_t units, rotation;
    double denominator;
    QvGePoint2d origin;
  };
  const QvPlotArea window{0.0, 0.0, 1000.0, 500.0};
  for (const Case& c : {Case{"200 by 100 mm", 200, 100, 0, 1, 0, 5.0, {0, 0}},
                        Case{"300 by 100 mm", 300, 100, 0, 1, 0, 5.0, {50, 0}},
                        Case{"inches", 200, 100, 0, 0, 0, 127.0, {0, 0}},
                        Case{"no printable width", 200, 100, 100, 1, 0, 1.0, {-500, -200}},
                        Case{"no paper", 0, 0, 0, 1, 0, 1.0, {-500, -250}},
                        Case{"turned a quarter", 100, 300, 0, 1, 1, 5.0, {0, 50}}}) {
    SCOPED_TRACE(c.what);
    QvPlotSettingsValues values;
    values.paperWidth = c.paperWidth;
    values.paperHeight = c.paperHeight;
    values.marginLeft = values.marginRight = c.margin;
    values.plotPaperUnits = c.units;
    values.plotRotation = c.rotation;
    values.stdScaleType = 0;
    values.plotLayoutFlags = QvDbPlotSettingsImpl::kUseStandardScale | QvDbPlotSettingsImpl::kPlotCentered;
    qvRecomputePlotArea(values, window);
    EXPECT_DOUBLE_EQ(values.customScaleDenominator, c.denominator);
    EXPECT_DOUBLE_EQ(values.stdScale, 1.0 / c.denominator);
    EXPECT_NEAR(values.plotOrigin.x, c.origin.x, 1e-9);
    EXPECT_NEAR(values.plotOrigin.y, c.origin.y, 1e-9);
  }
}

// A DXF layout record read back holds what was written; a group the page setup's part or the
// layout's part does not know is passed over alone, the group after it still read.
TEST_F(Layouts, DxfRecordsReadBackPassingOverUnknownGroups) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  const QvDbObjectId ucs = database->ucsTableId();
  QvDbLayoutPtr written = openLayout(database->findLayout(u"Layout1"), kQvDbForWrite);
  written->layoutImpl()->namedUcsId = ucs;
  written->layoutImpl()->baseUcsId = ucs;
  written->layoutImpl()->tabOrder = 7;
  written->layoutImpl()->ucsOrthoType = 3;
  written->layoutImpl()->plotCfgName = QvString(u"Sketch.pc3");
  written->layoutImpl()->shadePlotMode = 2;
  MarkerDxfFiler filer;
  filer.kind = kQvCopyFiler;
  ASSERT_EQ(written->writeDxfFields(&filer), eQvOk);
  std::vector<RecordedItem>& items = filer.items;
  // Each unknown group goes before the first group of code: 2 (the configuration) in the page
  // setup's part, 345 (the named UCS) in the layout's.
  for (const auto& [before, unknownCode] : {std::pair{2, 71}, std::pair{345, 73}}) {
    const auto at = std::find_if(items.begin(), items.end(), [&](const RecordedItem& item) { return item.code == before; });
    ASSERT_NE(at, items.end()) << before;
    RecordedItem unknown;
    unknown.code = unknownCode;
    unknown.integer = 1;
    items.insert(at, unknown);
  }
  QvDbLayoutPtr read = QvDbLayoutPtr::cast(QvRxObjectPtr::adopt(QvDbLayout::staticClass()->createInstance()).get());
  ASSERT_EQ(read->readDxfFields(&filer), eQvOk);
  const QvDbLayoutImpl& r = *read->layoutImpl();
  EXPECT_EQ(qvText(r.layoutName), u"Layout1");
  EXPECT_EQ(qvText(r.plotCfgName), u"Sketch.pc3") << "the group after the page setup's unknown one";
  EXPECT_EQ(r.shadePlotMode, 2);
  EXPECT_EQ(r.tabOrder, 7);
  EXPECT_EQ(r.ucsOrthoType, 3);
  EXPECT_EQ(r.namedUcsId, ucs) << "the group after the layout's unknown one";
  EXPECT_EQ(r.baseUcsId, ucs);
  EXPECT_EQ(filer.itemsLeft(), 0u);
}

// The model layout's record names its last active viewport, the viewport table's active
// record, as the drawing's own files do.
TEST_F(Layouts, TheModelLayoutsDxfRecordNamesTheActiveViewportRecord) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  const QvSmartPtr<QvDbViewportTable> table(database->viewportTableId().safeOpenObject(kQvDbForRead));
  ASSERT_FALSE(table->activeRecordId().isNull());
  MarkerDxfFiler filer;
  ASSERT_EQ(openLayout(database->findLayout(u"Model"))->writeDxfFields(&filer), eQvOk);
  const auto at = std::find_if(filer.items.begin(), filer.items.end(), [](const RecordedItem& item) { return item.code == 331; });
  ASSERT_NE(at, filer.items.end());
  EXPECT_EQ(QvDbObjectId(reinterpret_cast<QvDbStub*>(std::uintptr_t(at->integer))), table->activeRecordId());
}

}  // namespace
