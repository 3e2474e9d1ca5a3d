#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/paths/folder_listings.h"
#include "common/paths/path_match.h"
#include "kit/db/core/database/database.h"
#include "kit/db/module/dwg_module.h"
#include "kit/db/objects/database_collection.h"
#include "kit/host/ex_host_app_services.h"
#include "kit/host/kit_entry_points.h"
#include "kit/host/kit_start.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/dims/dimension_recompute.h"
#include "kit/host/static_module_map.h"
#include "kit/gs/bitmap/bitmap_device.h"
#include "kit/gs/bitmap/bitmap_module.h"
#include "kit/gs/bitmap/bitmap_view.h"
#include "kit/gs/gs_module_object.h"
#include "kit/gi/font_services.h"
#include "kit/gi/raster_services.h"
#include "kit/gi/fonts/font_table.h"
#include "kit/gi/fonts/shx_font.h"
#include "kit/gi/fonts/truetype_font.h"
#include "kit/gi/text_style.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/rx_dictionary.h"
#include "kit/rx/runtime.h"
#include "kit/rx/file_path.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/tests/kit_temp_folder.h"
#include "kit/rx/tests/kit_test_support.h"
#include "kit/rx/system_services.h"
#include "tests/support/test_paths.h"

// The flushes to disk this program asks for, and its renames that replace a file, are counted
// here, in front of the C library's fsync and rename, and passed on to the system.
namespace {
std::atomic<int> fsyncCalls{0};
std::atomic<int> replacingRenames{0};
}  // namespace
extern "C" int fsync(int descriptor) {
  ++fsyncCalls;
  return int(::syscall(SYS_fsync, descriptor));
}
extern "C" int rename(const char* from, const char* to) {
  struct stat status {};
  if (::lstat(to, &status) == 0) ++replacingRenames;
  return int(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0));
}

