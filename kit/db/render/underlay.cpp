/*
 * Resolves, opens and files underlay definitions, and generates the class members that the DWF,
 * DGN and PDF kinds share. Loading passes from the definition to a host extension found on it,
 * which opens the resolved file, and the file then gives the item with the definition's item name.
 * The resolved file name and the item stay in the definition's implementation, where later queries
 * read them. A definition needs a database before its file name can be resolved. Posting puts it
 * into a dictionary named after its kind. The references' frame and snap answers come from the
 * database's and the host's settings for that kind.
 */
#include "kit/db/render/underlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/db/blocks/block_messages.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/dynamic_linker.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/runtime.h"
#include "kit/rx/rx_messages.h"

#define QV_UNDERLAY_APP u"ObjectDBX Classes"
// The drawing version the underlay classes came with.
#define QV_UNDERLAY_VERSION kQvDwgVersionR2007Early
#define QV_UNDERLAY_PROXY_FLAGS 0x481

// The two base classes are registered with nullptr where the kinds give their constructInstance,
// so an object is made through one of the kinds and not through a base.
QV_RX_DEFINE_MEMBERS_NAMED(QvDbUnderlayDefinition, "AcDbUnderlayDefinition", QvDbObject, nullptr, QV_UNDERLAY_VERSION,
                           0, QV_UNDERLAY_PROXY_FLAGS, u"UNDERLAYDEFINITION", QV_UNDERLAY_APP)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbUnderlayReference, "AcDbUnderlayReference", QvDbEntity, nullptr, QV_UNDERLAY_VERSION,
                           0, QV_UNDERLAY_PROXY_FLAGS, u"UNDERLAYREFERENCE", QV_UNDERLAY_APP)

