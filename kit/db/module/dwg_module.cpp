#include "kit/db/module/dwg_module.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <string_view>

#include "kit/db/annotation/annotation_classes.h"
#include "kit/db/annotation/annotative_decomposition.h"
#include "kit/db/annotation/current_scale.h"
#include "kit/db/blocks/block_classes.h"
#include "kit/db/blocks/block_explode.h"
#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/core_classes.h"
#include "kit/db/core/header/stored_annotation_scale.h"
#include "kit/db/dims/dim_assoc_watcher.h"
#include "kit/db/dims/fcf.h"
#include "kit/db/dims/leader.h"
#include "kit/db/dims/dimension_classes.h"
#include "kit/db/dwg/dwg_class_map.h"
#include "kit/db/dwg/dwg_classes.h"
#include "kit/db/dwg/dwg_file_writer.h"
#include "kit/db/dwg/r12/r12_file_controller.h"
#include "kit/db/dxf/dxf_writer.h"
#include "kit/db/entities/entity_classes.h"
#include "kit/db/entities/proxy_graphics_saver.h"
#include "kit/db/entities/version_explode.h"
#include "kit/db/fields/field_classes.h"
#include "kit/db/hatch/exploded_arc_hatch.h"
#include "kit/db/hatch/hatch_block_substitute.h"
#include "kit/db/hatch/hatch_classes.h"
#include "kit/db/module/default_contents.h"
#include "kit/db/module/file_choice.h"
#include "kit/db/module/graphics_to_write.h"
#include "kit/db/module/proxy_dwg_items.h"
#include "kit/db/module/proxy_dxf_items.h"
#include "kit/db/module/standard_dictionaries.h"
#include "kit/db/module/standard_objects.h"
#include "kit/db/objects/named_color.h"
#include "kit/db/objects/object_classes.h"
#include "kit/db/objects/sortents_table.h"
#include "kit/db/objects/styles/style_classes.h"
#include "kit/db/proxy/graphics_recorder.h"
#include "kit/db/proxy/proxy_classes.h"
#include "kit/db/proxy/proxy_wrapper_classes.h"
#include "kit/db/proxy/stored_graphics.h"
#include "kit/db/render/render_classes.h"
#include "kit/db/symtab/symtab_classes.h"
#include "kit/gs/db/gs_db_classes.h"
#include "kit/db/tables/table_classes.h"
#include "kit/db/xref/xref_classes.h"
#include "kit/db/sysvars/sysvar_dictionary.h"
#include "kit/db/text/attribute.h"
#include "kit/db/text/shape.h"
#include "kit/db/text/text_classes.h"
#include "kit/gi/module/gi_module.h"
#include "kit/modeler/modeler_classes.h"
#include "kit/rx/class_dictionary.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/dynamic_linker.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_dictionary.h"
#include "kit/rx/runtime.h"
#include "kit/rx/system_services.h"

