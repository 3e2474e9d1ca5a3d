#include "kit/rx/class_registration.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kit/rx/class_dictionary.h"
#include "kit/rx/code_page.h"
#include "kit/rx/rx_class_impl.h"
#include "kit/rx/rx_module.h"
#include "kit/rx/tests/kit_test_support.h"
#include "kit/rx/system_services.h"

namespace {

class Widget : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(Widget)
};

// A class whose creation function makes a Widget: newInstance cannot hand it out as a Gadget.
class Gadget : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(Gadget)
};

class SmallWidget : public Widget {
  QV_RX_DECLARE_MEMBERS(SmallWidget)
};

QvRxObject* makeWidget() { return new QvRxObjectImpl<Widget>(); }

}  // namespace

QV_RX_DEFINE_MEMBERS(Widget, QvRxObject, makeWidget, 19, 0, 0x481, u"WIDGET", u"TestApp")
QV_RX_DEFINE_MEMBERS(Gadget, QvRxObject, makeWidget)
QV_RX_DEFINE_MEMBERS(SmallWidget, Widget, nullptr)

namespace {

// Registers the dictionary classes before the class dictionary exists (as the run time's start
// does), then the test classes into a locked class dictionary; undoes it all afterwards.
class ClassRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QvRxClass::registerClass();
    QvRxDictionary::registerClass();
    classes_ = qvNewClassDictionary();
    qvSystemHooks().classDictionary = classes_.get();
    Widget::registerClass();
    SmallWidget::registerClass();
  }
  void TearDown() override {
    if (SmallWidget::staticClass() != nullptr) SmallWidget::unregisterClass();
    if (Widget::staticClass() != nullptr) Widget::unregisterClass();
    if (Gadget::staticClass() != nullptr) Gadget::unregisterClass();
    qvSystemHooks().classDictionary = nullptr;
    QvRxDictionary::unregisterClass();
    QvRxClass::unregisterClass();
  }
  QvRxClassDictionaryPtr classes_;
};

TEST_F(ClassRegistrationTest, ClassesAreFoundByNameInAnyCase) {
  for (const char16_t* name : {u"Widget", u"WIDGET", u"wIdGeT"}) {
    QvRxObjectPtr made = qvCreateObjectByClassName(QvString(name));
    ASSERT_TRUE(made) << qvText(QvString(name)).size();
    EXPECT_EQ(made->runtimeClass(), Widget::staticClass());
  }
  EXPECT_FALSE(qvCreateObjectByClassName(QvString(u"Nothing")));
  // Registered before the class dictionary existed, so not entered in it.
  EXPECT_NE(QvRxDictionary::staticClass(), nullptr);
  EXPECT_FALSE(qvCreateObjectByClassName(QvString(u"QvRxDictionary")));
  EXPECT_EQ(classes_->itemCount(), 2);
}

