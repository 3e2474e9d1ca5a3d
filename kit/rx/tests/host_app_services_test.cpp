#include "kit/rx/host_app_services.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

// A layout manager's operations return object ids (the id is a plain pointer; nothing of the
// database is linked).
#include "kit/db/core/ids/object_id.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/file_buf.h"
#include "kit/rx/file_path.h"
#include "kit/rx/font_map.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_temp_folder.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Services whose system font folder is a test folder.
class TestHostServices : public QvDbHostAppServices {
 public:
  std::vector<QvString> systemFontFolders() override { return {fontFolder}; }
  QvString fontMapFileName() const override { return mapFile; }
  void warnText(const QvString& text) override { warnings.push_back(qvText(text)); }
  QvString fontFolder;
  QvString mapFile;
  std::vector<std::u16string> warnings;
};

class HostServices : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    host = QvRxObjectImpl<TestHostServices>::createObject();
  }
  std::u16string locate(const std::string& name, const std::string& drawing, int hint) {
    return qvText(host->locateFile(qvPathFromUtf8(name), qvPathFromUtf8(drawing), hint));
  }
  std::u16string wide(const std::string& path) { return qvText(qvPathFromUtf8(path)); }
  QvSmartPtr<TestHostServices> host;
  QvTestFolder folder;
};

TEST_F(HostServices, LocatesFontsInTheAcadFoldersInOrder) {
  std::string second = folder.write("second/txt.shx", "x");
  folder.write("third/txt.shx", "x");
  std::string big = folder.write("third/BigFont.SHX", "x");
  std::string pattern = folder.write("third/acad.pat", "x");
  QvScopedEnvironment acad(
      "ACAD", (folder / "missing;" + folder / "second" + ":" + folder / "third/").c_str());
  struct Case {
    const char* name;
    int hint;
    std::u16string expected;
  };
  const Case cases[] = {
      {"txt", kQvFindShapeFont, wide(second)},  // ".shx" added to a bare name
      {"C:\\fonts\\txt.shx", kQvFindShapeFont, wide(second)},
      {"TXT.SHX", kQvFindAnyFont, wide(second)},  // matched without case
      {"bigfont", kQvFindShapeOrPattern, wide(big)},
      {"acad.pat", kQvFindShapeOrPattern, wide(pattern)},  // nothing added to ".pat"
      {"nothing", kQvFindShapeFont, u""},
      {"txt", kQvFindDrawing, u""},  // drawings are not fonts
  };
  for (const Case& c : cases) EXPECT_EQ(locate(c.name, "", c.hint), c.expected) << c.name;
}

TEST_F(HostServices, LocatesDrawingReferencesAndFontsBesideTheDrawing) {
  QvScopedEnvironment acad("ACAD", nullptr);
  std::string drawing = folder.write("site/Plan.dwg", "x");
  std::string part = folder.write("site/part.dwg", "x");
  std::string font = folder.write("site/local.shx", "x");
  EXPECT_EQ(locate("xrefs\\PART", drawing, kQvFindDrawing), wide(part));
  EXPECT_EQ(locate("PART", "", kQvFindDrawing), u"");
  EXPECT_EQ(locate("PART", drawing, kQvFindBesideDrawing), u"");  // ".dwg" only for drawings
  EXPECT_EQ(locate("local", drawing, kQvFindShapeFont), wide(font));
  EXPECT_EQ(locate("local.shx", drawing, kQvFindTrueTypeFont), u"");
  // A name whose folder parts are not "." names another file than its last part beside the
  // drawing does: it is still looked for.
  std::string inner = folder.write("site/v./inner.png", "x");
  std::string deeper = folder.write("site/deep/plan.dwg", "x");
  EXPECT_EQ(locate("v./inner.png", drawing, kQvFindBesideDrawing), wide(inner));
  EXPECT_EQ(locate("../local.shx", deeper, kQvFindBesideDrawing),
            wide(folder / "site/deep/../local.shx"));
  EXPECT_EQ(locate("./inner.png", drawing, kQvFindBesideDrawing), u"");
  EXPECT_EQ(locate("./part.dwg", drawing, kQvFindBesideDrawing), wide(folder / "site/part.dwg"));
}