namespace {

class KitHost : public testing::Test {
 protected:
  void SetUp() override {
    qvSystemHooks().staticModuleMap = qvKitStaticModuleMap();
    services = qvNewKitServices();
  }
  void TearDown() override {
    while (qvIsKitRunning()) qvStopDrawingKit();
    qvSystemHooks().staticModuleMap = nullptr;
  }
  QvRxSystemServices* system() { return static_cast<ExSystemServices*>(services.get()); }
  QvKitServicesPtr services;
};

TEST_F(KitHost, StartLoadsTheDatabaseModuleOnceAndTheLastStopUnloadsIt) {
  QvRxModule* module = qvStartDrawingKit(system());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(static_cast<QvRxModule*>(qvDwgModuleObject()), module);
  EXPECT_EQ(qvStartDrawingKit(system()), module);
  qvStopDrawingKit();
  EXPECT_NE(qvDwgModuleObject(), nullptr);
  qvStopDrawingKit();
  EXPECT_FALSE(qvIsKitRunning());
  EXPECT_EQ(qvDwgModuleObject(), nullptr);
}

TEST_F(KitHost, StaticMapHoldsTheBitmapRasterModelerAndRecomputeModules) {
  qvStartDrawingKit(system());
  QvRxDynamicLinkerPtr linker = qvDynamicLinker();
  QvSmartPtr<QvRxModule> bitmap = linker->loadModule(u"WinBitmap.gs", false);
  ASSERT_FALSE(bitmap.isNull());
  EXPECT_EQ(bitmap->runtimeClass(), qvCoreClass(QvCoreClass::QvGsModule));
  {
    // The linked-in module makes bitmap devices, each holding a use of the module.
    QvGsDevicePtr device = static_cast<BitmapModule*>(bitmap.get())->createBitmapDevice();
    ASSERT_FALSE(device.isNull());
    EXPECT_EQ(device->module(), static_cast<QvGsBaseModule*>(static_cast<BitmapModule*>(bitmap.get())));
    EXPECT_NE(dynamic_cast<ExBitmapDevice*>(device.get()), nullptr);
    // Configured by its named properties.
    QvRxDictionaryPtr props = device->properties();
    props->setItem(u"BitPerPixel", QvRxVariant::newInt32(8).get());
    EXPECT_EQ(QvRxVariant::of(props->itemByName(u"BitPerPixel").get()).asInt32(), 8);
    // Its views are made with their hidden-line stage, whose class the graphics system's own
    // module registered when the bitmap module's start loaded it.
    EXPECT_FALSE(linker->loadModule(kQvGsModuleObjectName, true).isNull());
    QvGsViewPtr view = device->createView();
    EXPECT_NE(dynamic_cast<QvGsBitmapVectorizeView*>(view.get()), nullptr);
  }
  bitmap.release();
  EXPECT_FALSE(linker->loadApplication(u"RasterProcessor", false).isNull());
  EXPECT_FALSE(QvSmartPtr<QvRxRasterServices>::cast(linker->loadApplication(u"RxRasterServices", false).get()).isNull())
      << "image files are read";
  // The dimension block recompute gives every dimension class its extension.
  EXPECT_FALSE(linker->loadModule(kQvRecomputeDimBlockModuleName, false).isNull());
  EXPECT_NE(QvDbRotatedDimension::staticClass()->findProtocolExtension(QvDbDimensionRecomputePE::staticClass()),
            nullptr);
  EXPECT_FALSE(linker->loadModule(u"ModelerGeometry", false).isNull());
  linker.release();
  qvStopDrawingKit();
  EXPECT_FALSE(qvIsKitRunning());
}

// Services that keep what they are told.
class TellingServices : public QvKitServices {
 public:
  void warnText(const QvString& text) override { told.push_back(text); }
  std::vector<QvString> told;
};

// The host services hand out bitmap devices of the linked-in "WinBitmap.gs"; without the
// module they hand out none and say why once.
TEST_F(KitHost, TheHostServicesMakeBitmapDevicesOrTellOnceWhyNot) {
  QvKitServicesPtr telling = qvNewKitServicesOf<TellingServices>();
  auto& host = static_cast<TellingServices&>(*telling);
  for (const bool linked : {true, false}) {
    SCOPED_TRACE(linked);
    std::vector<QvRxStaticModuleEntry> rows;
    for (const QvRxStaticModuleEntry* row = qvKitStaticModuleMap(); row->name != nullptr; ++row)
      if (linked || QvString(row->name) != QvString(kQvBitmapModuleName)) rows.push_back(*row);
    rows.push_back({nullptr, nullptr});
    qvSystemHooks().staticModuleMap = rows.data();
    qvStartDrawingKit(static_cast<ExSystemServices*>(telling.get()));
    for (int ask = 0; ask < 2; ++ask) {
      QvRxObjectPtr device = host.gsBitmapDevice();
      EXPECT_EQ(dynamic_cast<ExBitmapDevice*>(device.get()) != nullptr, linked);
    }
    EXPECT_EQ(host.told.size(), linked ? 0u : 1u);
    qvStopDrawingKit();
    qvSystemHooks().staticModuleMap = qvKitStaticModuleMap();
  }
}

// The database module's start loads the root module: font classes, the font table and the
// font services text styles load through; its stop removes them all, and a second start
// brings them back.
TEST_F(KitHost, TheRootModuleProvidesTheFontServicesWhileTheKitRuns) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    qvStartDrawingKit(system());
    EXPECT_TRUE(qvSystemRegistry()->hasName(kQvFontServicesName));
    EXPECT_NE(qvCurrentFontTable(), nullptr);
    EXPECT_NE(QvShxFont::staticClass(), nullptr);
    QvGiTextStyle style;
    style.setFileName(QvString(u"no-such-font.shx"));
    style.loadFonts(nullptr);
    EXPECT_EQ(style.font().get(), qvCurrentFontTable()->defaultFont().get());
    style = QvGiTextStyle();
    qvStopDrawingKit();
    EXPECT_EQ(qvCurrentFontTable(), nullptr);
    EXPECT_EQ(QvShxFont::staticClass(), nullptr);
    EXPECT_FALSE(qvFontServices());
  }
}

