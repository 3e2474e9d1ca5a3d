// The entity's properties that live in dictionaries: named colours and their colour objects,
// the material and the plot style by name, and the material mapper kept in extended data.
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/entity_container.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_with_default.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/color_word.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

// One table serves the whole program and is filled through qvColorObjectOps. Its function pointers
// may be null, so each is tested before use: without colorOf every colour object reads as none,
// without make no new entry can be created.
QvDbColorObjectOps colorObjectOps;

constexpr std::uint8_t kPlotStyleById = 3;
// The extended data groups of a material mapper's items: its application name, numbers and points.
constexpr int kNameGroup = kQvXDataAppName;
constexpr int kShortGroup = kQvXDataInt16;
constexpr int kPointGroup = kQvXDataWorldPosition;
constinit const QvProgramText kMapperApp = QV_PROGRAM_TEXT("ACAD_MATERIAL_MAPPER");
constinit const QvProgramText kMapperTilingApp = QV_PROGRAM_TEXT("ACAD_MATERIAL_MAPPER_2");

// An object that is not a dictionary comes back as a null pointer, which the callers turn into
// eQvNotThatKindOfClass.
QvDbDictionaryPtr openDictionary(QvDbObjectId id, QvDbOpenMode mode) {
  return QvDbDictionaryPtr::cast(id.safeOpenObject(mode).get());
}

// The plot style name dictionary: made with its "Normal" default when missing; 63 for an
// object of another class.
QvDbDictionaryWithDefaultPtr plotStyleDictionary(QvDbDatabase& database) {
  const QvDbObjectPtr opened = database.plotStyleNameDictionaryId(true).safeOpenObject(kQvDbForRead);
  QvDbDictionaryWithDefaultPtr dictionary = QvDbDictionaryWithDefaultPtr::cast(opened.get());
  if (!dictionary) qvRaise(eQvNotThatKindOfClass);
  return dictionary;
}

QvResBufPtr item(int code) { return QvResBuf::create(code); }

// The chain cursor: the next buffer, which must carry code (68 otherwise, as for a chain that
// ends).
QvResBufPtr take(QvResBufPtr& cursor, int code) {
  // The code is checked before the cursor moves, so a mismatch raises with the cursor still on the
  // offending buffer. The local pointer holds the buffer while the cursor goes on to the next one.
  if (!cursor || cursor->typeCode() != code) qvRaise(eQvInvalidResBuf);
  QvResBufPtr here = cursor;
  cursor = here->next();
  return here;
}

// The mapper of the application's chain cursor (the tiling application's data, when present,
// gives the tiling); throws 68 for a damaged chain.
QvDbMaterialMapper readMapper(const QvDbEntity& entity, QvResBufPtr cursor) {
  take(cursor, kNameGroup);
  QvDbMaterialMapper mapper;
  mapper.projection = take(cursor, kShortGroup)->getInt16();
  // The main chain has one tiling number, used for both directions until the tiling application's
  // chain replaces it. With 1 here and then 2 and 1 there, the mapper ends with uTiling 2 and
  // vTiling 1.
  mapper.uTiling = mapper.vTiling = take(cursor, kShortGroup)->getInt16();
  mapper.autoTransform = take(cursor, kShortGroup)->getInt16();
  while (cursor && cursor->typeCode() == kShortGroup) cursor = cursor->next();
  // Further shorts were skipped above, so a longer run of numbers still leaves the cursor on the
  // first point.
  const QvGePoint3d origin = take(cursor, kPointGroup)->getPoint3d();
  const QvGePoint3d xEnd = take(cursor, kPointGroup)->getPoint3d();
  const QvGePoint3d yEnd = take(cursor, kPointGroup)->getPoint3d();
  const QvGePoint3d zEnd = take(cursor, kPointGroup)->getPoint3d();
  // The chain stores the ends of the axes, not their directions, so the origin is subtracted from
  // each: origin (1, 1, 0) and xEnd (3, 1, 0) give the x axis (2, 0, 0). mapperChain adds the
  // origin back in the same order.
  mapper.transform.setFromFrame(origin, xEnd - origin, yEnd - origin, zEnd - origin);
  if (QvResBufPtr tiling = entity.xData(QvString(kMapperTilingApp))) {
    take(tiling, kNameGroup);
    mapper.uTiling = take(tiling, kShortGroup)->getInt16();
    mapper.vTiling = take(tiling, kShortGroup)->getInt16();
  }
  return mapper;
}

// Appends a buffer of code to the chain's end; the new end.
QvResBuf* append(QvResBuf* last, int code) {
  // The local reference ends on return, so the buffer lives on through the chain alone. The raw
  // pointers used to walk it hold good only while the head is held.
  QvResBufPtr made = item(code);
  return last->setNext(made.get());
}