// A reference beside the drawing is looked for in the listing the services keep of the drawing's
// folder, as fonts beside it are: a file made there after a search listed the folder is not
// seen by these services, only by new ones.
TEST_F(HostServices, ReferencesBesideTheDrawingAreAnsweredFromTheFolderListedOnce) {
  QvScopedEnvironment acad("ACAD", nullptr);
  const std::string drawing = folder.write("site/plan.dwg", "x");
  EXPECT_EQ(locate("local", drawing, kQvFindShapeFont), u"");  // lists the drawing's folder
  const std::string image = folder.write("site/Image.PNG", "x");
  const std::string part = folder.write("site/part.dwg", "x");
  struct Case {
    const char* name;
    int hint;
    const std::string& found;
  };
  const Case cases[] = {
      {"image.png", kQvFindBesideDrawing, image},   {"PART", kQvFindDrawing, part},
      {"x\\IMAGE.png", kQvFindBesideDrawing9, image}, {"part.DWG", kQvFindBesideDrawing10, part},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(locate(c.name, drawing, c.hint), u"") << c.name;
    const QvSmartPtr<TestHostServices> fresh = QvRxObjectImpl<TestHostServices>::createObject();
    EXPECT_EQ(qvText(fresh->locateFile(qvPathFromUtf8(c.name), qvPathFromUtf8(drawing), c.hint)),
              wide(c.found))
        << c.name;
  }
}

TEST_F(HostServices, LooksForTrueTypeFontsInTheSystemFontFolders) {
  QvScopedEnvironment acad("ACAD", nullptr);
  std::string ttf = folder.write("fonts/dejavusans.ttf", "x");
  host->fontFolder = qvPathFromUtf8(folder / "fonts");
  EXPECT_EQ(locate("DejaVuSans.TTF", "", kQvFindAnyFont), wide(ttf));
  EXPECT_EQ(locate("DejaVuSans", "", kQvFindTrueTypeFont), wide(ttf));
  EXPECT_EQ(locate("DejaVuSans", "", kQvFindShapeFont), u"");
}

TEST_F(HostServices, FontSearchesOfLongLivedServicesAnswerAsFreshServices) {
  const std::string acadFont = folder.write("acad/TXT.SHX", "x");
  folder.write("acad/BigFont.shx", "x");
  folder.write("acad/ltypeshp.shx", "x");
  const std::string planA = folder.write("siteA/plan.dwg", "x");
  const std::string localA = folder.write("siteA/local.shx", "x");
  folder.write("siteA/Own.TTF", "x");
  const std::string planB = folder.write("siteB/plan.dwg", "x");
  const std::string localB = folder.write("siteB/LOCAL.shx", "x");
  folder.write("siteB/part.dwg", "x");
  folder.write("fonts/sub/dejavusans.ttf", "x");
  folder.write("fonts/simplex.shx", "x");
  QvScopedEnvironment acad("ACAD", (folder / "acad").c_str());
  struct Case {
    const char* name;
    const std::string& drawing;
    int hint;
  };
  const std::string none;
  const Case cases[] = {
      {"txt", none, kQvFindShapeFont},           {"txt.shx", planA, kQvFindAnyFont},
      {"bigfont", planB, kQvFindShapeFont},      {"LTYPESHP.SHX", none, kQvFindShapeFont},
      {"local", planA, kQvFindShapeFont},        {"local", planB, kQvFindShapeFont},
      {"LOCAL.SHX", planA, kQvFindAnyFont},      {"own.ttf", planA, kQvFindAnyFont},
      {"own.ttf", planB, kQvFindAnyFont},        {"Own", planA, kQvFindTrueTypeFont},
      {"DejaVuSans", planB, kQvFindTrueTypeFont}, {"simplex.shx", none, kQvFindAnyFont},
      {"simplex", planA, kQvFindTrueTypeFont},   {"missing", planA, kQvFindShapeFont},
      {"Arial", planB, kQvFindAnyFont},          {"D:\\fonts\\local.shx", planB, kQvFindShapeOrPattern},
      {"part", planB, kQvFindDrawing},           {"siteA/LOCAL.shx", none, kQvFindAnyFont},
  };
  host->fontFolder = qvPathFromUtf8(folder / "fonts/sub");
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      const QvSmartPtr<TestHostServices> fresh = QvRxObjectImpl<TestHostServices>::createObject();
      fresh->fontFolder = host->fontFolder;
      const QvString name = qvPathFromUtf8(c.name), drawing = qvPathFromUtf8(c.drawing);
      EXPECT_EQ(qvText(host->locateFile(name, drawing, c.hint)),
                qvText(fresh->locateFile(name, drawing, c.hint)))
          << c.name << " beside " << c.drawing;
    }
  }
  // Each drawing folder answers for itself.
  EXPECT_EQ(locate("local", planA, kQvFindShapeFont), wide(localA));
  EXPECT_EQ(locate("local", planB, kQvFindShapeFont), wide(localB));
  EXPECT_EQ(locate("own.ttf", planB, kQvFindAnyFont), u"");
  EXPECT_EQ(locate("txt", planB, kQvFindShapeFont), wide(acadFont));
}