// The services run under the class the root module registers while the kit runs; their own
// class can be registered under it only then.
TEST_F(KitHost, TheHostServicesRunUnderTheClassTheRootModuleRegisters) {
  QvRxObject* own = static_cast<ExHostAppServices*>(services.get());
  EXPECT_EQ(own->runtimeClass(), QvRxObject::staticClass());
  qvStartDrawingKit(system());
  QvRxClass* base = QvDbBaseHostAppServices::staticClass();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(qvFindRegisteredClass(u"QvDbBaseHostAppServices"), base);
  EXPECT_EQ(base->parentClass(), QvRxObject::staticClass());
  EXPECT_EQ(base->creationFunction(), nullptr);
  EXPECT_EQ(own->runtimeClass(), base);
  EXPECT_EQ(QvRxObjectPtr::adopt(own->queryProtocol(base)).get(), own);
  EXPECT_EQ(qvCodeThrownBy([] { QvDbBaseHostAppServices::registerClass(); }), eQvExtendedError);

  QvDbHostAppServices::registerClass();
  QvRxClass* services = QvDbHostAppServices::staticClass();
  ASSERT_NE(services, nullptr);
  EXPECT_EQ(qvText(services->className()), u"QvDbHostAppServices");
  EXPECT_STREQ(services->className().narrowText(), "QvDbHostAppServices");
  // The name shares its text of the program, which lies in read-only memory.
  EXPECT_TRUE(qvSharesReadOnlyProgramText(services->className()));
  EXPECT_EQ(services->parentClass(), base);
  EXPECT_EQ(own->runtimeClass(), services);
  EXPECT_EQ(QvRxObjectPtr::adopt(own->queryProtocol(base)).get(), own);
  QvDbHostAppServices::unregisterClass();
  EXPECT_EQ(own->runtimeClass(), base);
  EXPECT_EQ(qvCodeThrownBy([] { QvDbHostAppServices::unregisterClass(); }), eQvNotInitializedYet);

  qvStopDrawingKit();
  EXPECT_EQ(QvDbBaseHostAppServices::staticClass(), nullptr);
  EXPECT_EQ(own->runtimeClass(), QvRxObject::staticClass());
  EXPECT_EQ(qvCodeThrownBy([] { QvDbHostAppServices::registerClass(); }), eQvNotInitializedYet);
}

// The services' destruction lets go of the managers they made and of their texts: each manager
// is left with the references of its other holders, and the texts are empty.
TEST_F(KitHost, DestroyingTheServicesReleasesTheirManagersAndTexts) {
  qvStartDrawingKit(system());
  ExHostAppServices& host = *services;
  const QvRxObjectPtr layouts = host.layoutManager();
  const QvRxObjectPtr validator(host.plotSettingsValidator());
  const QvRxObjectPtr patterns(host.hatchPatternManager());
  const QvRxObjectPtr passwords(host.passwordCache().get());
  const QvRxObjectPtr held[] = {layouts, validator, patterns, passwords};
  for (const QvRxObjectPtr& manager : held) {
    ASSERT_FALSE(manager.isNull());
    EXPECT_EQ(manager->referenceCount(), 3) << "the services', the array's and the name's";
  }
  host.writeFONTALT(u"txt.shx");
  host.writeLOCALROOTPREFIX(u"/home/someone/cad");
  host.setMeterPrefix(u"kit: ");
  host.destroyMembers();
  for (const QvRxObjectPtr& manager : held) EXPECT_EQ(manager->referenceCount(), 2);
  EXPECT_EQ(qvText(host.readFONTALT()), u"");
  EXPECT_EQ(qvText(host.readLOCALROOTPREFIX()), u"");
  char* printed = nullptr;
  std::size_t size = 0;
  std::FILE* output = ::open_memstream(&printed, &size);
  ASSERT_NE(output, nullptr);
  host.setMeterOutput(output);
  host.startMeter(u"Loading");
  std::fclose(output);
  host.setMeterOutput(stdout);
  EXPECT_EQ(std::string(printed, size), "------- Started Loading\n") << "no prefix before the line";
  std::free(printed);
  // A manager asked for again is made anew.
  EXPECT_NE(host.layoutManager().get(), layouts.get());
  // The destruction itself lets go of what was made since.
  const QvRxObjectPtr again(host.hatchPatternManager());
  qvStopDrawingKit();
  services = nullptr;
  EXPECT_EQ(again->referenceCount(), 1);
}

TEST_F(KitHost, ServicesAnswerAsSystemAndHostAndFindSystemFonts) {
  qvStartDrawingKit(system());
  EXPECT_EQ(qvSystemServices(), system());
  EXPECT_EQ(qvText(services->messageText(eQvFileNotFound)), u"File not found");
  // fonts-dejavu-core is installed with the project.
  EXPECT_FALSE(services->locateFile(u"DejaVuSans.ttf", u"", kQvFindTrueTypeFont).isEmpty());
  QvString file;
  ASSERT_TRUE(services->findTrueTypeFontFile(u"dejavu sans", true, false, file));
  EXPECT_NE(qvText(file).find(u"DejaVuSans-Bold.ttf"), std::u16string::npos);
  QvString substitute;  // the font configuration's own substitute for that family
  ASSERT_TRUE(services->findTrueTypeFontFile(u"Bitstream Vera Sans", false, false, substitute));
  EXPECT_NE(qvText(substitute).find(u"DejaVuSans.ttf"), std::u16string::npos);
  QvString untouched = u"kept";
  EXPECT_FALSE(services->findTrueTypeFontFile(u"No Such Family 42", false, false, untouched));
  EXPECT_EQ(qvText(untouched), u"kept");
}