// The two applications' chains for mapper (each only the name for none, which removes it).
QvResBufPtr mapperChain(const QvDbMaterialMapper* mapper) {
  QvResBufPtr head = item(kNameGroup);
  head->setString(QvString(kMapperApp));
  QvResBuf* last = head.get();
  if (mapper != nullptr) {
    append(last, kShortGroup)->setInt16(mapper->projection);
    last = last->next().get();
    // Only uTiling goes into the main chain. The second chain carries both numbers, and a reader
    // that finds no second chain takes this one for v as well.
    append(last, kShortGroup)->setInt16(mapper->uTiling);
    last = last->next().get();
    append(last, kShortGroup)->setInt16(mapper->autoTransform);
    last = last->next().get();
    QvGePoint3d origin;
    QvGeVector3d x, y, z;
    mapper->transform.getFrame(origin, x, y, z);
    for (const QvGePoint3d& point : {origin, origin + x, origin + y, origin + z}) {
      append(last, kPointGroup)->setPoint3d(point);
      last = last->next().get();
    }
  }
  append(last, kNameGroup)->setString(QvString(kMapperTilingApp));
  last = last->next().get();
  if (mapper != nullptr) {
    append(last, kShortGroup)->setInt16(mapper->uTiling);
    last = last->next().get();
    append(last, kShortGroup)->setInt16(mapper->vTiling);
  }
  return head;
}

}  // namespace

QvDbColorObjectOps& qvColorObjectOps() { return colorObjectOps; }

bool qvColorObjectColor(QvDbObjectId id, QvCmColor& color) {
  QvDbObjectPtr object;
  // Opens with a result code, so a null id or one that fails to open gives false and leaves color
  // untouched.
  if (id.isNull() || id.openObjectWithResult(object, kQvDbForRead, true) != eQvOk) return false;
  return colorObjectOps.colorOf != nullptr && colorObjectOps.colorOf(*object, color);
}

namespace {

// Whether id opens to a colour object holding the true colour word.
bool holdsWord(QvDbObjectId id, std::uint32_t word) {
  QvCmColor held;
  return qvColorObjectColor(id, held) && held.trueColorValue() == word;
}

}  // namespace

// Anonymous entries share a key prefix that says nothing of their colour, so they are searched one
// by one. Both the true colour and the names must match, and a null id means that no entry does.
QvDbObjectId qvAnonymousColorEntry(const QvDbDictionary& dictionary, const QvCmColor& color) {
  const QvString names = color.namesAsText();
  for (QvDbDictionaryIteratorPtr it = dictionary.createIterator(kQvDictionaryItemOrder); !it->done(); it->next()) {
    if (it->name().leftChars(2) != kQvAnonymousEntryKey) continue;
    QvCmColor held;
    if (qvColorObjectColor(it->objectId(), held) && held.trueColorValue() == color.trueColorValue() &&
        held.namesAsText() == names)
      return it->objectId();
  }
  return QvDbObjectId();
}

// Finds or makes the dictionary entry for a named colour. An entry under the colour's names that
// holds word is used as it stands. If that key is free, a new entry is made under it; if it is
// taken by another colour, a matching anonymous entry is used or a new one made. A null database
// or an unnamed colour gives a null id.
QvDbObjectId qvNamedColorEntry(QvDbDatabase* database, const QvCmColor& color, std::uint32_t word) {
  if (database == nullptr || color.colorName().isEmpty()) return QvDbObjectId();
  const QvString text = color.namesAsText();
  QvDbDictionaryPtr dictionary = openDictionary(database->colorDictionaryId(true), kQvDbForRead);
  if (!dictionary) qvRaise(eQvNotThatKindOfClass);
  const QvDbObjectId keyed = dictionary->lookupId(text);
  if (holdsWord(keyed, word)) return keyed;
  // Only a colour given by value may add an entry; other colour methods can do no more than match
  // an existing one.
  if (color.colorMethod() != kQvColorByColor) return QvDbObjectId();
  QvDbObjectId entry = keyed.isNull() ? keyed : qvAnonymousColorEntry(*dictionary, color);
  if (entry.isNull()) {
    if (colorObjectOps.make == nullptr) qvRaise(eQvNotInitializedYet);
    const QvDbObjectPtr made = colorObjectOps.make(color);
    // The dictionary was opened for reading and is upgraded only here, once the new object exists,
    // so a lookup that finds its entry never needs write access.
    dictionary->upgradeToWrite();
    // A taken key must not be used again, as that would put this colour in place of the one
    // already filed there.
    entry = dictionary->putEntry(keyed.isNull() ? text : QvString(kQvAnonymousEntryKey), made.get());
  }
  // word comes apart from color and may differ from the value the entry was made with, so the
  // entry is checked once more. On a mismatch the caller gets a null id, though a new entry stays
  // in the dictionary.
  return holdsWord(entry, word) ? entry : QvDbObjectId();
}

QvDbObjectId qvNamedColorEntryOfFile(QvDbDatabase* database, const QvCmColor& color, std::uint32_t word) {
  try {
    return qvNamedColorEntry(database, color, word);
  } catch (const QvError& error) {
    // Running out of memory is passed on; any other QvError only costs the entity its named
    // colour.
    if (error.code() == eQvOutOfMemory) throw;
    return QvDbObjectId();
  }
}