namespace {

// Where a built-in row's parent stands, found as the tables are compiled: an own parent, a
// built-in row, or neither (a pending parent, found by name among the registered classes).
struct ParentPlace {
  int ownParent = -1;
  int builtInRow = -1;
};

struct BuiltInRow {
  int index;
  const char16_t* name;
  const char16_t* parent;
  ParentPlace parentPlace;
  int drawingVersion;
  int maintenanceVersion;
  std::uint32_t proxyFlags;
  std::uint32_t nameHash;  // the class dictionary's hash of the name
  // The built class's descriptor pointer and creation function; null while it is not built.
  QvRxClass*& (*slot)();
  QvRxCreationFunction creation;
  // The name, DXF name and application as texts of the program, which the entry shares.
  const QvProgramText* nameText;
  const QvProgramText* dxfNameText;
  const QvProgramText* applicationText;
};

QvDwgModule* moduleObject = nullptr;
QvDwgModule* startedModule = nullptr;

constexpr const char16_t* kEditorKey = u"QvEditor";
constexpr const char16_t* kEventKey = u"QvRxEvent";

// The creation function of the abstract classes: it makes nothing.
[[maybe_unused]] QvRxObject* createsNull() { return nullptr; }

void assignStandardNames(QvDwgModule&) { qvAssignStandardNames(); }
void clearStandardNames(QvDwgModule&) { qvClearStandardNames(); }

// The root module (the fonts and their services), when the host links it into the program.
void loadRootModule(QvDwgModule&) { qvDynamicLinker()->loadModule(kQvDbRootModuleName, true); }
void unloadRootModule(QvDwgModule&) { qvDynamicLinker()->unloadModule(kQvDbRootModuleName); }

// The drawing interfaces' classes come with their module, used while this one runs.
void acquireGiModule(QvDwgModule&) { qvGiModuleAcquire(); }
void releaseGiModule(QvDwgModule&) { qvGiModuleRelease(); }

// Room made in the class dictionary stays with it: its stop has nothing to undo.
void makeRoomForClasses(QvDwgModule&);
void keepRoomForClasses(QvDwgModule&) {}

void becomeCurrentModule(QvDwgModule& module) { startedModule = &module; }
void leaveCurrentModule(QvDwgModule&) { startedModule = nullptr; }

void enterEditor(QvDwgModule&) {
  QvSmartPtr<QvEditorImpl> editor = QvEditorImpl::newInstance();
  QvRxDictionaryPtr registry = qvSystemRegistry();
  registry->setItem(kEditorKey, editor.get(), nullptr);
  registry->setItem(kEventKey, editor.get(), nullptr);
}

void removeEditor(QvDwgModule&) {
  QvRxDictionaryPtr registry = qvSystemRegistry();
  registry->removeByName(kEditorKey);
  registry->removeByName(kEventKey);
}

void registerBuiltInClasses(QvDwgModule& module) { module.registerDatabaseClasses(); }
void unregisterBuiltInClasses(QvDwgModule& module) { module.unregisterDatabaseClasses(); }

// DXF files carry the maintenance release DWG files of their version get.
void writeDxfFile(QvDbDatabase* database, QvStreamBuf* stream, QvDbFileVersion version, int fileType, bool preview,
                  int precision) {
  qvDxfWriteFile(database, stream, version, qvDwgMaintenanceForVersion(version), fileType, preview, precision);
}

// The classes of the built-in table and the two proxy classes stay out of a database's class
// map when objects arrive. Those the table numbers only from a newer version on (lightweight
// polylines, hatches, xrecords, place holders, layouts) are file classes of older versions:
// a file read lists them itself, and a save's version preparation enters them for the
// versions that need them; entered on arrival, they went into every newer file's classes.
bool isBuiltInClass(const QvRxClass* cls) { return QvDbDwgClassMap::numbersAsBuiltIn(cls); }

// The proxy wrapper classes enter the class list for an R13 or R14 save of proxies of newer
// data alone; a drawing holding wrappers has them listed before any save.
bool isSaveOnlyClass(const QvRxClass* cls) {
  return cls == qvProxyEntityWrapperClass() || cls == qvProxyObjectWrapperClass();
}

// Everything the database and the object base reach above themselves, in one record: the
// file readers and writers, the lookups in dictionaries and symbol tables, what objects need
// of dictionaries for their extension dictionaries, what createDefaultContents makes; and the
// host services' drawing reader.
// A drawing read ends with its standard objects checked and its annotative objects, saved as
// their copies at each scale for an older file, made whole again.
void finishReadDrawing(QvDbDatabase& database, QvAuditInfo* info, bool fix) {
  qvEnsureStandardObjects(database, info, fix);
  qvRecomposeAnnotativeObjects(database);
}

void setServices(QvDwgModule&) {
  QvDbServices services;
  services.files = qvDwgFileEntryPoints();
  services.files.createController = &qvCreateDrawingFileController;
  services.files.writeDxf = &writeDxfFile;
  services.namedLookups = qvSymtabNamedLookups();
  services.extensionDictionaries = qvDictionaryExtensionOps();
  services.symbolLookups = qvSymtabSymbolLookups();
  services.defaultContents = &qvMakeDefaultContents;
  services.xrecordEntries = &qvXrecordEntry;
  services.entityLinkReader = &qvNewEntityLinkKeeper;
  services.standardDictionaries = &qvMakeStandardDictionary;
  services.layouts = &qvLayoutOps();
  services.arrowheadBlocks = &qvBuildArrowheadBlock;
  services.summaryInfo = {&qvSummaryInfoFromDwgProps, &qvSummaryInfoToDwgProps, &qvSummaryInfoFromRecord,
                          &qvSummaryInfoToRecord};
  services.macroProject = &qvDbMacroProjectBytes;
  services.vxTableRebuild = &qvRebuildVXTable;
  services.blockCycleAudit = &qvAuditBlockReferenceCycles;
  services.standardObjects = &finishReadDrawing;
  services.builtInClass = &isBuiltInClass;
  services.saveOnlyClass = &isSaveOnlyClass;
  services.sysVarValue = &qvSysVarValueByName;
  services.graphicsToWrite = &qvGraphicsToWrite;
  services.leaderTextSize = &qvLeaderTextSizeFor;
  services.fields = qvObjectFieldOps();
  qvSetDbServices(services);
  qvSystemHooks().drawingStreamReader = qvDwgDrawingStreamReader();
  qvSystemHooks().databaseMaker = [](QvDbHostAppServices* services, bool defaults, std::int32_t measurement) {
    return QvRxObjectPtr(qvCreateDatabase(services, defaults, measurement).get());
  };
  qvSpatialClipReader() = &qvReadSpatialClip;
  qvXrefResolver() = &qvResolveXref;
  qvDbMergeHooks() = qvXrefMergeHooks();
  qvAttributeTextMaker() = &qvTextOfAttribute;
  qvExplodeTextMaker() = &qvTextOfDrawnString;
  qvProxyGraphicsRecorder() = &qvRecordGraphics;
  qvExplodeSolidHatchMaker() = &qvSolidHatchOfArcRegion;
  qvEntityVersionExplode() = &qvExplodeEntity;
  qvR12ShapeStyleTest() = &qvShapeHasStyle;
  qvSortedEntityIteratorMaker() = &qvSortedEntityIterator;
  qvDrawOrderFlusher() = &qvFlushDrawOrderTable;
  qvStoredAnnotationScaleFinder() = &qvStoredAnnotationScale;
  qvStandInReader() = &qvHatchFromBlockReference;
  qvBlockEntityAppender() = [](QvDbBlockTableRecord& block, QvDbEntity* entity) { return block.appendEntity(entity); };
  qvColorObjectOps().colorOf = [](const QvDbObject& object, QvCmColor& color) {
    const auto* named = dynamic_cast<const QvDbColor*>(&object);
    if (named != nullptr) color = named->colorValue();
    return named != nullptr;
  };
  qvColorObjectOps().make = [](const QvCmColor& color) {
    QvDbColorPtr made = QvDbColor::newInstance();
    made->setColor(color);
    return QvDbObjectPtr(made.get());
  };
}

// The classes of proxies with no class of their own, after the proxy classes themselves.
void registerProxyWrapperClasses(QvDwgModule&) {
  qvRegisterProxyEntityWrapperClass();
  qvRegisterProxyObjectWrapperClass();
  qvRegisterDxfZombieEntityClass();
  qvRegisterDxfZombieObjectClass();
}

void unregisterProxyWrapperClasses(QvDwgModule&) {
  qvUnregisterDxfZombieObjectClass();
  qvUnregisterDxfZombieEntityClass();
  qvUnregisterProxyObjectWrapperClass();
  qvUnregisterProxyEntityWrapperClass();
}

// The class the plot settings validator's protocol extension is attached to.
void registerValidatorClass(QvDwgModule&) { qvRegisterPlotSettingsValidatorClass(); }
void unregisterValidatorClass(QvDwgModule&) { qvUnregisterPlotSettingsValidatorClass(); }

// The classes the kit draws from the graphics they keep: the proxy entity, the reactive text
// and the subdivision mesh.
QvRxClass* const* storedGraphicsClasses() {
  static QvRxClass* classes[3];
  classes[0] = QvDbProxyEntity::staticClass();
  classes[1] = QvDbRText::staticClass();
  classes[2] = QvDbSubDMesh::staticClass();
  return classes;
}

void attachProxyExtensions(QvDwgModule&) {
  QvRxClass* const* classes = storedGraphicsClasses();
  for (int i = 0; i < 3; ++i)
    classes[i]->attachProtocolExtension(QvDbEntityWithGrDataPE::staticClass(), &qvStoredGraphicsExtension());
  qvAttachProxyExtensions();
  qvAttachProxyDxfItems();
  qvAttachProxyDwgItems();
}

void detachProxyExtensions(QvDwgModule&) {
  qvDetachProxyDwgItems();
  qvDetachProxyDxfItems();
  qvDetachProxyExtensions();
  QvRxClass* const* classes = storedGraphicsClasses();
  for (int i = 0; i < 3; ++i) classes[i]->detachProtocolExtension(QvDbEntityWithGrDataPE::staticClass());
}

void attachViewportSwitch(QvDwgModule&) { qvAttachViewportSwitch(); }

void attachDrawingExtents(QvDwgModule&) {
  qvAttachDrawingExtents();
  qvAttachRasterImageLoading();
}

void detachDrawingExtents(QvDwgModule&) {
  qvDetachRasterImageLoading();
  qvDetachDrawingExtents();
}

void attachDxfBlockLoading(QvDwgModule&) { qvAttachDxfBlockLoading(); }

void detachDxfBlockLoading(QvDwgModule&) { qvDetachDxfBlockLoading(); }

void attachDxfBlockWriting(QvDwgModule&) { qvAttachDxfBlockWriting(); }

void detachDxfBlockWriting(QvDwgModule&) { qvDetachDxfBlockWriting(); }

void detachViewportSwitch(QvDwgModule&) { qvDetachViewportSwitch(); }

// The view protocol of view and viewport records and of paper-space viewports, and the layer,
// layout and linetype export extensions and the database's of code outside the database.
void attachViewProtocols(QvDwgModule&) {
  qvAttachViewRecordViews();
  qvAttachViewportViews();
  qvAttachLayerProtocol();
  qvAttachLayoutProtocol();
  qvAttachLinetypeExport();
  qvAttachDatabaseProtocol();
}
void detachViewProtocols(QvDwgModule&) {
  qvDetachDatabaseProtocol();
  qvDetachLinetypeExport();
  qvDetachLayoutProtocol();
  qvDetachLayerProtocol();
  qvDetachViewportViews();
  qvDetachViewRecordViews();
}

void attachAnnotationExtensions(QvDwgModule&) { qvAttachAnnotationExtensions(); }
void detachAnnotationExtensions(QvDwgModule&) { qvDetachAnnotationExtensions(); }

// The hyperlinks of entities, fields and block definitions.
constexpr QvRxClass* (*kHyperlinkCarriers[])() = {&QvDbEntity::staticClass, &QvDbField::staticClass,
                                                  &QvDbBlockTableRecord::staticClass};
void attachHyperlinks(QvDwgModule&) {
  for (auto carrier : kHyperlinkCarriers)
    carrier()->attachProtocolExtension(QvDbEntityHyperlinkPE::staticClass(), qvEntityHyperlinkPE());
}
void detachHyperlinks(QvDwgModule&) {
  for (auto carrier : kHyperlinkCarriers) carrier()->detachProtocolExtension(QvDbEntityHyperlinkPE::staticClass());
}

void attachDimAssocWatcher(QvDwgModule&) { qvAttachDimAssocWatcher(); }
void detachDimAssocWatcher(QvDwgModule&) { qvDetachDimAssocWatcher(); }
void attachLeaderWatcher(QvDwgModule&) { qvAttachLeaderWatcher(); }
void detachLeaderWatcher(QvDwgModule&) { qvDetachLeaderWatcher(); }
void attachFcfWatcher(QvDwgModule&) { qvAttachFcfWatcher(); }
void detachFcfWatcher(QvDwgModule&) { qvDetachFcfWatcher(); }

void publishLongTransactionManager(QvDwgModule&) { qvPublishLongTransactionManager(); }
void withdrawLongTransactionManager(QvDwgModule&) { qvWithdrawLongTransactionManager(); }

void publishFieldEngine(QvDwgModule&) { qvPublishFieldEngine(); }
void withdrawFieldEngine(QvDwgModule&) { qvWithdrawFieldEngine(); }

void registerSystemVariables(QvDwgModule&) { qvRegisterSystemVariables(); }
void unregisterSystemVariables(QvDwgModule&) { qvUnregisterSystemVariables(); }

void clearServices(QvDwgModule&) {
  qvSystemHooks().drawingStreamReader = nullptr;
  qvSystemHooks().databaseMaker = nullptr;
  qvSpatialClipReader() = nullptr;
  qvXrefResolver() = nullptr;
  qvDbMergeHooks() = QvDbMergeHooks();
  qvAttributeTextMaker() = nullptr;
  qvExplodeTextMaker() = nullptr;
  qvProxyGraphicsRecorder() = nullptr;
  qvExplodeSolidHatchMaker() = nullptr;
  qvEntityVersionExplode() = nullptr;
  qvR12ShapeStyleTest() = nullptr;
  qvSortedEntityIteratorMaker() = nullptr;
  qvDrawOrderFlusher() = nullptr;
  qvStoredAnnotationScaleFinder() = nullptr;
  qvStandInReader() = nullptr;
  qvBlockEntityAppender() = nullptr;
  qvColorObjectOps() = QvDbColorObjectOps();
  qvSetDbServices(QvDbServices());
}

using StepFunction = void (*)(QvDwgModule&);
// A step is its two functions, or a class registering itself: the class's registration record,
// which the start registers and the stop unregisters.
struct StartStep {
  StepFunction start;
  StepFunction stop;
  const QvRxClassRegistration* registration = nullptr;