TEST_F(KitHost, OnlyADatabaseAnswersAsADatabase) {
  QvRxObject* ownServices = static_cast<ExHostAppServices*>(services.get());
  EXPECT_TRUE(qvAsDatabase(ownServices).isNull());  // before the kit runs: no database class
  qvStartDrawingKit(system());
  QvRxObjectPtr made = services->createDatabase(false, 0);
  EXPECT_EQ(qvAsDatabase(made.get()).get(), made.get());
  EXPECT_TRUE(qvAsDatabase(ownServices).isNull());
  EXPECT_TRUE(qvAsDatabase(nullptr).isNull());
}

// r2000-text.dwg's styles name "arial.ttf" with the typeface "Arial" (descriptor 34), neither
// of which the test catalogue has: the host services find no file for either and refuse the
// catalogue's stand-in as Arial's file, so the TrueType engine opens the face the catalogue
// offers for "Arial" by its description: DejaVu Sans, not the built-in stroke font.
TEST_F(KitHost, AStyleOfAMissingTypefaceDrawsWithTheCataloguesStandIn) {
  qvStartDrawingKit(system());
  QvRxObjectPtr made = services->createDatabase(true, 0);
  const auto database = QvSmartPtr<QvDbDatabase>::cast(made.get());
  ASSERT_FALSE(database.isNull());
  QvString file;
  EXPECT_FALSE(services->findTrueTypeFontFile(u"Arial", false, false, file));
  QvGiTextStyle style;
  style.setFontDescriptor(34);
  style.setFileName(QvString(u"arial.ttf"));
  style.setTypeface(QvString(u"Arial"));
  style.loadFonts(database.get());
  const auto face = QvSmartPtr<QvTrueTypeFont>::cast(style.font().get());
  ASSERT_FALSE(face.isNull());
  EXPECT_EQ(face->faceMetrics().family, "DejaVu Sans");
}

// Answers are kept for the run: the kept answer must still tell weight from weight and a
// family that is missing from one that is found.
TEST_F(KitHost, TrueTypeAnswersAreKeptPerTypefaceWeightAndSlant) {
  qvStartDrawingKit(system());
  const struct {
    const char16_t* typeface;
    bool bold;
    const char16_t* file;  // null: none found
  } cases[] = {{u"DejaVu Sans", false, u"/DejaVuSans.ttf"},
               {u"DejaVu Sans", true, u"/DejaVuSans-Bold.ttf"},
               {u"No Such Family 42", false, nullptr}};
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      SCOPED_TRACE(round);
      QvString file = u"kept";
      EXPECT_EQ(services->findTrueTypeFontFile(c.typeface, c.bold, false, file), c.file != nullptr);
      const std::u16string text = qvText(file);
      if (c.file == nullptr) {
        EXPECT_EQ(text, u"kept");
      } else {
        EXPECT_TRUE(text.ends_with(c.file)) << qvText(file).size();
      }
    }
  }
}

