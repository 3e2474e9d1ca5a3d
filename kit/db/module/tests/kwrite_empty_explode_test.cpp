// An entity of a kind a file of an older version lacks is replaced by what it explodes into;
// one whose explode gives nothing (an arc-aligned text without characters) is left out of the
// file and told with its record name and handle, in every version where its explode stands in
// for it, not only in R12.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/text/arc_aligned_text.h"
#include "tests/support/text_dxf_groups.h"

namespace {

class KwriteEmptyExplodeTest : public KwriteTest {
 protected:
  // A new drawing whose model space holds a new entity of class Entity; its handle.
  template <class Entity>
  static std::u16string withNew(QvDbDatabase& database) {
    QvSmartPtr<Entity> entity = Entity::newInstance();
    entity->applyDatabaseDefaults(&database);
    QvDbBlockTableRecordPtr model(database.modelSpaceId().safeOpenObject(kQvDbForWrite));
    model->appendEntity(entity.get());
    return qvText(qvHandleHexText(entity->objectId().handle()));
  }

  QvStaticRxObject<RecordingServices> services_;
};

// Whether a text DXF file holds a record of handle.
bool holdsHandle(const std::vector<std::uint8_t>& bytes, const std::u16string& handle) {
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  const std::string wanted(handle.begin(), handle.end());
  for (const auto& [code, value] : textDxfGroups(in))
    if (code == "5" && value == wanted) return true;
  return false;
}

TEST_F(KwriteEmptyExplodeTest, AnEntityThatExplodesIntoNothingIsToldInEachVersion) {
  const struct {
    const char16_t* record;
    std::u16string (*make)(QvDbDatabase&);
    int version;
  } cases[] = {
      {u"ARCALIGNEDTEXT", withNew<QvDbArcAlignedText>, kQvDwgVersionR13},
      {u"ARCALIGNEDTEXT", withNew<QvDbArcAlignedText>, kQvDwgVersionR14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.record, c.record + std::char_traits<char16_t>::length(c.record)) + " " +
                 std::to_string(c.version));
    services_.warnings.clear();
    QvDbDatabasePtr database = kwriteNewDrawing(&services_);
    const std::u16string handle = c.make(*database);
    EXPECT_FALSE(holdsHandle(kwriteDxfBytes(*database, c.version), handle));
    const std::u16string told =
        std::u16string(c.record) + u" " + handle + u" left out: a file of this version has no record of its class";
    EXPECT_EQ(std::count(services_.warnings.begin(), services_.warnings.end(), told), 1);
  }
}

}  // namespace
