// The field evaluator module: its loader with the field engine while it is started, the
// evaluators it hands out by id and by field, variable and DIESEL fields evaluated through the
// engine, and an MText showing such fields through an R2000 save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/entities/object_iterator.h"
#include "kit/db/fields/evaluators/field_evaluator_module.h"
#include "kit/db/fields/field.h"
#include "kit/db/fields/field_clock.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/objects/hyperlink.h"
#include "kit/db/objects/summary_info.h"
#include "kit/db/text/mtext.h"
#include "kit/rx/dynamic_linker.h"

namespace {

// Copies by length into a standard string, so that the expectations compare characters with plain
// literals.
std::u16string text(const QvString& s) { return std::u16string(s.c_str(), std::size_t(s.length())); }

// A constant time, which the date cases below show as 14.03.2008. With the running clock their
// expected texts would change from day to day.
std::int64_t fixedNow() { return 1205485507; }

// Gives each test its own database, a fixed clock and the started module, and puts the clock and
// the module registration back afterwards.
class FieldEvaluatorTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    database_ = qvCreateDatabase(nullptr, true, 0);
    previousClock_ = qvSetFieldClock(fixedNow);
    engine_ = qvFieldEngineModule();
    ASSERT_TRUE(engine_);
    // Counted before the module is registered, so the number is also the index at which its loader
    // is found afterwards.
    loadersBefore_ = engine_->evaluatorLoaderCount();
    qvDynamicLinker()->registerModule(qvExFieldEvaluatorEntry(kQvFieldEvaluatorModuleName), false);
  }
  void TearDown() override {
    qvDynamicLinker()->unloadModule(kQvFieldEvaluatorModuleName);
    // The clock is set through a function outside the fixture, so it would stay fixed for later
    // tests if it were not restored.
    qvSetFieldClock(previousClock_);
    engine_.release();
    LoaderTest::TearDown();
  }
  // A field of code in the test's database, compiled.
  QvDbFieldPtr field(const char16_t* code) {
    QvDbFieldPtr made = QvDbField::newInstance();
    database_->addObject(made.get());
    // Setting the code also picks the evaluator and compiles the field, which is why tests can
    // read the id and the status straight after this call.
    made->setFieldCode(QvString(code));
    return made;
  }
  QvFdFieldEnginePtr engine_;
  std::int32_t loadersBefore_ = 0;
  QvFieldClock previousClock_ = nullptr;
};

// While started, the engine knows the module's loader; after the stop the loader and the
// evaluator classes are gone.
TEST_F(FieldEvaluatorTest, TheModuleRegistersItsLoaderWhileStarted) {
  ASSERT_EQ(engine_->evaluatorLoaderCount(), loadersBefore_ + 1);
  QvFdFieldEvaluatorLoader* loader = engine_->evaluatorLoader(loadersBefore_);
  struct Case {
    const char16_t* id;
    const char16_t* own;
  };
  // Ids match in any letter case but only as a whole: a trailing space finds nothing. "ACVAR.16.2"
  // finds an evaluator whose own id is "AcVar", because both variable entries hold the same class.
  for (const Case& c : {Case{u"acvar", u"AcVar"}, Case{u"ACVAR.16.2", u"AcVar"}, Case{u"_TEXT", u"_text"},
                        Case{u"acdiesel", u"AcDiesel"}, Case{u"AcVar ", nullptr}, Case{u"", nullptr}}) {
    SCOPED_TRACE(std::string(QvString(c.id).narrowForm(QvCodePageId(0)).c_str()));
    QvFdFieldEvaluator* found = loader->evaluatorById(QvString(c.id));
    if (c.own == nullptr) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(text(found->evaluatorId()), c.own);
  }
  // The same class and the same own id, but separate objects.
  EXPECT_NE(loader->evaluatorById(QvString(u"AcVar")), loader->evaluatorById(QvString(u"AcVar.16.2")));
  qvDynamicLinker()->unloadModule(kQvFieldEvaluatorModuleName);
  EXPECT_EQ(engine_->evaluatorLoaderCount(), loadersBefore_);
  EXPECT_EQ(QvExEvaluatorLoader::staticClass(), nullptr);
  EXPECT_EQ(QvEvaluatorBase::staticClass(), nullptr);
  // Started again so that TearDown finds a module to unload.
  qvDynamicLinker()->registerModule(qvExFieldEvaluatorEntry(kQvFieldEvaluatorModuleName), false);
}