// The font map is process-wide: each test starts and ends without one.
class HostFontMap : public HostServices {
 protected:
  void SetUp() override {
    HostServices::SetUp();
    qvReleaseFontMapper();
  }
  void TearDown() override {
    qvReleaseFontMapper();
    HostServices::TearDown();
  }
  std::u16string mapped(const char16_t* name, int kind = kQvFindShapeFont) {
    return qvText(host->mappedFontName(name, kind));
  }
};

TEST_F(HostFontMap, MapsFontsThroughTheFileTheServicesName) {
  EXPECT_EQ(mapped(u"romans.shx"), u"");  // no map file: nothing mapped, nothing loaded
  EXPECT_FALSE(qvFontMapLoaded());
  host->mapFile = qvPathFromUtf8(folder / "missing.fmp");
  EXPECT_EQ(mapped(u"romans.shx"), u"");
  EXPECT_FALSE(qvFontMapLoaded());

  host->mapFile = qvPathFromUtf8(folder.write("fonts.fmp", "romans.shx;simplex.shx\r\nArial.ttf;\n"));
  struct Case {
    const char16_t* name;
    int kind;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"ROMANS.SHX", kQvFindShapeFont, u"simplex.shx"},
      {u"C:\\fonts\\romans.shx", kQvFindAnyFont, u"simplex.shx"},  // by its file name
      {u"romans.shx", kQvFindTrueTypeFont, u""},                 // TrueType is never mapped
      {u"Arial.ttf", kQvFindAnyFont, u""},                       // a line without substitute
      {u"txt.shx", kQvFindShapeFont, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(mapped(c.name, c.kind), c.expected) << qvPathToUtf8(c.name);
  EXPECT_TRUE(qvFontMapLoaded());
  EXPECT_TRUE(host->warnings.empty());
}

TEST_F(HostFontMap, AMapTooLargeIsReportedAndLeavesNoneLoaded) {
  host->mapFile = qvPathFromUtf8(
      folder.write("huge.fmp", std::string(kQvFontMapMaxBytes + 1, '#')));
  EXPECT_EQ(mapped(u"romans.shx"), u"");
  EXPECT_FALSE(qvFontMapLoaded());
  ASSERT_EQ(host->warnings.size(), 1u);
  EXPECT_EQ(mapped(u"romans.shx"), u"");  // tried again on the next call
  EXPECT_EQ(host->warnings.size(), 2u);
}

TEST_F(HostServices, SubstitutesTheAlternateFontExceptForTrueTypeAndGdt) {
  struct Case {
    const char16_t* name;
    int kind;
    std::u16string expected;
  };
  for (const Case& c :
       {Case{u"GDT.SHX", 1, u""}, Case{u"gdt", 1, u""}, Case{u"GDT.SHX", 2, u"simplex.shx"},
        Case{u"romans", 1, u"simplex.shx"}, Case{u"arial", 3, u""}, Case{u"romans", 4, u""}})
    EXPECT_EQ(qvText(host->substituteFontName(c.name, c.kind)), c.expected)
        << qvText(QvString(c.name)).size() << c.kind;
  host->writeFONTALT(u"txt.shx");
  EXPECT_EQ(qvText(host->substituteFontName(u"romans", 2)), u"txt.shx");
}

TEST_F(HostServices, VariablesStartFromTheirDefaultsAndStoreWhatIsWritten) {
  EXPECT_EQ(host->readOSMODE(), 37);
  EXPECT_EQ(host->readLWDISPSCALE(), 0.55);
  EXPECT_EQ(host->readLWDEFAULT(), 25);
  EXPECT_EQ(host->readMAXHATCHDENSITY(), 1000000);
  EXPECT_EQ(qvText(host->readFONTALT()), u"simplex.shx");
  EXPECT_EQ(host->readGRIPCOLOR(), 160);
  EXPECT_TRUE(host->readPDFOSNAP());
  EXPECT_TRUE(host->readLOCALROOTPREFIX().isEmpty());
  host->writePICKBOX(7);
  EXPECT_EQ(host->readPICKBOX(), 7);
  host->writePICKBOX(-4);
  EXPECT_EQ(host->readPICKBOX(), -4);
}

// The lines a meter prints while call runs.
template <class Call>
std::string meterOutput(QvDbHostAppProgressMeter& meter, Call call) {
  std::FILE* file = std::tmpfile();
  meter.setMeterOutput(file);
  call();
  meter.setMeterOutput(nullptr);
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text += char(c);
  std::fclose(file);
  return text;
}

TEST_F(HostServices, MeterPrintsProgressWhenItMovesByMoreThanSevenTenthsOfAPercent) {
  std::string lines = meterOutput(*host, [&] {
    host->startMeter(u"Loading");
    host->setMeterLimit(1000);
    for (int i = 0; i < 8; ++i) host->stepMeter();
    for (int i = 0; i < 7; ++i) host->stepMeter();
    host->stepMeter();
    host->stopMeter();
  });
  EXPECT_EQ(lines,
            "------- Started Loading\nMeter Limit: 1000\nProgress: 0.80%\nProgress: 1.60%\n"
            "------- Stopped\n");
  std::string none = meterOutput(*host, [&] {
    host->setMeterLimit(0);
    for (int i = 0; i < 50; ++i) host->stepMeter();
  });
  EXPECT_EQ(none, "Meter Limit: 0\n");
  host->setMeterSilent(true);
  EXPECT_EQ(meterOutput(*host, [&] { host->startMeter(u"quiet"); }), "");
}

TEST_F(HostServices, IdentityComesFromTheLibraryInformation) {
  const QvDbLibraryInfo& info = qvDbLibraryInfo();
  EXPECT_EQ(&info, &qvDbLibraryInfo());
  EXPECT_EQ(qvText(info.versionText()), u"3.02");
  EXPECT_EQ(qvText(host->productVersionText()), u"3.02");
  EXPECT_EQ(qvText(host->releaseVersionText()), u"3.02");
  EXPECT_EQ(host->productMajorVersion(), 3);
  EXPECT_EQ(host->releaseMajorVersion(), 3);
  EXPECT_EQ(host->releaseMinorVersion(), 2);
  EXPECT_EQ(qvText(host->productName()), qvText(info.productName()));
  EXPECT_EQ(qvText(host->programName()), qvText(info.productName()));
  EXPECT_EQ(qvText(host->companyName()), qvText(info.maker()));
  EXPECT_FALSE(info.productName().isEmpty() || info.maker().isEmpty() ||
               info.legalNotice().isEmpty() || info.buildText().isEmpty());
  // The reserved slots.
  EXPECT_EQ(qvText(host->unsupportedText(host.get(), nullptr, 7, -1, u"x")), u"*unsupported*");
  EXPECT_EQ(host->optionAlwaysOn(), 1);
  EXPECT_FALSE(host->optionAlwaysOff(host.get(), 1, 1));
  host->noOpHook(host.get(), 1, 2);
  host->disposeProgressMeter(host->progressMeter());
  EXPECT_EQ(host->progressMeter(), static_cast<QvDbHostAppProgressMeter*>(host.get()));
  EXPECT_TRUE(host->nullServiceA().isNull() && host->nullServiceB().isNull() &&
              host->nullServiceC().isNull() && host->nullServiceD().isNull() &&
              host->newDatabaseCompanion().isNull());
}

TEST_F(HostServices, ConsoleWritesFormatTheWideTextAsUtf8) {
  std::FILE* file = std::tmpfile();
  const QvString word(u"\u00e9t\u00e9");
  const QvFormatArg args[] = {word, 42};
  qvConsoleWrite(file, u"%ls: %d\n", args);
  qvConsoleWrite(nullptr, u"%ls: %d\n", args);
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text += char(c);
  std::fclose(file);
  EXPECT_EQ(text, "\xc3\xa9t\xc3\xa9: 42\n");
}

TEST_F(HostServices, ReadingADrawingOpensTheFileFirst) {
  std::string missing = folder / "missing.dwg";
  try {
    host->readDrawingFile(qvPathFromUtf8(missing), false, false, kQvShareDenyNone, u"");
    ADD_FAILURE() << "read";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), eQvCantOpenFile);
    EXPECT_NE(qvText(error.description()).find(wide(missing)), std::u16string::npos);
  }
  std::string there = folder.write("there.dwg", "AC1015");
  EXPECT_EQ(qvCodeThrownBy([&] {
              host->readDrawingFile(qvPathFromUtf8(there), false, false, kQvShareDenyNone, u"");
            }),
            eQvNotImplementedYet);
  EXPECT_EQ(qvText(host->messageText(eQvInvalidInput)), u"Invalid input");
}

