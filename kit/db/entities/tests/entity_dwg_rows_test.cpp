// The walk of the entity's common rows for file records (qvWriteEntityDwgRows and
// qvReadEntityDwgRows), ordered at compile time: the same items in the same order as the row
// list's own walk, for every version and for entities whose values take every branch of the
// rows' hand code.
#include <cstdint>
#include <functional>
#include <vector>

#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/rx/color_word.h"

namespace {

using Impl = QvDbEntityImpl;

// The bytes a filer holds, read from its start.
std::vector<std::uint8_t> bytesOf(QvDbDwgFiler& filer) {
  std::vector<std::uint8_t> bytes(filer.tell());
  filer.seek(0, 0);
  if (!bytes.empty()) filer.readBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

// The rows of impl written in version by the row list's walk or by the compiled one.
std::vector<std::uint8_t> writtenRows(Impl& impl, int version, bool compiled) {
  KindedCopyFiler filer(kQvFileFiler, version);
  if (compiled)
    qvWriteEntityDwgRows(impl, &filer);
  else
    qvEntityFields().writeDwg(impl, &filer);
  return bytesOf(filer);
}

class EntityDwgRowsTest : public EntityTest {
 protected:
  // The rows of source's record read into a new line by either walk, then written back by
  // the row list's walk.
  std::vector<std::uint8_t> readBack(QvDbLine& source, int version, bool compiled) {
    KindedCopyFiler filer(kQvFileFiler, version);
    qvEntityFields().writeDwg(*source.entityImpl(), &filer);
    filer.seek(0, 0);
    QvSmartPtr<QvDbLine> copy = make<QvDbLine>();
    QvFieldContext<Impl> context{*copy->entityImpl(), copy.get(), false};
    if (compiled)
      qvReadEntityDwgRows(context, &filer);
    else
      qvEntityFields().readDwg(context, &filer);
    EXPECT_EQ(filer.tell(), bytesOf(filer).size()) << "every item read";
    return writtenRows(*copy->entityImpl(), version, false);
  }
};

TEST_F(EntityDwgRowsTest, TheCompiledWalkFilesWhatTheRowListFiles) {
  QvDbDatabase& db = *database_;
  const struct {
    const char* what;
    std::function<void(Impl&)> set;
  } cases[] = {
      {"defaults", [](Impl&) {}},
      {"by block linetype, invisible, a scale and a lineweight",
       [&](Impl& impl) {
         impl.storeLinetypeId(db.byBlockLinetypeId(), false);
         impl.propertyFlags |= Impl::kInvisible;
         impl.linetypeScale = 2.5;
         impl.lineWeight = 35;
       }},
      {"continuous linetype, a colour word and transparency",
       [&](Impl& impl) {
         impl.storeLinetypeId(db.continuousLinetypeId(), false);
         impl.colorWord = (std::uint32_t(kQvColorByColor) << 24) | 0x0A141E;
         impl.transparency = 0x02000080;
       }},
      {"a colour object, a material, shadow bits, a plot style by id and visual styles",
       [&](Impl& impl) {
         impl.colorObjectId = db.layerZeroId();
         impl.propertyFlags = std::uint8_t(impl.propertyFlags | 0x18 | 0x02);
         impl.storedMaterialId = db.layerZeroId();
         impl.plotStyleKind = 3;
         impl.plotStyleId = db.layerZeroId();
         impl.visualStyleIds = {db.layerZeroId(), QvDbObjectId(), db.continuousLinetypeId()};
       }},
      {"a plot style by block", [](Impl& impl) { impl.plotStyleKind = 1; }},
  };
  const int versions[] = {kQvDwgVersionR13, kR14, kR2000, kR2004, kR2007, kR2010};
  for (const auto& [what, set] : cases) {
    SCOPED_TRACE(what);
    QvSmartPtr<QvDbLine> line = make<QvDbLine>();
    set(*line->entityImpl());
    for (const int version : versions) {
      SCOPED_TRACE(version);
      const std::vector<std::uint8_t> rows = writtenRows(*line->entityImpl(), version, false);
      EXPECT_FALSE(rows.empty());
      EXPECT_EQ(writtenRows(*line->entityImpl(), version, true), rows);
      EXPECT_EQ(readBack(*line, version, true), readBack(*line, version, false));
    }
  }
}

}  // namespace