  // The step's class registered from its record, or else its start function run.
  void run(QvDwgModule& module) const {
    if (registration != nullptr)
      qvRegisterClass(*registration);
    else
      start(module);
  }
  // What run did undone.
  void undo(QvDwgModule& module) const {
    if (registration != nullptr)
      qvUnregisterClass(*registration);
    else
      stop(module);
  }
};

#define QV_CLASS_STEP(Class) {nullptr, nullptr, &Class::classRegistration},
#define QV_CREATES_NULL createsNull
#define QV_CREATES_NOTHING nullptr
// The start: the standard names, the own parents, the built-in table, every other class, then
// the steps that need the classes.
constexpr StartStep kStartSteps[] = {
    {assignStandardNames, clearStandardNames},
    {loadRootModule, unloadRootModule},
    {becomeCurrentModule, leaveCurrentModule},
    {acquireGiModule, releaseGiModule},
    {makeRoomForClasses, keepRoomForClasses},
#define QV_OWN_CLASS(Class)
#define QV_OWN_PARENT(Class, name) QV_CLASS_STEP(Class)
#define QV_PENDING_PARENT(name, parent, creation)                                     \
  {[](QvDwgModule& module) { module.registerPendingParent(name, parent, creation); }, \
   [](QvDwgModule& module) { module.unregisterPendingParent(name); }},
#define QV_BUILT_IN_CLASS(...)
#include "kit/db/module/classes.def"
    {registerBuiltInClasses, unregisterBuiltInClasses},
#define QV_OWN_CLASS(Class) QV_CLASS_STEP(Class)
#define QV_OWN_PARENT(Class, name)
#define QV_PENDING_PARENT(name, parent, creation)
#define QV_BUILT_IN_CLASS(...)
#include "kit/db/module/classes.def"
    {enterEditor, removeEditor},
    {registerProxyWrapperClasses, unregisterProxyWrapperClasses},
    {registerValidatorClass, unregisterValidatorClass},
    {attachProxyExtensions, detachProxyExtensions},
    {attachViewportSwitch, detachViewportSwitch},
    {attachDrawingExtents, detachDrawingExtents},
    {attachViewProtocols, detachViewProtocols},
    {attachDxfBlockLoading, detachDxfBlockLoading},
    {attachDxfBlockWriting, detachDxfBlockWriting},
    {attachAnnotationExtensions, detachAnnotationExtensions},
    {attachHyperlinks, detachHyperlinks},
    {attachDimAssocWatcher, detachDimAssocWatcher},
    {attachLeaderWatcher, detachLeaderWatcher},
    {attachFcfWatcher, detachFcfWatcher},
    {setServices, clearServices},
    {publishFieldEngine, withdrawFieldEngine},
    {publishLongTransactionManager, withdrawLongTransactionManager},
    {registerSystemVariables, unregisterSystemVariables},
};
#undef QV_CREATES_NOTHING
#undef QV_CREATES_NULL
#undef QV_CLASS_STEP

// The self-registering classes that built-in rows name as their parent.
struct OwnParent {
  const char16_t* name;
  QvRxClass* (*descriptor)();
};
#define QV_OWN_CLASS(Class)
#define QV_OWN_PARENT(Class, name) {name, &Class::staticClass},
#define QV_PENDING_PARENT(name, parent, creation)
#define QV_BUILT_IN_CLASS(...)
constexpr OwnParent kOwnParents[] = {
#include "kit/db/module/classes.def"
};

#define QV_OWN_CLASS(Class)
#define QV_OWN_PARENT(Class, name) name,
#define QV_PENDING_PARENT(name, parent, creation)
#define QV_BUILT_IN_CLASS(...)
constexpr std::u16string_view kOwnParentNames[] = {
#include "kit/db/module/classes.def"
};

#define QV_OWN_CLASS(Class)
#define QV_OWN_PARENT(Class, name)
#define QV_PENDING_PARENT(name, parent, creation)
#define QV_BUILT_IN_CLASS(index, name, ...) name,
constexpr std::u16string_view kBuiltInNames[] = {
#include "kit/db/module/classes.def"
};

// The first own parent of that name, else the first built-in row of it.
consteval ParentPlace placeOf(std::u16string_view name) {
  ParentPlace place;
  for (std::size_t i = 0; i < std::size(kOwnParentNames); ++i)
    if (kOwnParentNames[i] == name) {
      place.ownParent = int(i);
      return place;
    }
  for (std::size_t i = 0; i < std::size(kBuiltInNames); ++i)
    if (kBuiltInNames[i] == name) {
      place.builtInRow = int(i);
      return place;
    }
  return place;
}

consteval bool builtInNamesDiffer() {
  for (std::size_t i = 0; i < std::size(kBuiltInNames); ++i)
    for (std::size_t j = i + 1; j < std::size(kBuiltInNames); ++j)
      if (kBuiltInNames[i] == kBuiltInNames[j]) return false;
  return true;
}
static_assert(builtInNamesDiffer(), "a built-in row's name names one row");

#define QV_CLASS(Class) &Class::descriptorSlot, &Class::constructInstance
#define QV_NOT_BUILT_CLASS nullptr, nullptr
#define QV_OWN_CLASS(Class)
#define QV_OWN_PARENT(Class, name)
#define QV_PENDING_PARENT(name, parent, creation)
#define QV_BUILT_IN_CLASS(index, name, dxfName, application, parent, drawingVersion,                  \
                          maintenanceVersion, proxyFlags, impl)                                      \
  {index, name, parent, placeOf(parent), drawingVersion, maintenanceVersion, proxyFlags,         \
   QvKeyLessNoCase::asciiHash(name), impl, &qvProgramTextOf<name>, &qvProgramTextOf<dxfName>,    \
   &qvProgramTextOf<application>},