// Each top's tree walked on its own, as the folder list is read: the folders of every walk in
// order, a folder met again dropped.
std::vector<QvString> eachTreeWalked(const std::vector<std::string>& tops) {
  std::vector<std::string> all;
  for (const std::string& top : tops) {
    std::error_code error;
    if (!std::filesystem::is_directory(top, error)) continue;
    all.push_back(top);
    for (auto it = std::filesystem::recursive_directory_iterator(top, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      if (it->is_directory(error)) all.push_back(it->path().string());
  }
  std::vector<QvString> folders;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (std::find(all.begin(), all.begin() + std::ptrdiff_t(i), all[i]) == all.begin() + std::ptrdiff_t(i))
      folders.push_back(qvPathFromUtf8(all[i]));
  return folders;
}

TEST(KitHostFolderTrees, ListEachFolderOnceWhereFirstMetAndWalkLinkedTops) {
  QvTestFolder folder;
  folder.write("fonts/truetype/dejavu/a.ttf", "x");
  folder.write("fonts/truetype/wqy/b.ttc", "x");
  folder.write("fonts/X11/util/c.pcf", "x");
  folder.write("elsewhere/inner/d.ttf", "x");
  // A link is listed but not walked into by the tree it stands in; named as a top it is. A top
  // named with a closing slash is another name, its folders named below it without a second.
  std::filesystem::create_directory_symlink(folder / "elsewhere", folder / "fonts/linked");
  const std::vector<std::string> tops = {
      folder / "fonts/truetype", folder / "fonts", folder / "fonts/truetype/dejavu",
      folder / "fonts/linked",   folder / "missing", folder / "fonts/X11/util",
      folder / "fonts/linked/inner", folder / "fonts", folder / "elsewhere/"};
  const std::vector<QvString> folders = qvFolderTrees(tops);
  EXPECT_EQ(folders, eachTreeWalked(tops));
  EXPECT_NE(std::find(folders.begin(), folders.end(), qvPathFromUtf8(folder / "fonts/linked/inner")),
            folders.end());
  EXPECT_NE(std::find(folders.begin(), folders.end(), qvPathFromUtf8(folder / "elsewhere/inner")), folders.end());
  EXPECT_EQ(folders.size(), 10u);
}

// Each folder the walk reads answers a search in it from what the walk read: a font made after
// the walk is not found there, one the walk met is (in its own case), under a top named with
// or without a closing slash.
TEST(KitHostFolderTrees, GiveTheSearchTheEntriesOfEachFolderWalked) {
  QvTestFolder folder;
  folder.write("fonts/A.ttf", "x");
  folder.write("fonts/sub/b.ttf", "x");
  folder.write("elsewhere/c.ttf", "x");
  FolderListings listings;
  ASSERT_EQ(qvFolderTrees({folder / "fonts", folder / "elsewhere/"}, &listings).size(), 3u);
  for (const char* later : {"fonts/late.ttf", "fonts/sub/late.ttf", "elsewhere/late.ttf"}) {
    const std::string path = folder.write(later, "x");
    EXPECT_EQ(pathResolveNoCase(path), path);
    EXPECT_EQ(listings.resolveNoCase(path), "") << later;
  }
  EXPECT_EQ(listings.resolveNoCase(folder / "fonts/a.TTF"), folder / "fonts/A.ttf");
  EXPECT_EQ(listings.resolveNoCase(folder / "fonts/sub/B.TTF"), folder / "fonts/sub/b.ttf");
  EXPECT_EQ(listings.resolveNoCase(folder / "elsewhere/C.TTF"), folder / "elsewhere/c.ttf");
}

TEST(KitHostSession, StartsAndStopsTwiceAndRefusesToReadUntilTheReadersExist) {
  QvTestFolder folder;
  std::string drawing = folder.write("in.dwg", "AC1015");
  for (int round = 0; round < 2; ++round) {
    QvKitHostSession session;
    session.start();
    EXPECT_TRUE(qvIsKitRunning());
    try {
      session.readAuditWrite(qvPathFromUtf8(folder / "missing.dwg"), u"out.dwg", 23);
      ADD_FAILURE() << "read";
    } catch (const QvError& error) {
      EXPECT_EQ(error.code(), eQvCantOpenFile);
      EXPECT_NE(qvText(error.description()).find(u"missing.dwg"), std::u16string::npos);
    }
    EXPECT_EQ(qvCodeThrownBy([&] {
                session.readAuditWrite(qvPathFromUtf8(drawing), qvPathFromUtf8(folder / "o.dwg"),
                                       23);
              }),
              169);  // the loader finds the file header cut after its stamp
    session.stop();
    EXPECT_FALSE(qvIsKitRunning());
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "o.dwg"));
  qvSystemHooks().staticModuleMap = nullptr;
}

// A database of the session's host services, bare or with its default contents: two
// references (the caller's and its stub's), gone with the caller's release, before the session
// stops; ASan reports any leak.
TEST(KitHostSession, HostServicesCreateADatabaseThatGoesWithTheCallersRelease) {
  QvKitHostSession session;
  EXPECT_EQ(session.hostServices(), nullptr);
  session.start();
  QvDbHostAppServices* services = session.hostServices();
  ASSERT_NE(services, nullptr);
  EXPECT_EQ(services->databaseClass(), QvDbDatabase::staticClass());
  int destroyed = 0;
  struct Watcher : QvDbDatabaseReactor {
    int* destroyed;
    void databaseDestroying(QvDbDatabase*) override { ++*destroyed; }
  };
  QvStaticRxObject<Watcher> watcher;
  watcher.destroyed = &destroyed;
  for (bool defaults : {false, true}) {
    QvRxObjectPtr made = services->createDatabase(defaults, 0);
    auto database = QvSmartPtr<QvDbDatabase>::cast(made.get());
    made.release();
    ASSERT_FALSE(database.isNull());
    EXPECT_EQ(database->referenceCount(), 2);
    EXPECT_EQ(database->appServices(), services);
    EXPECT_EQ(database->layerTableId().isNull(), !defaults);
    database->addReactor(&watcher);
    database.release();
  }
  EXPECT_EQ(destroyed, 2);
  session.stop();
  EXPECT_EQ(session.hostServices(), nullptr);
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string corpusDrawing(const char* name) { return std::string(testDrawingsDir()) + "/dwg/" + name; }

// The FINGERPRINTGUID of an R13 or R14 file comes back from the file's header round-trip
// record, so two re-saves of one are the same bytes.
TEST(KitHostSession, ResavesOfR13AndR14DrawingsRepeat) {
  QvKitHostSession session;
  session.start();
  QvTestFolder folder;
  const auto resave = [&](const char* name, const std::string& copy) {
    session.readAuditWrite(qvPathFromUtf8(corpusDrawing(name)), qvPathFromUtf8(folder / copy), 23);
    return fileBytes(folder / copy);
  };
  for (const char* name : {"r13-example.dwg", "r14-sample.dwg"}) {
    SCOPED_TRACE(name);
    const std::string first = resave(name, "first.dwg");
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == resave(name, "second.dwg"));
  }
}

// Drawings re-saved one after another in one session, and again after a stop and a new start
// of the same session, give the bytes each gives in a session of its own.
TEST(KitHostSession, ResavesInOneSessionGiveTheBytesOfSessionsOfTheirOwn) {
  QvTestFolder folder;
  const char* const names[] = {"r2004-line.dwg", "r2007-arc.dwg", "r14-example.dwg"};
  const auto resave = [&](QvKitHostSession& session, const char* name) {
    const std::string copy = folder / "copy.dwg";
    session.readAuditWrite(qvPathFromUtf8(corpusDrawing(name)), qvPathFromUtf8(copy), 23);
    return fileBytes(copy);
  };
  std::vector<std::string> alone;
  for (const char* name : names) {
    QvKitHostSession session;
    session.start();
    alone.push_back(resave(session, name));
    session.stop();
    EXPECT_FALSE(alone.back().empty()) << name;
  }
  QvKitHostSession shared;
  for (int round = 0; round < 2; ++round) {
    shared.start();
    for (std::size_t i = 0; i < std::size(names); ++i)
      EXPECT_TRUE(resave(shared, names[i]) == alone[i]) << names[i] << " in round " << round;
    shared.stop();
  }
}

// The drawing read is gone by the time the check reads its copy, for a DWG and a DXF input:
// the two are never held at once. The copy checked is the one put in place.
TEST(KitHostSession, TheDrawingIsDroppedBeforeTheCheckReadsItsCopy) {
  QvKitHostSession session;
  session.start();
  QvTestFolder folder;
  const QvDbDatabaseCollectionPtr databases = QvDbDatabaseCollection::newInstance();
  const std::string dxf = std::string(testDrawingsDir()) + "/dxf/3dsolids.dxf";
  for (const std::string& input : {corpusDrawing("r2004-line.dwg"), dxf}) {
    SCOPED_TRACE(input);
    int heldAtCheck = -1;
    std::string checked;
    const QvReplacingOutput::Check check = [&](const std::string& path) {
      heldAtCheck = databases->databaseCount();
      checked = fileBytes(path);
      return std::string();
    };
    session.readAuditWrite(qvPathFromUtf8(input), qvPathFromUtf8(folder / "copy.dwg"), 23, check);
    EXPECT_EQ(heldAtCheck, 0);
    EXPECT_FALSE(checked.empty());
    EXPECT_TRUE(checked == fileBytes(folder / "copy.dwg"));
  }
}

// A user's save is flushed to disk, the file and then its folder; the converter's private copy
// is written whole and put in place without either.
TEST(KitHostSession, OnlyAKeptOutputIsFlushedToDisk) {
  QvKitHostSession session;
  session.start();
  QvTestFolder folder;
  const auto flushesOf = [&](const std::string& copy, QvOutputUse use) {
    const int before = fsyncCalls.load();
    session.readAuditWrite(qvPathFromUtf8(corpusDrawing("r2000-text.dwg")), qvPathFromUtf8(folder / copy), 23,
                           {}, nullptr, use);
    return fsyncCalls.load() - before;
  };
  EXPECT_EQ(flushesOf("kept.dwg", QvOutputUse::kKept), 2);
  EXPECT_EQ(flushesOf("private.dwg", QvOutputUse::kPrivateCopy), 0);
  const std::string kept = fileBytes(folder / "kept.dwg");
  EXPECT_FALSE(kept.empty());
  EXPECT_EQ(fileBytes(folder / "private.dwg").size(), kept.size());
}

// A private text DXF copy keeps every bit of its reals, a kept one the 16 digits of a file for
// other programs: a coordinate of 17 significant digits and a small one of 17 past six zeros.
TEST(KitHostSession, APrivateDxfCopyKeepsEveryBitOfItsReals) {
  QvKitHostSession session;
  session.start();
  QvTestFolder folder;
  const std::string drawing = folder / "line.dxf";
  std::ofstream(drawing, std::ios::binary) << "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n"
                                              "0.30000000000000004\n 20\n0.000012345678901234568\n 30\n0.0\n"
                                              " 11\n1.0\n 21\n1.0\n 31\n0.0\n  0\nENDSEC\n  0\nEOF\n";
  const auto copyOf = [&](const char* name, QvOutputUse use) {
    session.readAuditWrite(qvPathFromUtf8(drawing), qvPathFromUtf8(folder / name), 23, {}, nullptr, use, 1);
    return fileBytes(folder / name);
  };
  const std::string exact = copyOf("private.dxf", QvOutputUse::kPrivateCopy);
  EXPECT_NE(exact.find(" 10\r\n0.30000000000000004\r\n 20\r\n0.000012345678901234568\r\n"), std::string::npos);
  const std::string kept = copyOf("kept.dxf", QvOutputUse::kKept);
  EXPECT_NE(kept.find(" 10\r\n0.3\r\n 20\r\n0.0000123456789012\r\n"), std::string::npos);
}

// A private copy takes a name nothing has, or the place of the empty file that reserved its
// name, without a rename over it (which makes some file systems write the copy out at once);
// a file with content at its name, and any kept output, is replaced by the rename, so that
// the old version stays whole until the new one is. A copy the check refuses leaves the name
// as it was (none where there was none), and the check reads the file where it ends up.
TEST(KitHostSession, APrivateCopyReplacesOnlyItsEmptyPlaceholderWithoutARename) {
  QvKitHostSession session;
  session.start();
  QvTestFolder folder;
  const std::string drawing = corpusDrawing("r2000-text.dwg");
  const char* const kNoFile = nullptr;
  const auto write = [&](const std::string& name, const char* before, QvOutputUse use,
                         const QvReplacingOutput::Check& check = {}) {
    const std::string path = folder / name;
    if (before != kNoFile) std::ofstream(path, std::ios::binary) << before;
    const int renames = replacingRenames.load();
    try {
      session.readAuditWrite(qvPathFromUtf8(drawing), qvPathFromUtf8(path), 23, check, nullptr, use);
    } catch (const QvError&) {
    }
    return replacingRenames.load() - renames;
  };
  struct Case {
    const char* name;
    const char* before;
    QvOutputUse use;
    int replacingRenames;
    bool checkedInPlace;  // else under a temporary name
  };
  for (const Case& c : {Case{"private.dwg", "", QvOutputUse::kPrivateCopy, 0, false},
                        Case{"fresh.dwg", kNoFile, QvOutputUse::kPrivateCopy, 0, true},
                        Case{"full.dwg", "old", QvOutputUse::kPrivateCopy, 1, false},
                        Case{"kept.dwg", "", QvOutputUse::kKept, 1, false},
                        Case{"new.dwg", kNoFile, QvOutputUse::kKept, 0, false}}) {
    SCOPED_TRACE(c.name);
    std::string checked;
    const auto check = [&](const std::string& path) {
      checked = path;
      return std::string();
    };
    EXPECT_EQ(write(c.name, c.before, c.use, check), c.replacingRenames);
    const std::string written = fileBytes(folder / c.name);
    EXPECT_GT(written.size(), 1000u);
    EXPECT_EQ(written.substr(0, 6), "AC1015");
    EXPECT_EQ(checked == folder / c.name, c.checkedInPlace) << checked;
  }
  const auto refuse = [](const std::string&) { return std::string("refused"); };
  EXPECT_EQ(write("refused.dwg", "", QvOutputUse::kPrivateCopy, refuse), 0);
  EXPECT_EQ(write("refused-fresh.dwg", kNoFile, QvOutputUse::kPrivateCopy, refuse), 0);
  EXPECT_TRUE(std::filesystem::exists(folder / "refused.dwg"));
  EXPECT_EQ(fileBytes(folder / "refused.dwg"), "");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"fresh.dwg", "full.dwg", "kept.dwg", "new.dwg", "private.dwg",
                                            "refused.dwg"}));
}

