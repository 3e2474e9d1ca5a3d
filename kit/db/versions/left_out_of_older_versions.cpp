/*
 * Counts what a drawing holds that an older format has no place for, and turns the counts into
 * message lines. Separate walks over the id table, the named-object dictionary, the blocks and the
 * layers add to one shared set of counters; a line builder then words each count that is not zero.
 * The two entry points differ in the walks they run and the lines they ask for. Both give an empty
 * list without host services, which the messages are made through.
 */
#include "kit/db/versions/left_out_of_older_versions.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/entities/entity.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_iterator.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/versions/dictionary_variables.h"
#include "kit/db/versions/version_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/rx_class.h"

namespace {

// The objects of these kinds (their DXF record names) an R12 file holds none of.
constexpr std::array<const char16_t*, 3> kObjectKinds = {u"XRECORD", u"DICTIONARYVAR", u"GROUP"};

// Everything starts at zero and the walks only add, so they can run in any order. The objects
// array runs parallel to kObjectKinds: objects[2] counts the GROUP objects.
struct Counts {
  std::array<std::int32_t, kObjectKinds.size()> objects{};
  std::int32_t dictionaries = 0;
  std::int32_t lineWeights = 0, linetypeScales = 0, trueColors = 0;
  std::int32_t layerLineWeights = 0, layerTrueColors = 0;
};

void countObjects(QvDbDatabase& database, Counts& counts) {
  // Going through the id table finds an object whatever owns it, so an xrecord deep in an
  // extension dictionary counts like one directly under the named objects.
  for (QvStubBTreeIterator it(database.databaseImpl()->idTable()); !it.isDone(); it.advance()) {
    if (it.currentStub()->hasFlags(kQvStubErased | kQvStubErasedForGood)) continue;
    const QvDbObjectPtr object = QvDbObjectId(it.currentStub()).openObject(kQvDbForRead);
    // The database is itself a QvDbObject and is not counted as one of its own contents.
    if (!object || object.get() == static_cast<QvDbObject*>(&database)) continue;
    const QvString kind = object->runtimeClass()->dxfRecordName();
    for (std::size_t i = 0; i < kObjectKinds.size(); ++i)
      if (kind == kObjectKinds[i]) ++counts.objects[i];
  }
}

// The drawing's own dictionaries: the entries of the named-object dictionary that are
// dictionaries and not one of the standard "ACAD_" ones or the variable dictionary.
void countDictionaries(QvDbDatabase& database, Counts& counts) {
  const auto named = QvDbDictionaryPtr::cast(database.namedObjectsDictionaryId().openObject(kQvDbForRead).get());
  if (!named) return;
  for (QvDbDictionaryIteratorPtr it = named->createIterator(kQvDictionaryItemOrder); !it->done(); it->next()) {
    const QvString name = it->name();
    // By this test ACAD_GROUP is passed over, while a dictionary an application adds under its own
    // name is counted.
    if (name.startsWith(u"ACAD_") || name == kQvVariableDictionaryName) continue;
    // The cast gives null for an entry of another class, such as an xrecord. Dictionaries nested
    // inside a counted one are not looked for.
    if (QvDbDictionaryPtr::cast(it->objectId().openObject(kQvDbForRead).get())) ++counts.dictionaries;
  }
}

// The three tests are independent: an entity with its own lineweight, a scale of 1 and a true
// colour adds to two counters.
void countEntity(const QvDbEntity& entity, Counts& counts) {
  if (entity.lineWeight() != QvDbEntityImpl::kLineWeightByLayer) ++counts.lineWeights;
  // The tolerance absorbs rounding: a scale off by 1e-11 still counts as 1, while 1.5 is counted.
  if (std::fabs(entity.linetypeScale() - 1.0) > 1e-10) ++counts.linetypeScales;
  if (entity.color().isByColor()) ++counts.trueColors;
}

// The entities each block keeps itself (a complex entity's parts go with it).
void countEntities(QvDbDatabase& database, Counts& counts) {
  // Model space and paper space are block records too, so this one walk covers them. An entity in
  // a block definition counts once, however many references show the block.
  const auto blocks = QvDbSymbolTablePtr::cast(database.blockTableId().openObject(kQvDbForRead).get());
  if (!blocks) return;
  for (QvDbSymbolTableIteratorPtr it = blocks->createIterator(); !it->done(); it->step()) {
    const auto block = QvDbBlockTableRecordPtr::cast(it->getRecordId().openObject(kQvDbForRead).get());
    if (!block) continue;
    for (QvDbObjectIteratorPtr entities = block->newEntityIterator(); !entities->done(); entities->step())
      if (const auto entity = QvDbEntityPtr::cast(entities->entity(kQvDbForRead).get())) countEntity(*entity, counts);
  }
}

void countLayers(QvDbDatabase& database, Counts& counts) {
  const auto layers = QvDbSymbolTablePtr::cast(database.layerTableId().openObject(kQvDbForRead).get());
  if (!layers) return;
  for (QvDbSymbolTableIteratorPtr it = layers->createIterator(); !it->done(); it->step()) {
    const auto layer = QvDbLayerTableRecordPtr::cast(it->getRecordId().openObject(kQvDbForRead).get());
    if (!layer) continue;
    // A layer is measured against the default lineweight, where an entity is measured against
    // ByLayer, since a layer has no layer to take its weight from.
    if (layer->lineWeight() != QvDbLayerTableRecordImpl::kDefaultLineWeight) ++counts.layerLineWeights;
    if (layer->color().isByColor()) ++counts.layerTrueColors;
  }
}

// The lines told, through the host services.
class Lines {
 public:
  // The pointer is kept, not owned; both entry points have returned on null before they build one
  // of these.
  explicit Lines(QvDbHostAppServices* services) : services_(services) {}