constinit const BuiltInRow kBuiltInRows[] = {
#include "kit/db/module/classes.def"
};
#undef QV_NOT_BUILT_CLASS
#undef QV_CLASS

// The class dictionary is given room once, beside the classes it holds, for a class of every
// start step and every built-in row: the registrations that follow (the modules the steps load
// among them) then seldom grow its arrays.
void makeRoomForClasses(QvDwgModule&) {
  constexpr std::size_t kRoom = std::size(kStartSteps) + std::size(kBuiltInRows);
  if (QvRxDictionary* classes = qvClassDictionaryForRegistration())
    classes->reserveEntries(classes->itemCount() + std::int32_t(kRoom));
}

}  // namespace

QvRxClass* QvDwgModule::parentNamed(const char16_t* name) {
  for (const OwnParent& parent : kOwnParents)
    if (std::u16string_view(parent.name) == name) return parent.descriptor();
  for (const BuiltInRow& row : kBuiltInRows)
    if (std::u16string_view(row.name) == name && registered_.test(std::size_t(row.index)))
      return &*table_[std::size_t(row.index)];
  return qvFindRegisteredClass(name);
}

QvDwgModule::QvDwgModule() {
  moduleObject = this;
  QvDbDwgClassMap::publishBuiltInTable(&table_);
}