// Fields are taken by the evaluator of their code, which they keep as their id.
TEST_F(FieldEvaluatorTest, FieldsFindTheEvaluatorOfTheirCode) {
  struct Case {
    const char16_t* code;
    const char16_t* id;
    std::int32_t status;
  };
  // The ".16.2" field keeps the longer id from its code. "AcObjProp" belongs to none of the
  // module's evaluators: the field still keeps the id, and its status tells that no evaluator was
  // found.
  for (const Case& c : {Case{u"\\AcVar Date", u"AcVar", kQvFieldEvaluationSuccess},
                        Case{u"\\AcVar.16.2 Date", u"AcVar.16.2", kQvFieldEvaluationSuccess},
                        Case{u"\\AcDiesel $(+,1,2)", u"AcDiesel", kQvFieldEvaluationSuccess},
                        Case{u"\\AcObjProp Object.Length", u"AcObjProp", kQvFieldEvaluatorNotFound}}) {
    SCOPED_TRACE(std::string(QvString(c.code).narrowForm(QvCodePageId(0)).c_str()));
    QvDbFieldPtr made = field(c.code);
    EXPECT_EQ(text(made->evaluatorId()), c.id);
    EXPECT_EQ(made->evaluationStatus(), c.status);
  }
  // Starts with text in it, to show that a search without a match empties the id.
  QvString id(u"kept");
  EXPECT_EQ(engine_->evaluatorLoader(loadersBefore_)->evaluatorForField(field(u"plain").get(), id), nullptr);
  EXPECT_TRUE(id.isEmpty());
}

// One field code with the context it is evaluated in and what is expected of it; context 4
// evaluates as for a plot.
struct Shown {
  const char16_t* code;
  std::int32_t context;
  std::int32_t status;
  const char16_t* shown;  // null: no value
};

// Variable and DIESEL fields evaluated through the engine: their values' display texts, their
// statuses and messages.
TEST_F(FieldEvaluatorTest, FieldsEvaluateToTheirTexts) {
  const QvDbDatabaseSummaryInfoPtr info = qvDatabaseSummaryInfo(database_.get());
  info->setTitle(QvString(u"Site plan"));
  info->addCustomProperty(QvString(u"Client"), QvString(u"Tolvan"));
  // The changed summary info is put back before any field is evaluated, since the evaluator
  // fetches it from the database for each variable.
  qvPutSummaryInfo(info.get());
  // PlotDate appears twice: with context 0 it succeeds without a value, with context 4 it takes
  // the clock's date. A custom property that does not exist also succeeds without a value, while
  // an unknown variable fails. The unknown DIESEL function leaves its mark in the text and the
  // status stays success.
  const Shown cases[] = {
      {u"\\AcVar DIMSCALE", 0, kQvFieldEvaluationSuccess, u"1.0000"},
      {u"\\AcVar ltscale \\f \"%lu2%pr1\"", 0, kQvFieldEvaluationSuccess, u"1.0"},
      {u"\\AcVar title", 0, kQvFieldEvaluationSuccess, u"Site plan"},
      {u"\\AcVar CustomDP.Client", 0, kQvFieldEvaluationSuccess, u"Tolvan"},
      {u"\\AcVar CustomDP.Nobody", 0, kQvFieldEvaluationSuccess, nullptr},
      {u"\\AcVar Date \\f \"dd.MM.yyyy\"", 0, kQvFieldEvaluationSuccess, u"14.03.2008"},
      {u"\\AcVar PlotDate", 0, kQvFieldEvaluationSuccess, nullptr},
      {u"\\AcVar PlotDate \\f \"yyyy\"", 4, kQvFieldEvaluationSuccess, u"2008"},
      {u"\\AcVar FileSize", 0, kQvFieldEvaluationSuccess, nullptr},
      {u"\\AcVar PlotOrientation", 0, kQvFieldEvaluationSuccess, u"Portrait"},
      {u"\\AcVar NoSuchThing", 0, kQvFieldEvaluationFailed, nullptr},
      {u"\\AcVar Login", 0, kQvFieldEvaluationFailed, nullptr},
      {u"\\AcDiesel $(+,1,2)", 0, kQvFieldEvaluationSuccess, u"3"},
      {u"\\AcDiesel $(getvar,dimscale) and $(foo)", 0, kQvFieldEvaluationSuccess, u"1.0000 and  $(FOO)?? "},
  };
  for (const Shown& c : cases) {
    SCOPED_TRACE(std::string(QvString(c.code).narrowForm(QvCodePageId(0)).c_str()));
    QvDbFieldPtr made = field(c.code);
    // The code is 0 for the failing variables too: the evaluator reports an unknown name through
    // the status and returns eQvOk.
    EXPECT_EQ(made->evaluate(c.context), 0u);
    EXPECT_EQ(made->evaluationStatus(), c.status);
    QvValuePtr value;
    const QvResultCode got = made->getValue(value);
    if (c.shown == nullptr) {
      // Having no value may show as an error code or as an untyped value; both are accepted.
      EXPECT_TRUE(got != 0 || value->dataType() == kQvValueUntyped);
      continue;
    }
    EXPECT_EQ(text(made->fieldCode(kQvFieldCodeEvaluatedText)), c.shown);
  }
  QvDbFieldPtr unsupported = field(u"\\AcVar NoSuchThing");
  unsupported->evaluate(0);
  EXPECT_EQ(text(unsupported->evaluationErrorMessage()), u"Variable not supported");
}

