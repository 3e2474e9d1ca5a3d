/*
 * Drives the setters of the database's header variables and checks three things together: the
 * value stored, the error thrown and the notices sent. A fixture builds one writable database with
 * a watcher attached, and the watchers of database and editor append to the same log, so the order
 * across both kinds of listener can be compared as one list. The tests cover refused values, edge
 * values, unchanged values, grouped changes, reactors that come and go during a notice, legacy
 * variables, id checks and local times. Tests that call listenAsEditor add an editor to the system
 * registry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/core/filers/filing_classes.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/core/object/object_reactor.h"
#include "kit/db/core/header/sysvar_errors.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/rx/common_messages.h"

namespace header_setter_tests {

// Cuts each UTF-16 unit to one char, which is exact only for plain ASCII such as the variable
// names logged here.
std::string narrow(const QvString& text) {
  std::string out;
  for (char16_t c : qvText(text)) out.push_back(char(c));
  return out;
}

// Logs the header notices of the database reactors, with the variable where it has one.
class HeaderWatcher : public QvDbDatabaseReactor {
 public:
  // The log is borrowed and must outlive the watcher; the fixture's log_ serves for all of them.
  HeaderWatcher(NoticeLog* log, std::string name) : log_(log), name_(std::move(name)) {}
  static QvSmartPtr<HeaderWatcher> make(NoticeLog* log, std::string name) {
    return makeLoggingReactor<HeaderWatcher>(log, std::move(name));
  }
  // Answers with the base reactor's class, so the watcher needs no registration of its own, only
  // that of QvDbDatabaseReactor in SetUp.
  static QvRxClass* staticClass() { return QvDbDatabaseReactor::staticClass(); }

  void headerSysVarWillChange(const QvDbDatabase*, const QvString& name) override {
    note("will " + narrow(name));
    // The callback runs after the line is logged, so a watcher that removes itself in it still
    // shows the notice it was handling.
    if (onWillChange) onWillChange();
  }
  void headerSysVarChanged(const QvDbDatabase*, const QvString& name, bool) override {
    note("changed " + narrow(name));
  }
  void beforeANGDIR(const QvDbDatabase*) override { note("beforeANGDIR"); }
  void afterANGDIR(const QvDbDatabase*) override { note("afterANGDIR"); }
  void beforeDIMADEC(const QvDbDatabase*) override { note("beforeDIMADEC"); }
  void afterDIMADEC(const QvDbDatabase*) override { note("afterDIMADEC"); }
  std::function<void()> onWillChange;

 private:
  void note(const std::string& what) { log_->push_back(name_ + " " + what); }
  NoticeLog* log_;
  std::string name_;
};

// Hears the same changes through the editor. Its lines start with "editor", which keeps them apart
// from the database's lines in the shared log.
class EditorWatcher : public QvEditorReactor {
 public:
  explicit EditorWatcher(NoticeLog* log) : log_(log) {}
  static QvRxClass* staticClass() { return QvEditorReactor::staticClass(); }
  void sysVarWillChange(QvDbDatabase*, const QvString& name) override {
    log_->push_back("editor will " + narrow(name));
  }
  void sysVarChanged(QvDbDatabase*, const QvString& name) override {
    log_->push_back("editor changed " + narrow(name));
  }

 private:
  NoticeLog* log_;
};

// Holds the registered classes and the database for each test. Registration comes before
// construction, and TearDown undoes the steps in the opposite order.
class HeaderSetters : public ObjectBaseTest {
 protected:
  void SetUp() override {
    ObjectBaseTest::SetUp();
    qvRegisterFilingClasses();  // the result buffers of range errors
    qvRegisterEventClasses();
    QvDbDatabase::registerClass();
    QvDbDatabaseReactor::registerClass();
    QvDbObjectContextManager::registerClass();
    database_ =
        QvDbDatabasePtr::adopt(static_cast<QvDbDatabase*>(QvDbDatabase::constructInstance()));
    // A setter that changes a value asks for write access and throws eQvNotOpenForWrite without
    // it; two tests clear this state to provoke that.
    database_->impl()->setState(kQvOpenForWrite);
    watcher_ = HeaderWatcher::make(&log_, "db");
    // The watcher joins last, so nothing done while the database is set up can reach the log.
    database_->addReactor(watcher_.get());
  }
  void TearDown() override {
    // The database and its watcher are let go while their classes are still registered.
    database_.release();
    watcher_.release();
    QvDbObjectContextManager::unregisterClass();
    QvDbDatabaseReactor::unregisterClass();
    QvDbDatabase::unregisterClass();
    qvUnregisterEventClasses();
    qvUnregisterFilingClasses();
    ObjectBaseTest::TearDown();
  }
  // Optional, because it lengthens the expected logs: tests that do not call it see only the
  // database's notices.
  void listenAsEditor() {
    editor_ = QvEditorImpl::newInstance();
    // The setters reach the editor through this registry entry, so a test that removes the entry
    // silences the editor even though editor_ still holds it.
    qvSystemRegistry()->setItem(u"QvRxEvent", editor_.get(), nullptr);
    editor_->addReactor(
        QvSmartPtr<EditorWatcher>::adopt(new QvRxObjectImpl<EditorWatcher>(&log_)).get());
  }
  QvDbDatabasePtr database_;
  QvSmartPtr<HeaderWatcher> watcher_;
  QvSmartPtr<QvEditorImpl> editor_;
};

using Assign = std::function<void(QvDbDatabase&)>;

// A refused value: the error names the variable and carries the description; nothing is told.
struct Refusal {
  const char* what;
  Assign assign;
  // Dimension variables are named in lower case in their errors, as in "dimadec", and the others
  // in upper case.
  const char16_t* name;
  const char16_t* description;
};

TEST_F(HeaderSetters, RefusedValuesThrowNamingTheVariableBeforeAnyNotice) {
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  // Most numeric rows sit just past a limit. The nextafter value is the first double above 2 pi,
  // although the message shows the rounded 6.28319, and 1e-310 is positive but below the smallest
  // normal double. NaN has rows of its own because comparisons with it are false, so a check that
  // only asks whether a value is below or above the limits would let it through.
  const Refusal cases[] = {
      {"DIMADEC 9", [](QvDbDatabase& d) { d.assignDIMADEC(9); }, u"dimadec",
       u"Requires an integer between -1 and 8."},
      {"ANGDIR 2", [](QvDbDatabase& d) { d.assignANGDIR(2); }, u"ANGDIR",
       u"Requires 0 or 1 only."},
      {"SPLINETYPE 4", [](QvDbDatabase& d) { d.assignSPLINETYPE(4); }, u"SPLINETYPE",
       u"Requires 5 or 6 only."},
      {"LUNITS 0", [](QvDbDatabase& d) { d.assignLUNITS(0); }, u"LUNITS",
       u"Requires an integer between 1 and 5."},
      {"SURFU 201", [](QvDbDatabase& d) { d.assignSURFU(201); }, u"SURFU",
       u"Requires an integer between 0 and 200."},
      {"LAYERNOTIFY -64", [](QvDbDatabase& d) { d.assignLAYERNOTIFY(-64); }, u"LAYERNOTIFY",
       u"Requires an integer between -63 and 63."},
      {"TIMEZONE 13001", [](QvDbDatabase& d) { d.assignTIMEZONE(13001); }, u"TIMEZONE",
       u"Requires an integer between -12000 and 13000."},
      {"LTSCALE 0", [](QvDbDatabase& d) { d.assignLTSCALE(0); }, u"LTSCALE",
       u"Cannot set LTSCALE to that value."},
      {"PDMODE 37", [](QvDbDatabase& d) { d.assignPDMODE(37); }, u"PDMODE",
       u"Cannot set PDMODE to that value."},
      {"PDMODE -1", [](QvDbDatabase& d) { d.assignPDMODE(-1); }, u"PDMODE",
       u"Cannot set PDMODE to that value."},
      {"CELWEIGHT 7", [](QvDbDatabase& d) { d.assignCELWEIGHT(7); }, u"CELWEIGHT",
       u"Cannot set CELWEIGHT to that value."},
      {"DIMLWD 7", [](QvDbDatabase& d) { d.assignDIMLWD(7); }, u"dimlwd",
       u"Cannot set dimlwd to that value."},
      {"FACETRES 0.001", [](QvDbDatabase& d) { d.assignFACETRES(0.001); }, u"FACETRES",
       u"Requires a real between 0.01 and 10."},
      {"LOFTANG1 above 2 pi",
       [](QvDbDatabase& d) { d.assignLOFTANG1(std::nextafter(6.283185307179586, 7.0)); },
       u"LOFTANG1", u"Requires a real between 0 and 6.28319."},
      {"PSOLWIDTH subnormal", [](QvDbDatabase& d) { d.assignPSOLWIDTH(1e-310); }, u"PSOLWIDTH",
       u"Requires a real between 2.22507e-308 and 1.79769e+308."},
      {"LATITUDE NaN", [nan](QvDbDatabase& d) { d.assignLATITUDE(nan); }, u"LATITUDE",
       u"Requires a real between -90 and 90."},
      {"DIMALTF 0", [](QvDbDatabase& d) { d.assignDIMALTF(0); }, u"dimaltf",
       u"Requires a real between 2.22507e-308 and 1.79769e+308."},
      {"DIMASZ NaN", [nan](QvDbDatabase& d) { d.assignDIMASZ(nan); }, u"dimasz",
       u"Requires a real between 0 and 1.79769e+308."},
      // Unchecked reals and points refuse what would make a written file unreadable.
      {"USERR1 NaN", [nan](QvDbDatabase& d) { d.assignUSERR1(nan); }, u"USERR1",
       u"Cannot set USERR1 to that value."},
      {"ELEVATION inf", [inf](QvDbDatabase& d) { d.assignELEVATION(inf); }, u"ELEVATION",
       u"Cannot set ELEVATION to that value."},
      {"INSBASE inf", [inf](QvDbDatabase& d) { d.assignINSBASE(QvGePoint3d(0, inf, 0)); },
       u"INSBASE", u"Cannot set INSBASE to that value."},
      {"LIMMAX NaN", [nan](QvDbDatabase& d) { d.assignLIMMAX(QvGePoint2d(nan, 1)); }, u"LIMMAX",
       u"Cannot set LIMMAX to that value."},
      {"DIMCEN NaN", [nan](QvDbDatabase& d) { d.assignDIMCEN(nan); }, u"dimcen",
       u"Cannot set dimcen to that value."},
      {"ANGBASE inf", [inf](QvDbDatabase& d) { d.assignANGBASE(-inf); }, u"ANGBASE",
       u"Cannot set ANGBASE to that value."},
      {"LTSCALE inf", [inf](QvDbDatabase& d) { d.assignLTSCALE(inf); }, u"LTSCALE",
       u"Cannot set LTSCALE to that value."},
  };
  // With the editor listening, the empty log after the loop covers both kinds of reactor.
  listenAsEditor();
  for (const Refusal& c : cases) {
    try {
      c.assign(*database_);
      // Records the failure without leaving the test, so the remaining rows still run.
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const QvError_InvalidSysvarValue& error) {
      EXPECT_EQ(error.code(), eQvInvalidInput) << c.what;
      EXPECT_EQ(qvText(error.variableName()), c.name) << c.what;
      EXPECT_EQ(qvText(error.description()), c.description) << c.what;
    }
  }
  EXPECT_EQ(log_, NoticeLog{});
  // Three variables from the table still hold their initial values, so the refusal came before the
  // store as well as before the notices.
  EXPECT_EQ(database_->valueDIMADEC(), 0);
  EXPECT_EQ(database_->valueLTSCALE(), 1.0);
  EXPECT_EQ(database_->valueUSERR1(), 0.0);
}

TEST_F(HeaderSetters, RangeErrorsCarryTheirLimits) {
  try {
    database_->assignDIMADEC(9);
    FAIL();
  } catch (const QvError_InvalidSysvarValue& error) {
    // The limits come as result buffers, which is why the fixture registers the filing classes
    // before any range error can be raised.
    EXPECT_EQ(error.lowerLimit()->getInt32(), -1);
    EXPECT_EQ(error.upperLimit()->getInt32(), 8);
  }
}

TEST_F(HeaderSetters, ValuesAtTheEdgesAndUncheckedBytesAreStored) {
  // Each entry assigns and then reads back through the comma operator, so the lambda's result is
  // the comparison alone.
  const std::pair<const char*, std::function<bool(QvDbDatabase&)>> cases[] = {
      {"PDMODE 35, 66, 100",
       [](QvDbDatabase& d) {
         // The accepted values are a figure of 0 to 4 plus 32, 64 or both: 35 is 32 + 3, 66 is 64
         // + 2 and 100 is 96 + 4. The refused 37 would need the figure 5.
         d.assignPDMODE(35), d.assignPDMODE(66), d.assignPDMODE(100);
         return d.valuePDMODE() == 100;
       }},
      {"SURFU 200", [](QvDbDatabase& d) { return d.assignSURFU(200), d.valueSURFU() == 200; }},
      {"TRACEWID 0", [](QvDbDatabase& d) { return d.assignTRACEWID(0), d.valueTRACEWID() == 0; }},
      {"CHAMFERD -1",
       [](QvDbDatabase& d) { return d.assignCHAMFERD(-1), d.valueCHAMFERD() == -1; }},
      {"DIMSHO 2", [](QvDbDatabase& d) { return d.assignDIMSHO(2), d.valueDIMSHO() == 2; }},
      {"DIMALT 2", [](QvDbDatabase& d) { return d.assignDIMALT(2), d.valueDIMALT() == 2; }},
      {"DIMADEC -1", [](QvDbDatabase& d) { return d.assignDIMADEC(-1), d.valueDIMADEC() == -1; }},
      {"PSOLWIDTH smallest normal",
       [](QvDbDatabase& d) {
         // This is the smallest normal double and the lower limit itself, so the limit is
         // inclusive.
         d.assignPSOLWIDTH(2.2250738585072014e-308);
         return d.valuePSOLWIDTH() == 2.2250738585072014e-308;
       }},
      {"DIMLWD -3", [](QvDbDatabase& d) { return d.assignDIMLWD(-3), d.valueDIMLWD() == -3; }},
      {"MENUNAME other case",
       [](QvDbDatabase& d) {
         // The second name differs only in case. If the comparison with the stored value ignored
         // case, the setter would take it for no change and "acad" would remain.
         d.assignMENUNAME(u"acad");
         d.assignMENUNAME(u"ACAD");
         return qvText(d.valueMENUNAME()) == u"ACAD";
       }},
  };
  for (const auto& [what, assignAndRead] : cases) EXPECT_TRUE(assignAndRead(*database_)) << what;
}

TEST_F(HeaderSetters, TheStoredValueAgainDoesNothingEvenWhenNotOpenForWrite) {
  const double nan = std::nan("");
  // Without write access, any setter that went on to store would throw, so passing through these
  // calls proves that they stop at the comparison.
  database_->impl()->clearState(kQvOpenForWrite);
  database_->assignANGDIR(0);
  database_->assignDIMADEC(0);
  database_->assignANGBASE(nan);  // a NaN equals everything: ignored
  // Doubles near 1e20 lie 16384 apart, so the added 1e-11 vanishes and this is exactly the stored
  // value. The insertion base on the next line really differs and relies on the tolerance.
  database_->assignEXTMIN(QvGePoint3d(1e20 + 1e-11, 1e20, 1e20));
  database_->assignINSBASE(QvGePoint3d(1e-11, 0, 0));
  database_->assignMENUNAME(u".");
  database_->assignCECOLOR(QvCmColor(kQvColorByLayer));
  database_->assignDIMCLRD(QvCmColor(kQvColorByBlock));
  database_->assignCANNOSCALE(nullptr);  // scales compare by identity
  EXPECT_EQ(log_, NoticeLog{});
  EXPECT_EQ(database_->valueANGBASE(), 0.0);
  // A value within the tolerance is dropped, not stored: the old 0.0 stays instead of 1e-11.
  EXPECT_EQ(database_->valueINSBASE().x, 0.0);

  // A change: a general setter tells of it before failing for write access, a dimension
  // setter fails first.
  EXPECT_EQ(qvCodeThrownBy([&] { database_->assignANGDIR(1); }), eQvNotOpenForWrite);
  // Both notices sent before the change went out, but no "changed" or "after" line follows them. A
  // reactor therefore cannot count on the second half of the pair.
  EXPECT_EQ(log_, (NoticeLog{"db will ANGDIR", "db beforeANGDIR"}));
  log_.clear();
  EXPECT_EQ(qvCodeThrownBy([&] { database_->assignDIMADEC(2); }), eQvNotOpenForWrite);
  EXPECT_EQ(log_, NoticeLog{});
  EXPECT_EQ(database_->valueANGDIR(), 0);
  EXPECT_EQ(database_->valueDIMADEC(), 0);
}

TEST_F(HeaderSetters, ReactorsHearBeforeAndAfterInOrder) {
  listenAsEditor();
  database_->assignANGDIR(1);
  database_->assignDIMADEC(3);
  database_->assignINSBASE(QvGePoint3d(1e-9, 0, 0));  // beyond the tolerance: a change
  // Each phase goes to the database's reactors first, general notice before the variable's own,
  // and then to the editor. INSBASE shows only the general lines because the watcher overrides the
  // specific notices of ANGDIR and DIMADEC alone.
  EXPECT_EQ(log_, (NoticeLog{"db will ANGDIR", "db beforeANGDIR", "editor will ANGDIR",
                             "db changed ANGDIR", "db afterANGDIR", "editor changed ANGDIR",
                             "db will DIMADEC", "db beforeDIMADEC", "editor will DIMADEC",
                             "db changed DIMADEC", "db afterDIMADEC", "editor changed DIMADEC",
                             "db will INSBASE", "editor will INSBASE", "db changed INSBASE",
                             "editor changed INSBASE"}));
  EXPECT_EQ(database_->valueANGDIR(), 1);
  EXPECT_EQ(database_->valueDIMADEC(), 3);
  EXPECT_EQ(database_->valueINSBASE().x, 1e-9);
  // Takes the editor out of the system registry so that later changes no longer reach it.
  qvSystemRegistry()->removeByName(u"QvRxEvent");
}

// A UCS group changes as one: a single pair of notices under the group's name, all five values
// stored, the other group untouched; values equal within the tolerance change nothing; without
// write access the change fails after the will-change notice and keeps the old values.
TEST_F(HeaderSetters, UcsGroupsChangeAsOneUnderTheGroupsName) {
  using Origin = QvGePoint3d (QvDbDatabase::*)() const;
  using Ortho = std::int16_t (QvDbDatabase::*)() const;
  using AssignGroup = bool (QvDbDatabase::*)(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&,
                                             QvDbObjectId, std::int16_t);
  // Member pointers let one loop run the same steps on the model and paper groups; otherOrigin
  // reads the group that must not move.
  struct Group {
    std::string name;
    AssignGroup assign;
    Origin origin, otherOrigin;
    Ortho ortho;
  };
  const Group groups[] = {
      {"UCS", &QvDbDatabase::assignUcsGroup, &QvDbDatabase::valueUCSORG, &QvDbDatabase::valuePUCSORG,
       &QvDbDatabase::valueUCSORTHOVIEW},
      {"PUCS", &QvDbDatabase::assignPaperUcsGroup, &QvDbDatabase::valuePUCSORG, &QvDbDatabase::valueUCSORG,
       &QvDbDatabase::valuePUCSORTHOVIEW},
  };
  const QvGeVector3d unitX(1, 0, 0), unitY(0, 1, 0);
  listenAsEditor();
  for (const Group& group : groups) {
    SCOPED_TRACE(group.name);
    QvDbDatabase& db = *database_;
    // Read afresh in each pass: by the second one the UCS origin is already (1, 2, 3) from the
    // first, and that is the value that must survive.
    const QvGePoint3d otherOrigin = (db.*group.otherOrigin)();
    log_.clear();
    // Only the origin differs, by 1e-11, and the other four values are the stored ones, so the
    // group counts as unchanged and the call returns false.
    EXPECT_FALSE((db.*group.assign)(QvGePoint3d(1e-11, 0, 0), unitX, unitY, QvDbObjectId(), 0));
    EXPECT_EQ(log_, NoticeLog{});
    // A difference in one member is enough for the whole group to change and be announced.
    EXPECT_TRUE((db.*group.assign)(QvGePoint3d(), unitX, unitY, QvDbObjectId(), 4)) << "the ortho type alone";
    EXPECT_EQ((db.*group.ortho)(), 4);
    // Origin, both axes and the ortho type change in one call, yet the log must gain a single set
    // of four lines.
    EXPECT_TRUE((db.*group.assign)(QvGePoint3d(1, 2, 3), unitY, -unitX, QvDbObjectId(), 2));
    const NoticeLog once = {"db will " + group.name, "editor will " + group.name, "db changed " + group.name,
                            "editor changed " + group.name};
    // Two of the three calls changed something, so the four lines are expected twice in a row.
    NoticeLog twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(log_, twice);
    EXPECT_EQ((db.*group.origin)(), QvGePoint3d(1, 2, 3));
    EXPECT_EQ((db.*group.ortho)(), 2);
    EXPECT_EQ((db.*group.otherOrigin)(), otherOrigin) << "the other group stays";
  }
  EXPECT_EQ(database_->valueUCSXDIR(), QvGeVector3d(0, 1, 0));
  EXPECT_EQ(database_->valuePUCSYDIR(), QvGeVector3d(-1, 0, 0));
  qvSystemRegistry()->removeByName(u"QvRxEvent");

  log_.clear();
  database_->impl()->clearState(kQvOpenForWrite);
  // Only the database's line is expected, as the editor left the registry above. The origin
  // compared afterwards is the one stored by the loop's first pass.
  EXPECT_EQ(qvCodeThrownBy([&] { database_->assignUcsGroup(QvGePoint3d(), unitX, unitY, QvDbObjectId(), 0); }),
            eQvNotOpenForWrite);
  EXPECT_EQ(log_, NoticeLog{"db will UCS"});
  EXPECT_EQ(database_->valueUCSORG(), QvGePoint3d(1, 2, 3));
}

TEST_F(HeaderSetters, AReactorLeavingOrJoiningDuringANoticeIsHeardFromTheNextLoop) {
  QvSmartPtr<HeaderWatcher> second = HeaderWatcher::make(&log_, "second");
  QvSmartPtr<HeaderWatcher> joiner = HeaderWatcher::make(&log_, "joiner");
  database_->addReactor(second.get());
  // While its own "will" notice is being delivered, the watcher leaves and the joiner enters. The
  // second reactor is still reached in that loop, and the joiner hears nothing until the next one,
  // beforeANGDIR.
  watcher_->onWillChange = [&] {
    database_->removeReactor(watcher_.get());
    database_->addReactor(joiner.get());
    watcher_->onWillChange = nullptr;
  };
  database_->assignANGDIR(1);
  EXPECT_EQ(log_, (NoticeLog{"db will ANGDIR", "second will ANGDIR", "second beforeANGDIR",
                             "joiner beforeANGDIR", "second changed ANGDIR",
                             "joiner changed ANGDIR", "second afterANGDIR",
                             "joiner afterANGDIR"}));
  // Both are locals of this test while the database lives on until TearDown, so they are taken off
  // before they go out of scope.
  database_->removeReactor(second.get());
  database_->removeReactor(joiner.get());
}

TEST_F(HeaderSetters, ColoursDifferingOnlyInTheirNamesAreAChange) {
  QvCmColor named(kQvColorByColor);
  named.setRGB(1, 2, 3);
  database_->assignCECOLOR(named);
  // The first assignment also sent notices; clearing them leaves only those caused by the names.
  log_.clear();
  // The copy keeps the RGB value 1, 2, 3, so the two colours differ in nothing but their names.
  QvCmColor booked = named;
  ASSERT_TRUE(booked.setNames(u"RED", u"BOOK"));
  database_->assignCECOLOR(booked);
  EXPECT_EQ(log_, (NoticeLog{"db will CECOLOR", "db changed CECOLOR"}));
  EXPECT_EQ(qvText(database_->valueCECOLOR().bookName()), u"BOOK");
}

TEST_F(HeaderSetters, LegacyDimfitAndDimunitGoThroughTheirPairsBothWays) {
  // One legacy number stands for two current variables: fit 4 splits into DIMATFIT 3 and DIMTMOVE
  // 1, and unit 7 into DIMLUNIT 5 and DIMFRAC 2.
  database_->storeLegacyDIMFIT(4);
  EXPECT_EQ(database_->valueDIMATFIT(), 3);
  EXPECT_EQ(database_->valueDIMTMOVE(), 1);
  database_->storeLegacyDIMUNIT(7);
  EXPECT_EQ(database_->valueDIMLUNIT(), 5);
  EXPECT_EQ(database_->valueDIMFRAC(), 2);
  // The legacy stores send no notices. This has to be checked before the ordinary setters below,
  // which do send them.
  EXPECT_EQ(log_, NoticeLog{});

  database_->assignDIMATFIT(2);
  database_->assignDIMTMOVE(0);
  EXPECT_EQ(database_->legacyDIMFIT(), 2);
  // DIMATFIT is still 2 here, so DIMTMOVE alone moves the legacy number from 2 to 5.
  database_->assignDIMTMOVE(2);
  EXPECT_EQ(database_->legacyDIMFIT(), 5);
  // In the other direction, units 6 with fraction 0 combine into the legacy number 8.
  database_->assignDIMLUNIT(6);
  database_->assignDIMFRAC(0);
  EXPECT_EQ(database_->legacyDIMUNIT(), 8);
}

TEST_F(HeaderSetters, IdChecksRefuseNullWhereItIsNotAllowedAndTheLayoutSwitchNeedsItsBlock) {
  EXPECT_EQ(qvCodeThrownBy([&] { database_->assignCLAYER(QvDbObjectId()); }), eQvInvalidInput);
  EXPECT_EQ(qvCodeThrownBy([&] { database_->assignCTABLESTYLE(QvDbObjectId()); }),
            eQvInvalidInput);
  // Without a block table there is no paper-space block to switch to.
  EXPECT_EQ(qvCodeThrownBy([&] { database_->assignTILEMODE(0); }), eQvNullObjectId);
  database_->assignTILEMODE(1);  // the current mode: nothing to switch
  // The watcher would log a change, so the empty log below also shows that null was already the
  // stored value of both variables.
  database_->assignUCSNAME(QvDbObjectId());  // null passes where it is allowed
  database_->assignDIMBLK(QvDbObjectId());
  EXPECT_EQ(log_, NoticeLog{});
}

// Creation and update times read in local time, also far from 1970.
TEST_F(HeaderSetters, LocalTimesConvertTheUniversalOnesAcrossEveryYear) {
  const char* saved = std::getenv("TZ");
  // The text is copied at once because the pointer from getenv may no longer be valid after
  // setenv.
  const std::string savedZone = saved != nullptr ? saved : "";
  // This zone is five hours behind universal time and has no daylight saving, so 12:30 in June
  // reads as 7:30 in either year.
  setenv("TZ", "EST5", 1);
  // Makes the C library take up the changed variable before any conversion.
  tzset();
  // One year lies before 1970 and the other after 2038, where a signed 32-bit count of seconds
  // ends.
  for (int year : {1950, 2060}) {
    QvDateTime universal;
    universal.setCalendarDate(6, 15, year);
    universal.setTimeOfDay(12, 30, 0, 0);
    // Written straight into the header, so that the getters alone are tested, with universal times
    // that are known exactly.
    database_->databaseImpl()->header.tducreate = universal;
    database_->databaseImpl()->header.tduupdate = universal;
    for (const QvDateTime& local : {database_->valueTDCREATE(), database_->valueTDUPDATE()}) {
      EXPECT_EQ(local.year(), year);
      EXPECT_EQ(local.hour(), 7) << year;
      EXPECT_EQ(local.minute(), 30) << year;
    }
  }
  // An unset variable and an empty one can mean different zones, so the variable is removed if it
  // was not there before. The checks above do not leave the test when they fail, so this restoring
  // still runs.
  if (saved != nullptr)
    setenv("TZ", savedZone.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace header_setter_tests