QvDwgModule::~QvDwgModule() {
  try {
    undoStart();
  } catch (const QvError&) {
    // Nothing more can be undone while the module goes.
  }
  if (QvDbDwgClassMap::builtInTable() == &table_) QvDbDwgClassMap::publishBuiltInTable(nullptr);
  if (moduleObject == this) moduleObject = nullptr;
}

void QvDwgModule::startModule() {
  if (started_) qvRaise(eQvExtendedError);
  started_ = true;
  stepsDone_ = 0;
  for (const StartStep& step : kStartSteps) {
    step.run(*this);
    ++stepsDone_;
  }
}

void QvDwgModule::stopModule() { undoStart(); }

// Every completed step is undone even when an earlier undo fails (a class someone else
// unregistered already): the first failure is passed on once all are done.
void QvDwgModule::undoStart() {
  std::exception_ptr failure;
  while (stepsDone_ > 0) {
    try {
      kStartSteps[--stepsDone_].undo(*this);
    } catch (const QvError&) {
      if (!failure) failure = std::current_exception();
    }
  }
  started_ = false;
  if (failure) std::rethrow_exception(failure);
}

int QvDwgModule::classNumberOf(const QvRxClass* cls) const {
  const auto found = std::find_if(table_.begin(), table_.end(), [cls](const auto& entry) {
    return entry.has_value() && &*entry == cls;
  });
  return cls == nullptr || found == table_.end() ? 0 : int(found - table_.begin());
}

