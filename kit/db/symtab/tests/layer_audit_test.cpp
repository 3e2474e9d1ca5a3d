// The layer record's audit: a colour a layer cannot have, a linetype that does not open, a
// plot style or material that is no entry of its dictionary; reported always, mended only
// when fixing.
#include <functional>
#include <string>

#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/symtab/tests/layer_test_support.h"
#include "kit/db/symtab/tests/symtab_audit_log.h"

namespace {

// Makes color hold word as a 2004 file gives it, unchecked (assigning would normalise it).
void layrestReadRawColor(QvCmColor& color, std::uint32_t word) {
  CopyFiler filer;
  filer.writeInt16(0);
  filer.writeInt32(std::int32_t(word));
  filer.writeUInt8(0);
  filer.seek(0, kQvSeekFromStart);
  color.readDwgR18(&filer);
}

using LayerAudit = LayerStylesTest;


TEST_F(LayerAudit, EachFindingIsReportedAndMendedOnlyWhenFixing) {
  struct Case {
    const char* what;
    std::function<void(QvDbLayerTableRecordImpl&)> damage;
    std::string report;  // the start of the line after the object's name; empty for none
    std::function<bool(QvDbLayerTableRecordImpl&)> mended;
  };
  QvDbLayerTableRecordImpl* walls = nullptr;
  // An id row's line shows the id read, also when the fix replaces it.
  const auto idRead = [](const char* member, QvDbObjectId id) {
    return std::string(member) + " " + symtabNarrow(qvAuditIdText(id)) + " -> ";
  };
  const Case cases[] = {
      {"sound", [](auto&) {}, "", [](auto&) { return true; }},
      {"true colour", [](auto& l) { l.color.setRGB(1, 2, 3); }, "",
       [](auto& l) { return l.color.isByColor(); }},
      {"foreground", [](auto& l) { l.color = QvCmColor(kQvColorForeground); }, "",
       [](auto& l) { return l.color.isForeground(); }},
      {"index 0", [](auto& l) { layrestReadRawColor(l.color, 0xC3000000u); },
       "Color index 0 -> Set to 7", [](auto& l) { return l.color.colorIndex() == 7; }},
      {"index 300", [](auto& l) { layrestReadRawColor(l.color, 0xC300012Cu); },
       "Color index 300 -> Set to 7", [](auto& l) { return l.color.colorIndex() == 7; }},
      {"by layer", [](auto& l) { l.color = QvCmColor(); }, "Color method 192 -> Set to ByACI",
       [](auto& l) { return l.color.colorIndex() == 7 && l.color.isByIndex(); }},
      {"erased linetype", [&](auto&) { erase(dashedId_); },
       idRead("LinetypeId", dashedId_), [&](auto& l) { return l.linetypeId() == continuousId_; }},
      {"foreign plot style", [&](auto& l) { l.plotStyleNameId = brickId_; },
       idRead("PlotStyleNameId", brickId_),
       [](auto& l) { return l.plotStyleNameId.isNull(); }},
      {"foreign material", [&](auto& l) { l.storeMaterialId(normalId_); },
       idRead("MaterialId", normalId_),
       [&](auto& l) { return l.storedMaterialId() == globalId_; }},
  };
  for (const Case& c : cases) {
    for (bool fix : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (fix ? " fixing" : ""));
      erase(dashedId_, false);
      QvDbLayerTableRecordPtr layer = soundWalls();
      walls = layer->layerImpl();
      c.damage(*walls);
      SymtabAuditLog log(fix);
      walls->audit(layer.get(), &log);
      ASSERT_EQ(log.lines.size(), c.report.empty() ? 0u : 1u) << (log.lines.empty() ? "" : log.lines[0]);
      if (!c.report.empty()) {
        const std::string line = log.lines[0].substr(log.lines[0].find(": ") + 2);
        EXPECT_EQ(line.rfind(c.report, 0), 0u) << line;
        EXPECT_EQ(log.errorsFoundCount(), 1);
        EXPECT_EQ(log.errorsFixedCount(), fix ? 1 : 0);
        if (fix) EXPECT_TRUE(c.mended(*walls));
        SymtabAuditLog again(true);
        walls->audit(layer.get(), &again);
        EXPECT_EQ(again.lines.size(), fix ? 0u : 1u) << "mended once, or still there";
      }
    }
  }
}

TEST_F(LayerAudit, ABadMaterialBecomesTheGlobalOneOrNullWithoutIt) {
  QvDbLayerTableRecordPtr layer = soundWalls();
  erase(brickId_);
  SymtabAuditLog log(true);
  layer->layerImpl()->audit(layer.get(), &log);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("-> Set to Global"), std::string::npos) << log.lines[0];
  EXPECT_EQ(layer->layerImpl()->storedMaterialId(), globalId_);

  // A drawing without a material dictionary: no global material either.
  database_->databaseImpl()->materialDictionaryIdCache = QvDbObjectId();
  database_->databaseImpl()->globalMaterialCache = QvDbObjectId();
  layer->setMaterialId(brickId_);
  SymtabAuditLog none(true);
  layer->layerImpl()->audit(layer.get(), &none);
  ASSERT_EQ(none.lines.size(), 1u);
  EXPECT_NE(none.lines[0].find("-> Set to Null"), std::string::npos) << none.lines[0];
  EXPECT_TRUE(layer->layerImpl()->storedMaterialId().isNull());
}

}  // namespace