TEST_F(HostServices, WarningsForObjectsNameTheObject) {
  host->warnCodeForObject(eQvInvalidInput, 0, u"QvDbLine");
  host->warnCodeForObject(eQvInvalidInput, 0x2AF, u"QvDbLine");
  host->warnCodeForObject(eQvInvalidInput, 0xFFFFFFFFFFFFFFFFull, u"");
  EXPECT_EQ(host->warnings,
            (std::vector<std::u16string>{
                u"Invalid input", u"Invalid input\nObject of class QvDbLine, handle 2AF",
                u"Invalid input\nObject with handle FFFFFFFFFFFFFFFF"}));
}

TEST_F(HostServices, PasswordCacheIsMadeOnceAndShared) {
  QvSmartPtr<QvPasswordCache> cache = host->passwordCache();
  cache->add(u"first");
  EXPECT_EQ(host->passwordCache().get(), cache.get());
  EXPECT_EQ(cache->referenceCount(), 2);
  EXPECT_EQ(host->passwordCache()->count(), 1u);
}

// A manager of the layout manager's kind that does nothing.
struct TestLayoutManager : QvDbLayoutManager {
  void makeLayoutCurrent(QvDbDatabase&, QvDbObjectId) override {}
  QvString currentLayoutName(QvDbDatabase&, bool) override { return QvString(); }
  QvDbObjectId currentSpaceId(QvDbDatabase&) override { return QvDbObjectId(); }
  QvDbObjectId findLayout(QvDbDatabase&, const QvString&) override { return QvDbObjectId(); }
  void eraseLayout(QvDbDatabase&, const QvString&) override {}
  QvDbObjectId createLayout(QvDbDatabase&, const QvString&, QvDbObjectId*) override { return QvDbObjectId(); }
  void changeLayoutName(QvDbDatabase&, const QvString&, const QvString&) override {}
  QvDbObjectId copyLayout(QvDbDatabase&, const QvDbLayout*, const QvString&, std::int32_t) override {
    return QvDbObjectId();
  }
  void reservedFirst() override {}
  void reservedSecond() override {}
  std::int32_t layoutCount(QvDbDatabase&) override { return 0; }
  void attachReactor(QvDbLayoutManagerReactor*) override {}
  void detachReactor(QvDbLayoutManagerReactor*) override {}
};