  // Zero gives no line, one gives the singular text without a number, more gives the plural text
  // with the count: 3 and GROUP pass both to the message.
  void objects(std::int32_t count, const QvString& kind) {
    if (count == 1) lines_.push_back(qvAuditMessage(services_, eQvR12ObjectLeftOutText, kind));
    if (count > 1) lines_.push_back(qvAuditMessage(services_, eQvR12ObjectsLeftOutText, count, kind));
  }
  void entities(std::int32_t count, const char16_t* property) {
    if (count == 1) lines_.push_back(qvAuditMessage(services_, eQvEntityPropertyLeftOutText, QvString(property)));
    if (count > 1)
      lines_.push_back(qvAuditMessage(services_, eQvEntityPropertiesLeftOutText, count, QvString(property)));
  }
  void layers(std::int32_t count, const char16_t* property) {
    const QvString table(u"LAYER");
    if (count == 1)
      lines_.push_back(qvAuditMessage(services_, eQvTableRecordPropertyLeftOutText, table, QvString(property)));
    if (count > 1)
      lines_.push_back(
          qvAuditMessage(services_, eQvTableRecordsPropertyLeftOutText, count, table, QvString(property)));
  }
  // Moves the lines out, so it is the last call on the object.
  std::vector<QvString> take() { return std::move(lines_); }

 private:
  QvDbHostAppServices* services_;
  std::vector<QvString> lines_;
};

}  // namespace

std::vector<QvString> qvWhatR12LeavesOut(QvDbDatabase& database) {
  QvDbHostAppServices* services = database.appServices();
  if (services == nullptr) return {};
  Counts counts;
  countObjects(database, counts);
  countDictionaries(database, counts);
  countEntities(database, counts);
  countLayers(database, counts);
  Lines lines(services);
  for (std::size_t i = 0; i < kObjectKinds.size(); ++i) lines.objects(counts.objects[i], kObjectKinds[i]);
  // Dictionaries have a counter of their own because their record name alone would take in the
  // standard ones too.
  lines.objects(counts.dictionaries, u"DICTIONARY");
  lines.entities(counts.lineWeights, u"lineweight");
  lines.entities(counts.linetypeScales, u"linetype scale");
  lines.entities(counts.trueColors, u"true colour");
  lines.layers(counts.layerLineWeights, u"lineweight");
  lines.layers(counts.layerTrueColors, u"true colour");
  return lines.take();
}

// The flag adds only the entity lineweight line. The walks are the same either way, and object
// kinds and linetype scales are not told here.
std::vector<QvString> qvTrueColoursLeftOut(QvDbDatabase& database, bool lineWeights) {
  QvDbHostAppServices* services = database.appServices();
  if (services == nullptr) return {};
  Counts counts;
  countEntities(database, counts);
  countLayers(database, counts);
  Lines lines(services);
  if (lineWeights) lines.entities(counts.lineWeights, u"lineweight");
  lines.entities(counts.trueColors, u"true colour");
  lines.layers(counts.layerTrueColors, u"true colour");
  return lines.take();
}