// A class registered into a slot by its narrow name is named as that name reads in the
// undefined code page, ASCII or not, and is found and forgotten by that name.
TEST_F(ClassRegistrationTest, ASlotClassIsNamedAsItsNarrowNameReads) {
  const std::string longName = "QvDb" + std::string(200, 'L') + "Class";  // past the short room
  const std::string longNarrow = std::string(150, 'N') + "\xe9";
  for (const std::string& text : {std::string("QvSlotClass"), std::string("AcDbDimensionObjectContextData"),
                                  std::string("Caf\xe9Class"), std::string("\xc3\xa9t\xc3\xa9"), std::string("x"),
                                  longName, longNarrow}) {
    const char* name = text.c_str();
    SCOPED_TRACE(name);
    const QvString plain(name, kQvCodePageUndefined);
    QvRxClass* slot = nullptr;
    qvRegisterClassSlot(slot, name, nullptr, nullptr, {});
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(qvText(slot->className()), qvText(plain));
    EXPECT_STREQ(slot->className().narrowText(), plain.narrowText());
    EXPECT_EQ(qvFindRegisteredClass(plain), slot);
    qvUnregisterClassSlot(slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(qvFindRegisteredClass(plain), nullptr);
  }
}

TEST_F(ClassRegistrationTest, TheFamilyRefusesDoubleRegistrationAndMissingClasses) {
  QvRxClass* first = Widget::staticClass();
  EXPECT_EQ(qvCodeThrownBy([] { Widget::registerClass(); }), eQvExtendedError);
  EXPECT_EQ(Widget::staticClass(), first);
  EXPECT_EQ(qvCodeThrownBy([] { Gadget::unregisterClass(); }), eQvNotInitializedYet);
  EXPECT_EQ(qvCodeThrownBy([] { Gadget::newInstance(); }), eQvNotInitializedYet);
  Gadget::registerClass();
  EXPECT_EQ(qvCodeThrownBy([] { Gadget::newInstance(); }), eQvNotThatKindOfClass);

  QvSmartPtr<Widget> widget = Widget::newInstance();
  ASSERT_TRUE(widget);
  EXPECT_TRUE(QvSmartPtr<Widget>::cast(widget.get()));
  EXPECT_FALSE(QvSmartPtr<Gadget>::cast(widget.get()));

  Widget::unregisterClass();
  EXPECT_EQ(Widget::staticClass(), nullptr);
  EXPECT_FALSE(classes_->hasName(QvString(u"Widget")));
  EXPECT_FALSE(qvCreateObjectByClassName(QvString(u"Widget")));
}

// Look-ups by name answer what the dictionary holds: each change of the dictionary's entries must
// show in the next answer, whichever way the entry changed.
TEST_F(ClassRegistrationTest, LookUpsByNameFollowEveryChangeOfTheEntries) {
  QvRxClass* widget = Widget::staticClass();
  QvRxClass* small = SmallWidget::staticClass();
  auto none = [] { return static_cast<QvRxClass*>(nullptr); };
  auto is = [](QvRxClass* cls) { return [cls] { return cls; }; };
  auto indexOf = [&](const char16_t* name) { return classes_->indexOfName(name); };
  QvStaticRxObject<QvDxfClassImpl> kept(nullptr, nullptr, nullptr, QvString(u"Kept"), QvString(), QvString(),
                                        QvRxClassFacts{}, QvKeyLessNoCase::asciiHash(u"Kept"));
  QvRxClass* root = QvRxObject::staticClass();
  const struct Step {
    const char* what;
    std::function<void()> change;
    const char16_t* name;
    std::function<QvRxClass*()> expected;
  } steps[] = {
      {"registered", [] {}, u"widget", is(widget)},
      {"never registered", [] {}, u"Gadget", none},
      {"registered after a miss", [] { Gadget::registerClass(); }, u"Gadget",
       [] { return Gadget::staticClass(); }},
      {"entered under another name", [&] { classes_->setItem(u"Alias", small); }, u"ALIAS",
       is(small)},
      {"replaced by name", [&] { classes_->setItem(u"alias", widget); }, u"Alias", is(widget)},
      {"replaced by index", [&] { classes_->replaceAtIndex(indexOf(u"Alias"), small); }, u"Alias",
       is(small)},
      {"kept by a removal for another class", [&] { classes_->removeByNameHolding(u"ALIAS", widget); },
       u"Alias", is(small)},
      {"removed for the class it holds",
       [&] {
         classes_->setItem(u"Second", widget);
         qvFindRegisteredClass(u"Second");  // remembered before the removal
         classes_->removeByNameHolding(u"second", widget);
       },
       u"Second", none},
      {"renamed", [&] { classes_->renameAtIndex(indexOf(u"Alias"), u"Other"); }, u"Alias", none},
      {"found under its new name", [] {}, u"OTHER", is(small)},
      {"kept by a removal for another class after a rename",
       [&] { classes_->removeByNameHolding(u"other", widget); }, u"Other", is(small)},
      {"removed for the class it holds after a rename",
       [&] { classes_->removeByNameHolding(u"OTHER", small); }, u"Other", none},
      {"entered again after a rename", [&] { classes_->setItem(u"Other", small); }, u"other", is(small)},
      {"removed by index", [&] { classes_->removeAtIndex(indexOf(u"Other")); }, u"Other", none},
      {"an entry that is no class", [&] { classes_->setItem(u"Plain", qvNewDictionary().get()); },
       u"Plain", none},
      {"a descriptor of static storage", [&] { classes_->setItem(u"Kept", &kept); }, u"KEPT", is(&kept)},
      {"a class of another kind", [&] { classes_->setItem(u"Root", root); }, u"root", is(root)},
      {"unregistered", [] { SmallWidget::unregisterClass(); }, u"SmallWidget", none},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(qvFindRegisteredClass(step.name), step.expected());
    EXPECT_EQ(qvFindRegisteredClass(QvString(step.name)), step.expected()) << "asked again";
  }
  for (const char16_t* name : {u"Plain", u"Kept", u"Root"}) classes_->removeByName(name);
}

// A look-up by units reads the name's units alone, none past them: each name sits at the end of
// a buffer of its exact size or inside a longer text, before and after a rename takes the
// dictionary off its hash table.
TEST_F(ClassRegistrationTest, LookUpsByUnitsReadOnlyTheNamesUnits) {
  enum Found { kNone, kWidget, kSmall };
  const struct {
    const char16_t* text;
    std::size_t start;
    std::size_t length;
    Found found;
  } cases[] = {{u"widget", 0, 6, kWidget}, {u"WidgetX", 0, 6, kWidget}, {u"SmallWidget", 5, 6, kWidget},
               {u"Widge", 0, 5, kNone},    {u"WidgetX", 0, 7, kNone},   {u"Widget", 0, 0, kNone},
               {u"xSMALLWIDGETx", 1, 11, kSmall}};
  const QvRxClass* classOf[] = {nullptr, Widget::staticClass(), SmallWidget::staticClass()};
  classes_->setItem(u"Alias", Widget::staticClass());
  for (const bool renamed : {false, true}) {
    if (renamed) classes_->renameAtIndex(classes_->indexOfName(u"Alias"), u"Other");
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) +
                   (renamed ? " after a rename" : ""));
      const std::vector<char16_t> units(c.text + c.start, c.text + c.start + c.length);
      EXPECT_EQ(classes_->classNamed(std::u16string_view(units.data(), units.size())), classOf[c.found]);
    }
  }
  classes_->removeByName(u"Other");
}