// A new database takes its FINGERPRINTGUID from the host services' GUID source (random ones
// without a source), which a test fixes to make saves of drawings without a GUID repeat.
TEST(KitHostSession, NewDatabasesTakeTheirGuidFromTheHostServicesSource) {
  QvKitHostSession session;
  session.start();
  QvDbHostAppServices& services = *session.hostServices();
  const auto guidOfNew = [&] {
    return QvSmartPtr<QvDbDatabase>::cast(services.createDatabase(false, 0).get())->valueFINGERPRINTGUID();
  };
  EXPECT_NE(guidOfNew(), guidOfNew());
  const QvString fixed(u"{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9}");
  services.setGuidSource([&] { return fixed; });
  EXPECT_EQ(guidOfNew(), fixed);
  EXPECT_EQ(guidOfNew(), fixed);
  services.setGuidSource(nullptr);
  EXPECT_NE(guidOfNew(), fixed);
}

// The copy made to be drawn leaves the save's preparation in its database, which is dropped
// once written, instead of taking it back: the file is the one a save that takes it back
// writes, for drawings of every version the preparation changes something in.
TEST(KitHostSession, ACopyMadeToBeDrawnIsTheFileASaveThatTakesItsPreparationBackWrites) {
  QvKitHostSession session;
  session.start();
  QvTestFolder folder;
  for (const char* name : {"r2004-sample.dwg", "r2007-sample.dwg", "r2010-sample.dwg", "r2010-text.dwg",
                           "r2000-sample.dwg", "r14-sample.dwg", "r13-example.dwg"}) {
    SCOPED_TRACE(name);
    const QvString input = qvPathFromUtf8(corpusDrawing(name));
    session.readAuditWrite(input, qvPathFromUtf8(folder / "copy.dwg"), 23);
    QvDbDatabasePtr database = session.readAndAudit(input);
    database->assignPROXYGRAPHICS(1);
    session.writeReplacing(*database, qvPathFromUtf8(folder / "taken-back.dwg"), 23);
    const std::string copy = fileBytes(folder / "copy.dwg");
    EXPECT_FALSE(copy.empty());
    EXPECT_TRUE(copy == fileBytes(folder / "taken-back.dwg"));
  }
}

// The editor settings an R13 or R14 header holds are the host's: a read hands them to the host
// services, a save as R14 writes the host's.
TEST(KitHostSession, EditorSettingsOfAnR14HeaderTravelThroughTheHostServices) {
  QvTestFolder folder;
  const std::string copy = folder / "settings.dwg";
  QvKitHostSession writer;
  writer.start();
  QvDbDatabasePtr database = writer.readAndAudit(qvPathFromUtf8(corpusDrawing("r14-sample.dwg")));
  QvDbHostAppServices& services = *writer.hostServices();
  services.writeATTDIA(true);
  services.writeOSMODE(4133);
  services.writeDRAGMODE(1);
  writer.writeReplacing(*database, qvPathFromUtf8(copy), 21);
  database.release();
  writer.stop();

  QvKitHostSession reader;
  reader.start();
  EXPECT_FALSE(reader.hostServices()->readATTDIA());
  reader.readAndAudit(qvPathFromUtf8(copy));
  EXPECT_TRUE(reader.hostServices()->readATTDIA());
  EXPECT_EQ(reader.hostServices()->readOSMODE(), 4133);
  EXPECT_EQ(reader.hostServices()->readDRAGMODE(), 1);
}

}  // namespace