// A variable field naming no variable carries the hyperlink of its "\href" text: set-up attaches
// it (replacing the field's earlier ones) and evaluation shows its display text; a text
// without its four parts is a syntax error that attaches nothing.
TEST_F(FieldEvaluatorTest, HyperlinkFieldsAttachTheirLinkAndShowIt) {
  struct Case {
    const char16_t* code;
    std::int32_t status;
    const char* link;  // name|description|sub-location; null: none attached
    const char16_t* shown;
  };
  // The code's parts run link, view, display name, flags, while the expected string runs name,
  // description, sub-location: "a#b#c#0" becomes "a|c|b". Empty parts are allowed, and without a
  // display name the link itself is shown. Three parts, or four without quotation marks, are
  // syntax errors.
  const Case cases[] = {
      {u"\\AcVar \\href \"https://example.com/plan.pdf#Sheet 2#Site plan#1\"", kQvFieldEvaluationSuccess,
       "https://example.com/plan.pdf|Site plan|Sheet 2", u"Site plan"},
      {u"\\AcVar \\href \"plan.dwg###2\"", kQvFieldEvaluationSuccess, "plan.dwg||", u"plan.dwg"},
      {u"\\AcVar \\href \"a#b#c#0\" \\f \"%tc1\"", kQvFieldEvaluationSuccess, "a|c|b", u"C"},
      {u"\\AcVar \\href \"plan.dwg#Layout1#Site\"", kQvFieldSyntaxError, nullptr, nullptr},
      {u"\\AcVar \\href plan.dwg#Layout1#Site#0", kQvFieldSyntaxError, nullptr, nullptr},
  };
  const QvDbEntityHyperlinkPE& links = *qvEntityHyperlinkPE();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(QvString(c.code).narrowForm(QvCodePageId(0)).c_str()));
    QvDbFieldPtr made = QvDbField::newInstance();
    database_->addObject(made.get());
    QvDbHyperlinkCollectionPtr earlier = QvDbHyperlinkCollection::create();
    // An earlier link tells replacing from leaving alone: a good code must end with one new link,
    // a bad one with "old" still there.
    earlier->addTail(u"old", u"", u"");
    links.setHyperlinks(made.get(), earlier.get());
    // Comes after the earlier link is set, because compiling is the step that replaces it.
    made->setFieldCode(QvString(c.code));
    EXPECT_EQ(made->evaluationStatus(), c.status);
    // Holds for the failing cases as well, since compile stores the argument ahead of its syntax
    // check.
    EXPECT_TRUE(made->getData(QvString(kQvFieldVariableKey)));
    const QvDbHyperlinkCollectionPtr attached = links.hyperlinksOf(made.get(), false);
    if (c.link == nullptr) {
      EXPECT_EQ(text(made->evaluationErrorMessage()),
                u"Hyperlink field must be of the form \"\\AcVar \\href \"link#view#displayname#flags\"\"");
      ASSERT_EQ(attached->count(), 1);
      EXPECT_EQ(text(attached->item(0)->name()), u"old");
      continue;
    }
    ASSERT_EQ(attached->count(), 1);
    const QvDbHyperlink& link = *attached->item(0);
    EXPECT_EQ(QvString(link.name()).append(QvString(u"|")).append(link.description()).append(QvString(u"|")).append(link.subLocation()),
              QvString(c.link, QvCodePageId(0)));
    EXPECT_EQ(made->evaluate(0), 0u);
    EXPECT_EQ(made->evaluationStatus(), kQvFieldEvaluationSuccess);
    EXPECT_EQ(text(made->fieldCode(kQvFieldCodeEvaluatedText)), c.shown);
  }
  // Without a hyperlink there is nothing to show.
  QvDbFieldPtr bare = field(u"\\AcVar \\href \"a#b#c#0\"");
  // Takes away the link that compiling attached. Evaluation then finds none, the value stays
  // untyped, and that counts as a failure.
  links.setHyperlinks(bare.get(), nullptr);
  bare->evaluate(0);
  EXPECT_EQ(bare->evaluationStatus(), kQvFieldEvaluationFailed);
}