// Answers remembered elsewhere by a dictionary's address and count of changes: a dictionary made
// after another (at its address, perhaps) never shows a count the other showed.
TEST_F(ClassRegistrationTest, EachDictionaryCountsItsChangesFromAStartOfItsOwn) {
  const QvRxClassDictionaryPtr first = qvNewClassDictionary();
  const std::uint64_t firstCount = first->changes();
  first->setItem(u"Entry", qvNewDictionary().get());
  EXPECT_NE(first->changes(), firstCount) << "a change is counted";
  const QvRxClassDictionaryPtr second = qvNewClassDictionary();
  EXPECT_NE(second->changes(), firstCount);
  EXPECT_NE(second->changes(), first->changes());
}

TEST_F(ClassRegistrationTest, DescriptorsCarryTheFactsTheyWereRegisteredWith) {
  const QvRxClass* widget = Widget::staticClass();
  int maintenance = -1;
  EXPECT_EQ(widget->classVersion(&maintenance), 19);
  EXPECT_EQ(maintenance, 0);
  EXPECT_EQ(widget->proxyCapabilities(), 0x481u);
  EXPECT_EQ(qvText(widget->className()), u"Widget");
  EXPECT_EQ(qvText(widget->dxfRecordName()), u"WIDGET");
  EXPECT_EQ(qvText(widget->applicationName()), u"TestApp");
  EXPECT_EQ(widget->ownerModule(), nullptr);

  QvRxClass* wide = qvRegisterClassDescriptor(QvString(u"Wide"), nullptr, nullptr, 0x12345,
                                              0x10007, 0, QvString(), QvString());
  EXPECT_EQ(wide->classVersion(&maintenance), 0x2345);  // versions are 16-bit values
  EXPECT_EQ(maintenance, 7);
  qvUnregisterClassDescriptor(wide);
  qvUnregisterClassDescriptor(nullptr);
}