void QvDwgModule::registerDatabaseClasses() {
  try {
    for (std::size_t row = 0; row < std::size(kBuiltInRows); ++row) registerBuiltIn(row);
  } catch (...) {
    unregisterDatabaseClasses();
    throw;
  }
}

void QvDwgModule::unregisterDatabaseClasses() {
  for (std::size_t row = 0; row < std::size(kBuiltInRows); ++row) unregisterBuiltIn(row);
}

// The parent as parentNamed finds it, from the place the row's parent was found at.
QvRxClass* QvDwgModule::parentOfRow(std::size_t row) {
  const BuiltInRow& fact = kBuiltInRows[row];
  const ParentPlace place = fact.parentPlace;
  if (place.ownParent >= 0) return kOwnParents[place.ownParent].descriptor();
  if (place.builtInRow >= 0) {
    const std::size_t index = std::size_t(kBuiltInRows[place.builtInRow].index);
    if (registered_.test(index)) return &*table_[index];
  }
  return qvFindRegisteredClass(fact.parent);
}

void QvDwgModule::registerBuiltIn(std::size_t row) {
  const BuiltInRow& fact = kBuiltInRows[row];
  std::optional<QvDbDwgClassMap::Entry>& entry = table_[std::size_t(fact.index)];
  entry.emplace(this, parentOfRow(row), fact.creation, QvString(*fact.nameText),
                QvString(*fact.dxfNameText), QvString(*fact.applicationText),
                QvRxClassFacts{fact.drawingVersion, fact.maintenanceVersion, fact.proxyFlags},
                fact.nameHash);
  if (QvRxClassDictionary* classes = qvSystemHooks().classDictionary)
    classes->setItemHashed(entry->name(), entry->nameHash(), &*entry);
  if (fact.slot != nullptr) fact.slot() = &*entry;
  registered_.set(std::size_t(fact.index));
}