// The record names of the references are those drawings carry ("PDFUNDERLAY"), so that a file
// class and a saved class record name the same records.
#define QV_UNDERLAY_KIND_MEMBERS(Kind, KIND)                                                                      \
  QV_RX_DEFINE_MEMBERS_NAMED(QvDb##Kind##Definition, "AcDb" #Kind "Definition", QvDbUnderlayDefinition,           \
                             QvDb##Kind##Definition::constructInstance, QV_UNDERLAY_VERSION, 0,                   \
                             QV_UNDERLAY_PROXY_FLAGS, u"" #KIND "DEFINITION", QV_UNDERLAY_APP)                    \
  QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDb##Kind##Definition, QvDb##Kind##DefinitionImpl)                             \
  QV_RX_DEFINE_MEMBERS_NAMED(QvDb##Kind##Reference, "AcDb" #Kind "Reference", QvDbUnderlayReference,              \
                             QvDb##Kind##Reference::constructInstance, QV_UNDERLAY_VERSION, 0,                    \
                             QV_UNDERLAY_PROXY_FLAGS, u"" #KIND "UNDERLAY", QV_UNDERLAY_APP)                      \
  QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDb##Kind##Reference, QvDb##Kind##ReferenceImpl)                               \
  bool QvDb##Kind##Reference::isFrameVisible() const {                                                            \
    requireReadAccess();                                                                                          \
    return frameShown(database() != nullptr ? database()->value##KIND##FRAME() : 0, false);                      \
  }                                                                                                               \
  bool QvDb##Kind##Reference::isFramePlotted() const {                                                            \
    requireReadAccess();                                                                                          \
    return frameShown(database() != nullptr ? database()->value##KIND##FRAME() : 0, true);                       \
  }                                                                                                               \
  bool QvDb##Kind##Reference::allowsObjectSnap() const {                                                          \
    if (database() == nullptr) qvRaise(eQvNoDatabase);                                                            \
    const QvDbHostAppServices* services = database()->appServices();                                              \
    return services == nullptr || services->read##KIND##OSNAP();                                                  \
  }
QV_UNDERLAY_KIND_MEMBERS(Dwf, DWF)
QV_UNDERLAY_KIND_MEMBERS(Dgn, DGN)
QV_UNDERLAY_KIND_MEMBERS(Pdf, PDF)
#undef QV_UNDERLAY_KIND_MEMBERS

std::uint32_t QvDbPdfReference::setDrawTraits(QvGiDrawableTraits* traits) const {
  // The bit is added to whatever the base answers, so flags the base may gain later are kept.
  return QvDbUnderlayReference::setDrawTraits(traits) | 0x100u;
}

namespace {

// ---- definition rows

QV_FIELD_ROWS_BEGIN(QvDbUnderlayDefinitionImpl)
    {QV_MEMBER(sourceFileName), .type = QvFieldType::kText, .dxf = 1, .dwg = kQvDwgPlain, .dwgPlace = 1, .dump = 1},
    {QV_MEMBER(itemName), .type = QvFieldType::kText, .dxf = 2, .dwg = kQvDwgPlain, .dwgPlace = 2, .dump = 2},
QV_FIELD_ROWS_END(kDefinitionFields)

const QvRowFiling<QvDbUnderlayDefinitionImpl> kDefinitionFiling{.rows = kDefinitionFields,
                                                                  .marker = u"AcDbUnderlayDefinition"};

}  // namespace

// ---- definitions

QvString qvUnderlayDictionaryName(const QvRxClass* definitionClass) {
  // The record name of the kind decides the dictionary: "PDFDEFINITION" gives
  // "ACAD_PDFDEFINITIONS". Changing a definition's record name would therefore also change where
  // its definitions are looked up.
  QvString name(u"ACAD_");
  return name.append(definitionClass->dxfRecordName()).appendWide(u"S");
}

QV_ROW_GETTER(QvDbUnderlayDefinition, QvDbUnderlayDefinitionImpl, definitionImpl, sourceFileName, sourceFileName)
QV_ROW_SETTER(QvDbUnderlayDefinition, QvDbUnderlayDefinitionImpl, definitionImpl, kDefinitionFields, sourceFileName,
              setSourceFileName)
QV_ROW_GETTER(QvDbUnderlayDefinition, QvDbUnderlayDefinitionImpl, definitionImpl, itemName, itemName)
QV_ROW_SETTER(QvDbUnderlayDefinition, QvDbUnderlayDefinitionImpl, definitionImpl, kDefinitionFields, itemName,
              setItemName)

QV_RX_DEFINE_MEMBERS(QvDbUnderlayItem, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbDgnUnderlayItem, QvDbUnderlayItem, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbUnderlayFile, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbUnderlayHostPE, QvRxObject, nullptr)

bool qvLoadUnderlayHostModule(const char16_t* module, std::atomic<bool>& asked) {
  // The exchange lets one caller through even when several threads ask together. A null module is
  // tested first, so it returns without marking the flag as asked.
  if (module == nullptr || asked.exchange(true)) return false;
  // The outcome of the loading is not reported. True means that an attempt was due, so the caller
  // has to look for the host again.
  if (const QvRxDynamicLinkerPtr linker = qvDynamicLinker()) linker->loadModule(QvString(module), true);
  return true;
}

QvString QvDbUnderlayDefinition::activeFileName() const {
  requireReadAccess();
  QvDbUnderlayDefinitionImpl& impl = *definitionImpl();
  // An empty name means not resolved yet, so the search runs at the first question and its result
  // is kept. If the result is empty, the next call searches again. The database is needed for the
  // search alone; a name already kept is returned without one.
  if (impl.activeFileName.isEmpty()) {
    QvDbDatabase* drawing = database();
    if (drawing == nullptr) qvRaise(eQvNoDatabase);
    if (QvDbHostAppServices* services = drawing->appServices())
      impl.activeFileName = services->locateFile(impl.sourceFileName, drawing->filename(), kQvFindBesideDrawing9);
  }
  return impl.activeFileName;
}

bool QvDbUnderlayDefinition::isLoaded() const {
  requireReadAccess();
  return !definitionImpl()->item.isNull();
}

QvDbUnderlayItemPtr QvDbUnderlayDefinition::underlayItem() const {
  requireReadAccess();
  return definitionImpl()->item;
}

// Read access is enough because the item is not among the filed fields. The text goes to the host
// untouched as the second argument of openFile.
QvResultCode QvDbUnderlayDefinition::load(const QvString& text) {
  requireReadAccess();
  QvDbUnderlayDefinitionImpl& impl = *definitionImpl();
  QvSmartPtr<QvDbUnderlayHostPE> host = QvSmartPtr<QvDbUnderlayHostPE>::cast(this);
  // A module may attach its host while it loads, so the same cast can succeed the second time.
  if (!host && impl.loadHostModule()) host = QvSmartPtr<QvDbUnderlayHostPE>::cast(this);
  if (!host) return eQvBadProtocolExtension;
  QvDbUnderlayFilePtr file;
  // When the file does not open, the function returns before the item is touched, so an item
  // loaded earlier stays in place.
  if (const QvResultCode code = host->openFile(activeFileName(), text, file); code != eQvOk) return code;
  // From here an earlier item is replaced, even by null: a host that gives no file, or a file
  // without the named item, leaves the definition unloaded and the answer is eQvKeyNotFound.
  impl.item = file ? file->item(impl.itemName) : QvDbUnderlayItemPtr();
  return impl.item ? eQvOk : eQvKeyNotFound;
}

QvDbObjectId QvDbUnderlayDefinition::postToDatabase(QvDbDatabase* database, const QvString& name) {
  // The name is checked before residence, so an empty name raises an error even for a definition
  // that is already in a database.
  if (name.isEmpty()) qvRaise(eQvInvalidInput);
  // A resident definition is not entered a second time; neither the database nor the name passed
  // in is looked at.
  if (isResidentId()) return objectId();
  const QvString dictionaryName = qvUnderlayDictionaryName(runtimeClass());
  // Opened for reading first and upgraded only when the kind's dictionary has to be added, so a
  // later posting does not open the named objects dictionary for writing.
  QvDbDictionaryPtr named(database->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
  QvDbObjectId dictionaryId = named->lookupId(dictionaryName);
  if (dictionaryId.isNull()) {
    named->upgradeToWrite();
    QvDbDictionaryPtr made = QvDbDictionary::newInstance();
    dictionaryId = named->putEntry(dictionaryName, made.get());
  }
  // The entry under this name could be some other kind of object, for instance in a drawing made
  // elsewhere. The cast then gives null and the posting stops with an error before anything is
  // put.
  QvDbDictionaryPtr dictionary = QvDbDictionaryPtr::cast(dictionaryId.safeOpenObject(kQvDbForWrite).get());
  if (!dictionary) qvRaise(eQvNotThatKindOfClass);
  return dictionary->putEntry(name, this);
}

// Filing follows the rows of kDefinitionFields, the source file name and then the item name. The
// resolved name and the item have no row, so they are not saved and are found anew after reading.
QV_ROW_FILING(QvDbUnderlayDefinition, QvDbObject, definitionImpl, kDefinitionFiling)