// A descriptor shares the text of the program it is registered by, so a registration by a
// temporary text, which would leave it pointing at a record gone at the statement's end, does
// not compile.
template <class Name>
concept RegistersBy = requires(QvRxClass*& slot, Name&& name) {
  qvRegisterClassSlot(slot, std::forward<Name>(name), nullptr, nullptr, QvRxClassFacts{});
};
static_assert(RegistersBy<const QvProgramText&>);
static_assert(!RegistersBy<QvProgramText>);
static_assert(!RegistersBy<const QvProgramText&&>);

// The texts a descriptor answers stay with whoever took them once the class is unregistered,
// and the next registration of the class (a restart of the kit) answers them again, its name
// narrowing to the same bytes.
TEST_F(ClassRegistrationTest, ARegistrationsTextsOutliveItsDescriptorAndServeTheNext) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const QvString name = Widget::staticClass()->className();
    const QvString dxfName = Widget::staticClass()->dxfRecordName();
    const QvString application = Widget::staticClass()->applicationName();
    SmallWidget::unregisterClass();
    Widget::unregisterClass();
    EXPECT_EQ(qvFindRegisteredClass(u"Widget"), nullptr);
    EXPECT_EQ(qvText(name), u"Widget");
    EXPECT_STREQ(name.narrowText(), "Widget");
    EXPECT_EQ(qvText(dxfName), u"WIDGET");
    EXPECT_EQ(qvText(application), u"TestApp");
    Widget::registerClass();
    SmallWidget::registerClass();
    EXPECT_EQ(qvFindRegisteredClass(u"WIDGET"), Widget::staticClass());
    EXPECT_EQ(qvFindRegisteredClass(u"SmallWidget"), SmallWidget::staticClass());
    EXPECT_EQ(qvText(Widget::staticClass()->dxfRecordName()), u"WIDGET");
    EXPECT_EQ(qvText(Widget::staticClass()->applicationName()), u"TestApp");
    EXPECT_EQ(qvText(SmallWidget::staticClass()->className()), u"SmallWidget");
    EXPECT_STREQ(SmallWidget::staticClass()->className().narrowText(), "SmallWidget");
  }
}

// Slot classes answer the facts each was registered with, whether the class before gave the same
// application name, another one or none.
TEST_F(ClassRegistrationTest, SlotClassesKeepTheirOwnFacts) {
  const struct {
    const char* name;
    const char16_t* dxfName;
    const char16_t* application;
  } rows[] = {{"FactsA", u"FACTA", u"SharedApp"}, {"FactsB", u"FACTB", u"SharedApp"}, {"FactsC", u"", u""},
              {"FactsD", u"FACTD", u"OtherApp"},  {"FactsE", u"", u"SharedApp"},      {"FactsF", u"SharedApp", u"OtherApp"},
              // Names that begin as the one before does, or that it begins as.
              {"FactsG", u"", u"Other"},          {"FactsH", u"", u"OtherAppPlus"},  {"FactsI", u"", u"OtherApp"}};
  QvRxClass* slots[std::size(rows)] = {};
  for (std::size_t i = 0; i < std::size(rows); ++i)
    qvRegisterClassSlot(slots[i], rows[i].name, nullptr, nullptr, QvRxClassFacts{0, 0, 0, rows[i].dxfName, rows[i].application});
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(qvText(slots[i]->dxfRecordName()), rows[i].dxfName);
    EXPECT_EQ(qvText(slots[i]->applicationName()), rows[i].application);
  }
  for (QvRxClass*& slot : slots) qvUnregisterClassSlot(slot);
}