// A DIESEL field without its expression fails with status 64 and code 5.
TEST_F(FieldEvaluatorTest, ADieselFieldWithoutItsExpressionFails) {
  QvDbFieldPtr made = field(u"\\AcDiesel $(+,1,2)");
  // Replaces the compiled expression by a value without a type, so the data is present but gives
  // no text.
  made->setData(QvString(kQvFieldDieselKey), QvValue::newInstance());
  QvFdFieldEvaluator* evaluator = engine_->findEvaluatorById(QvString(u"AcDiesel"));
  ASSERT_NE(evaluator, nullptr);
  // The evaluator is called directly with a result of the test's own, so both its return code and
  // the status it sets can be seen.
  QvStaticRxObject<QvFdFieldResult> result;
  EXPECT_EQ(evaluator->evaluate(made.get(), 0, database_.get(), &result), 5u);
  EXPECT_EQ(result.status(), kQvFieldEvaluationFailed);
}

// An MText whose text field embeds a variable field and a DIESEL field shows their evaluated
// texts, and keeps them through an R2000 save read back.
TEST_F(FieldEvaluatorTest, AnMTextShowsEvaluatedFieldsThroughR2000) {
  QvDbMTextPtr made = QvDbMText::newInstance();
  made->applyDatabaseDefaults(database_.get());
  made->assignContents(u"placeholder");
  {
    // The inner block ends this hold on the model space as soon as the text is appended.
    QvDbBlockTableRecordPtr model(database_->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    model->appendEntity(made.get());
  }
  QvDbFieldPtr variable = field(u"\\AcVar DIMSCALE");
  QvDbFieldPtr diesel = field(u"\\AcDiesel $(*,2,$(getvar,ltscale))");
  // Both embedded fields are evaluated before the text field is put together, so their texts are
  // there to be shown. With LTSCALE at 1 the DIESEL product is 2.
  variable->evaluate(0);
  diesel->evaluate(0);
  QvDbFieldPtr whole = QvDbField::newInstance();
  database_->addObject(whole.get());
  std::vector<QvDbField*> children = {variable.get(), diesel.get()};
  // The number after "\_FldIdx" is an index into children: 0 is the variable field, 1 the DIESEL
  // field.
  whole->setFieldCode(QvString(u"scale %<\\_FldIdx 0>% twice %<\\_FldIdx 1>%"), kQvFieldCodeTextField, &children);
  made->setField(QvString(u"TEXT"), whole.get());
  // The field's text has taken the place of the placeholder given at the start.
  EXPECT_EQ(text(made->contents()), u"scale 1.0000 twice 2");
  // Drops the test's own pointers before the save, which then works on what the database holds.
  made.release();
  whole.release();
  variable.release();
  diesel.release();

  std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
  QvDbDatabasePtr back = loaderRead(bytes, false);
  QvDbBlockTableRecordPtr model(back->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForRead));
  // Counts the texts found: without the count, a drawing read back with no MText would pass, as
  // the loop would compare nothing.
  int read = 0;
  for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step()) {
    QvDbMTextPtr mtext = QvDbMTextPtr::cast(it->entity(kQvDbForRead).get());
    if (mtext.isNull()) continue;
    ++read;
    EXPECT_EQ(text(mtext->contents()), u"scale 1.0000 twice 2");
  }
  EXPECT_EQ(read, 1);
}

}  // namespace