struct TestValidator : QvDbPlotSettingsValidator {
  void rebuildLists(QvRxObject* pageSetup) override { refreshed += pageSetup == nullptr ? 1 : 100; }
  int refreshed = 0;
};

struct TestHatchManager : QvHatchPatternManager {
  void setHostServices(QvDbHostAppServices* given) override {
    services = given;
    ++handed;
  }
  QvDbHostAppServices* services = nullptr;
  int handed = 0;
};

template <class T>
QvRxObject* newObject() {
  return new QvRxObjectImpl<T>();
}

// A class registered under name for the test's length.
class ScopedClass {
 public:
  ScopedClass(const char16_t* name, QvRxCreationFunction creation)
      : descriptor_(qvRegisterClassDescriptor(QvString(name), QvRxObject::staticClass(),
                                              creation, 0, 0, 0, QvString(), QvString())) {}
  ScopedClass(const ScopedClass&) = delete;
  ScopedClass& operator=(const ScopedClass&) = delete;
  ~ScopedClass() { qvUnregisterClassDescriptor(descriptor_); }

 private:
  QvRxClass* descriptor_;
};

TEST_F(HostServices, ManagersNeedTheirRegisteredClassAndItsKindOfObject) {
  struct Case {
    const char16_t* className;
    std::function<void()> ask;
  };
  const Case cases[] = {
      {u"QvDbLayoutManager", [&] { host->layoutManager(); }},
      {u"QvDbPlotSettingsValidatorImpl", [&] { host->plotSettingsValidator(); }},
      {u"QvHatchPatternManager", [&] { host->hatchPatternManager(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qvPathToUtf8(c.className));
    EXPECT_EQ(qvCodeThrownBy(c.ask), eQvNotInitializedYet);
    {
      ScopedClass nothing(c.className, nullptr);  // the descriptor's own refusal
      EXPECT_EQ(qvCodeThrownBy(c.ask), eQvNotApplicable);
    }
    {
      ScopedClass wrong(c.className, newObject<TestLayoutManager>);
      if (c.className != cases[0].className) EXPECT_EQ(qvCodeThrownBy(c.ask), eQvNotThatKindOfClass);
    }
    {
      ScopedClass other(c.className, newObject<TestHatchManager>);
      if (c.className != cases[2].className) EXPECT_EQ(qvCodeThrownBy(c.ask), eQvNotThatKindOfClass);
    }
  }
}

TEST_F(HostServices, ManagersAreMadeOnceAndPreparedOnEveryCall) {
  ScopedClass layouts(u"QvDbLayoutManager", newObject<TestLayoutManager>);
  ScopedClass validators(u"QvDbPlotSettingsValidatorImpl", newObject<TestValidator>);
  ScopedClass patterns(u"QvHatchPatternManager", newObject<TestHatchManager>);

  QvRxObjectPtr layout = host->layoutManager();
  EXPECT_EQ(host->layoutManager().get(), layout.get());
  EXPECT_EQ(layout->referenceCount(), 2);  // the services' and ours

  auto* validator = dynamic_cast<TestValidator*>(host->plotSettingsValidator());
  ASSERT_NE(validator, nullptr);
  EXPECT_EQ(host->plotSettingsValidator(), validator);
  EXPECT_EQ(validator->refreshed, 1);  // its lists built for no page setup once, when made
  EXPECT_EQ(validator->referenceCount(), 1);

  auto* manager = dynamic_cast<TestHatchManager*>(host->hatchPatternManager());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(host->hatchPatternManager(), manager);
  EXPECT_EQ(manager->services, host.get());
  EXPECT_EQ(manager->handed, 2);
  host = nullptr;  // the services release what they made
  EXPECT_EQ(layout->referenceCount(), 1);
}

}  // namespace