// Each thread keeps the application name its own calls gave: a call on another thread between two
// of this thread's with the same text leaves them sharing one string, and every call answers its
// own text.
TEST(ClassApplicationNameTest, EachThreadSharesTheNameItsOwnCallBeforeGave) {
  const QvString first = qvClassApplicationName(u"SharedApp");
  QvString other;
  std::thread([&other] { other = qvClassApplicationName(u"ThreadApp"); }).join();
  const QvString again = qvClassApplicationName(u"SharedApp");
  EXPECT_EQ(qvText(first), u"SharedApp");
  EXPECT_EQ(qvText(other), u"ThreadApp");
  EXPECT_EQ(qvText(again), u"SharedApp");
  EXPECT_EQ(again.c_str(), first.c_str());
  EXPECT_TRUE(qvClassApplicationName(u"").isEmpty());
  EXPECT_TRUE(qvClassApplicationName(nullptr).isEmpty());
}

// Descriptors are made many to a block: each keeps its own facts while those made beside it go,
// and one still referenced outlives the unregistration of every other.
TEST_F(ClassRegistrationTest, DescriptorsOutliveTheOnesMadeBesideThem) {
  constexpr int kCount = 150;  // more than one block holds
  constexpr int kKept = 75;
  const auto nameOf = [](const char* prefix, int i) {
    const std::string text = prefix + std::to_string(i);
    return QvString(std::u16string(text.begin(), text.end()).c_str());
  };
  std::vector<QvRxClass*> made;
  for (int i = 0; i < kCount; ++i)
    made.push_back(qvRegisterClassDescriptor(nameOf("Made", i), nullptr, nullptr, i, 0, std::uint32_t(i),
                                             QvString(), QvString()));
  const QvSmartPtr<QvRxClass> kept(made[kKept]);
  for (int i = 0; i < kCount; i += 2) qvUnregisterClassDescriptor(made[std::size_t(i)]);
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    QvRxClass* found = qvFindRegisteredClass(nameOf("MADE", i));
    ASSERT_EQ(found, i % 2 == 0 ? nullptr : made[std::size_t(i)]);
    if (found == nullptr) continue;
    EXPECT_EQ(qvText(found->className()), qvText(nameOf("Made", i)));
    EXPECT_EQ(found->classVersion(), i);
    EXPECT_EQ(found->proxyCapabilities(), std::uint32_t(i));
  }
  for (int i = 1; i < kCount; i += 2) qvUnregisterClassDescriptor(made[std::size_t(i)]);
  EXPECT_EQ(qvFindRegisteredClass(nameOf("made", kKept)), nullptr);
  EXPECT_EQ(qvText(kept->className()), qvText(nameOf("Made", kKept)));
  EXPECT_EQ(kept->classVersion(), kKept);
  EXPECT_EQ(kept->referenceCount(), 1);
}

TEST_F(ClassRegistrationTest, DescendantsFollowTheParentChain) {
  QvRxClass* root = QvRxObject::staticClass();
  QvRxClass* widget = Widget::staticClass();
  QvRxClass* small = SmallWidget::staticClass();
  EXPECT_TRUE(small->isDescendantOf(small));
  EXPECT_TRUE(small->isDescendantOf(widget));
  EXPECT_TRUE(small->isDescendantOf(root));
  EXPECT_FALSE(widget->isDescendantOf(small));
  EXPECT_FALSE(root->isDescendantOf(widget));
  EXPECT_TRUE(root->isDescendantOf(root));
}