// Checks the entry before asking its name: a stop after a failed start leaves alone what the
// start did not register, and a name another class took over stays with that class.
void QvDwgModule::unregisterBuiltIn(std::size_t row) {
  const BuiltInRow& fact = kBuiltInRows[row];
  if (!registered_.test(std::size_t(fact.index))) return;
  const QvDbDwgClassMap::Entry* entry = &*table_[std::size_t(fact.index)];
  if (QvRxClassDictionary* classes = qvSystemHooks().classDictionary)
    classes->removeByNameHashed(entry->name(), entry->nameHash(), entry);
  if (fact.slot != nullptr && fact.slot() == entry) fact.slot() = nullptr;
  registered_.reset(std::size_t(fact.index));
}

void QvDwgModule::registerPendingParent(const char16_t* name, const char16_t* parent,
                                        QvRxCreationFunction creation) {
  pendingParents_.reserve(pendingParents_.size() + 1);
  pendingParents_.push_back(qvRegisterClassDescriptor(
      QvString(name), parentNamed(parent), creation, kQvDwgVersionR13, 0, 0,
      QvString(), QvString()));
}

void QvDwgModule::unregisterPendingParent(const char16_t* name) {
  const auto found = std::find_if(pendingParents_.begin(), pendingParents_.end(),
                                  [name](QvRxClass* cls) { return cls->className() == name; });
  if (found == pendingParents_.end()) return;
  qvUnregisterClassDescriptor(*found);
  pendingParents_.erase(found);
}

QvRxModule* qvDwgModuleEntry(const QvString& name) {
  return new QvRxStaticModule<QvDwgModule>(name);
}

QvDwgModule* qvDwgModuleObject() { return moduleObject; }

QvDwgModule* qvCurrentDwgModule() { return startedModule; }

namespace {

QvDwgModule& startedDwgModule() {
  if (startedModule == nullptr) qvRaise(eQvNotInitializedYet);
  return *startedModule;
}

}  // namespace

void qvRegisterDatabaseClasses() { startedDwgModule().registerDatabaseClasses(); }

void qvUnregisterDatabaseClasses() { startedDwgModule().unregisterDatabaseClasses(); }