QvResultCode QvDbEntity::assignColorObjectId(QvDbObjectId id, bool passOn) {
  requireWriteAccess();
  entityImpl()->storeColorObjectId(id, passOn);
  return eQvOk;
}

std::uint32_t QvDbEntity::packedColor() const {
  requireReadAccess();
  QvCmColor named;
  // The colour object's value comes before the stored word, so a change to that object shows in
  // the entities that refer to it.
  if (qvColorObjectColor(entityImpl()->colorObjectId, named)) return named.trueColorValue();
  return entityImpl()->colorWord;
}

// A reference a damaged file left to an object of another class reads as none: drawing and
// exploding ask for the colour, and the stored word stands.
QvCmColor qvEntityColor(const QvDbEntityImpl& impl) {
  QvCmColor color;
  if (qvColorObjectColor(impl.colorObjectId, color)) return color;
  color.setEntityColor(impl.colorWord);
  return color;
}

QvCmColor QvDbEntity::color() const {
  requireReadAccess();
  return qvEntityColor(*entityImpl());
}

QvDbObjectId QvDbEntityImpl::plotStyleNameId() {
  if (!plotStyleId.isNull() || database() == nullptr) return plotStyleId;
  const QvDbObjectId fallback = qvPlotStyleDefaultId(database()->plotStyleNameDictionaryId(false));
  // A default found in this database is kept as the entity's own style, and later calls return it
  // even if the dictionary's default changes. Any other answer is returned without being kept.
  if (fallback.database() == database()) plotStyleId = fallback;
  return fallback;
}

QvResultCode QvDbEntity::assignMaterialByName(const QvString& name, bool passOn) {
  requireWriteAccess();
  QvDbDatabase* owner = database();
  if (owner == nullptr) qvRaise(eQvNoDatabase);
  QvDbDictionaryPtr dictionary = openDictionary(owner->materialDictionaryId(true), kQvDbForRead);
  if (!dictionary) qvRaise(eQvNotThatKindOfClass);
  const QvDbObjectId id = dictionary->lookupId(name);
  // Raised before anything is stored, so an unknown name leaves the entity's material as it was.
  if (id.isNull()) qvRaise(eQvInvalidSymbolTableName);
  entityImpl()->storeMaterialId(id, passOn);
  return eQvOk;
}

QvResultCode QvDbEntity::assignPlotStyleNameByText(const QvString& name, bool passOn) {
  requireWriteAccess();
  QvDbDatabase* owner = database();
  if (owner == nullptr) qvRaise(eQvNoDatabase);
  const QvDbObjectId id = plotStyleDictionary(*owner)->lookupId(name);
  if (id.isNull()) qvRaise(eQvKeyNotFound);
  entityImpl()->storePlotStyleName(kPlotStyleById, id, passOn);
  return eQvOk;
}

std::shared_ptr<const QvDbMaterialMapper> QvDbEntity::materialMapper() const {
  requireReadAccess();
  QvDbEntityImpl& impl = *entityImpl();
  // The flag is needed beside the pointer because null is a valid cached answer: the entity has no
  // mapper.
  if ((impl.propertyFlags & QvDbEntityImpl::kMapperCached) != 0) return impl.mapperCache;
  std::shared_ptr<const QvDbMaterialMapper> mapper;
  // Most entities hold no mapper: no chain, no mapper, without reading through an error.
  if (QvResBufPtr chain = xData(QvString(kMapperApp))) {
    try {
      mapper = std::make_shared<const QvDbMaterialMapper>(readMapper(*this, std::move(chain)));
    } catch (const QvError& error) {
      // A damaged chain reads as no mapper, and that answer is cached too. Other errors leave
      // through the throw before the cache is touched.
      if (error.code() != eQvInvalidResBuf) throw;
    }
  }
  impl.mapperCache = mapper;
  impl.propertyFlags |= QvDbEntityImpl::kMapperCached;
  return mapper;
}

void QvDbEntity::assignMaterialMapper(const QvDbMaterialMapper* mapper, bool passOn) {
  requireWriteAccess();
  if (mapper != nullptr && database() != nullptr) {
    // The chain names both applications, so they are registered before setXData files data under
    // them.
    database()->registerApplication(QvString(kMapperApp));
    database()->registerApplication(QvString(kMapperTilingApp));
  }
  const QvResBufPtr chain = mapperChain(mapper);
  setXData(chain.get());
  QvDbEntityImpl& impl = *entityImpl();
  // The cache holds its own copy, so the caller's mapper need not outlive the call. It is set
  // after setXData and matches the data just written.
  impl.mapperCache = mapper != nullptr ? std::make_shared<const QvDbMaterialMapper>(*mapper) : nullptr;
  impl.propertyFlags |= QvDbEntityImpl::kMapperCached;
  // Contained entities get false for passOn, so the mapper goes down one level and no further.
  if (passOn && impl.ownedEntityContainer() != nullptr)
    impl.ownedEntityContainer()->forEachEntity([mapper](QvDbEntity& entity) { entity.assignMaterialMapper(mapper, false); });
}