TEST_F(ClassRegistrationTest, CreationFunctionsAndTheirAbsence) {
  QvRxClass* small = SmallWidget::staticClass();
  EXPECT_EQ(qvCodeThrownBy([&] { small->createInstance(); }), eQvNotApplicable);
  small->setCreationFunction(makeWidget);
  QvRxObjectPtr made = QvRxObjectPtr::adopt(small->createInstance());
  EXPECT_TRUE(made);
  small->setCreationFunction(nullptr);  // the default function: creates nothing
  EXPECT_NE(small->creationFunction(), nullptr);
  EXPECT_EQ(small->createInstance(), nullptr);
  EXPECT_EQ(qvCodeThrownBy([] { QvRxObject::staticClass()->setCreationFunction(makeWidget); }),
            eQvNotApplicable);
}

TEST_F(ClassRegistrationTest, ProtocolExtensionsAttachReplaceAndDetach) {
  QvRxClass* widget = Widget::staticClass();
  Gadget::registerClass();
  QvRxClass* protocol = Gadget::staticClass();
  QvRxObjectPtr e = QvRxObjectPtr::adopt(new QvRxObjectImpl<Gadget>());
  QvRxObjectPtr f = QvRxObjectPtr::adopt(new QvRxObjectImpl<Gadget>());

  EXPECT_FALSE(widget->attachProtocolExtension(protocol, e.get()));
  EXPECT_EQ(widget->attachProtocolExtension(protocol, f.get()).get(), e.get());
  EXPECT_EQ(e->referenceCount(), 1);
  QvRxObjectPtr found = QvRxObjectPtr::adopt(widget->findProtocolExtension(protocol));
  EXPECT_EQ(found.get(), f.get());
  // A Widget now answers the Gadget protocol with the extension; its subclass inherits it.
  QvRxObjectPtr small = QvRxObjectPtr::adopt(new QvRxObjectImpl<SmallWidget>());
  EXPECT_EQ(QvSmartPtr<Gadget>::cast(small.get()).get(), static_cast<QvRxObject*>(f.get()));
  EXPECT_EQ(SmallWidget::staticClass()->findProtocolExtension(protocol), nullptr);

  EXPECT_EQ(widget->attachProtocolExtension(protocol, nullptr).get(), f.get());
  EXPECT_EQ(widget->findProtocolExtension(protocol), nullptr);
  EXPECT_FALSE(widget->detachProtocolExtension(protocol));
  found = nullptr;
  EXPECT_EQ(f->referenceCount(), 1);
}

TEST_F(ClassRegistrationTest, ClassesOfAModuleHoldTheirParentAndItsModule) {
  auto parentModule = QvRxObjectImpl<QvRxModule>::createObject();
  auto childModule = QvRxObjectImpl<QvRxModule>::createObject();
  qvCurrentModule = parentModule.get();
  QvRxClass* parent = qvRegisterClassDescriptor(QvString(u"Parent"), Widget::staticClass(),
                                                nullptr, 0, 0, 0, QvString(), QvString());
  qvCurrentModule = childModule.get();
  QvRxClass* child = qvRegisterClassDescriptor(QvString(u"Child"), parent, nullptr, 0, 0, 0,
                                               QvString(), QvString());
  QvRxClass* sibling = qvRegisterClassDescriptor(QvString(u"Sibling"), child, nullptr, 0, 0, 0,
                                                 QvString(), QvString());
  qvCurrentModule = nullptr;
  EXPECT_EQ(child->ownerModule(), childModule.get());
  EXPECT_EQ(parentModule->referenceCount(), 2);  // the child's parent is in another module
  EXPECT_EQ(childModule->referenceCount(), 1);   // its own module is not counted
  EXPECT_EQ(parent->referenceCount(), 3);        // creation, dictionary, child
  EXPECT_EQ(child->referenceCount(), 3);

  qvUnregisterClassDescriptor(sibling);
  EXPECT_EQ(child->referenceCount(), 2);
  qvUnregisterClassDescriptor(child);
  EXPECT_EQ(parentModule->referenceCount(), 1);
  EXPECT_EQ(parent->referenceCount(), 2);
  qvUnregisterClassDescriptor(parent);
  EXPECT_EQ(classes_->itemCount(), 2);
}

}  // namespace
