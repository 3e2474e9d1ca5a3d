// The names the table's look-ups compare are kept between look-ups: whatever happens to a
// record between two look-ups, the table finds what a search opening every record it compares
// finds. A record's name read by its id is what a read open of it gives, and the read leaves
// the record as that open and its close leave it.
#include <functional>

#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/object_overrule.h"
#include "kit/db/core/tests/counting_overrule.h"
#include "kit/db/symtab/tests/symtab_fixture.h"

namespace {

// A record's name as a read open of it gives it.
QvString openedName(QvDbObjectId id) {
  const QvDbObjectPtr object = id.openObject(kQvDbForRead, true);
  const auto record = QvDbSymbolTableRecordPtr::cast(object.get());
  return record ? record->recordImpl()->name() : QvString();
}

// The id a search of the index finds that opens each record it compares, as the table's
// look-up did before it kept names.
QvDbObjectId openingSearch(const QvDbSymbolTableImpl& table, const QvString& name) {
  const auto order = [](const QvString& a, const QvString& b) {
    return qvCompareIgnoringCase(a.c_str(), a.length(), b.c_str(), b.length());
  };
  const auto& index = table.index();
  const auto& items = table.items();
  std::size_t at = 0, end = index.size();
  while (at < end) {
    const std::size_t middle = at + (end - at) / 2;
    if (order(openedName(items[index[middle]]), name) < 0)
      at = middle + 1;
    else
      end = middle;
  }
  for (; at < index.size() && order(openedName(items[index[at]]), name) == 0; ++at)
    if (!items[index[at]].isErased()) return items[index[at]];
  return QvDbObjectId();
}

class SymbolTableNames : public SymtabTest {
 protected:
  // Every look-up of names agrees with the opening search.
  void expectLookUpsAsOpeningSearch(const char* what) {
    tableImpl()->sortIndex();
    for (const char16_t* name : {u"A", u"a", u"B", u"C", u"c", u"D", u"E", u"F", u"G", u"H", u"CC"}) {
      EXPECT_EQ(table_->lookupRecordId(name), openingSearch(*tableImpl(), name))
          << what << ", name " << symtabNarrow(name);
    }
  }
};

TEST_F(SymbolTableNames, ALookUpAfterAnyChangeOfARecordFindsWhatOpeningEachRecordFinds) {
  struct Case {
    const char* what;
    // Changes the record named "C" (id c) after a first round of look-ups; what it returns is
    // held through the second round.
    std::function<QvDbObjectPtr(QvDbObjectId c)> change;
  };
  const Case cases[] = {
      {"nothing", [](QvDbObjectId) { return QvDbObjectPtr(); }},
      {"renamed behind the index, opened for write",
       [](QvDbObjectId c) {
         auto record = QvDbSymbolTableRecordPtr(c.openObject(kQvDbForWrite));
         qvAssignRecordName(record.get(), u"D");
         return QvDbObjectPtr();
       }},
      {"renamed behind the index, opened for read",
       [](QvDbObjectId c) {
         auto record = QvDbSymbolTableRecordPtr(c.openObject(kQvDbForRead));
         qvAssignRecordName(record.get(), u"B");
         return QvDbObjectPtr();
       }},
      {"renamed and still open for read",
       [](QvDbObjectId c) {
         auto record = QvDbSymbolTableRecordPtr(c.openObject(kQvDbForRead));
         qvAssignRecordName(record.get(), u"D");
         return QvDbObjectPtr(record.get());
       }},
      {"renamed and still open for write",
       [](QvDbObjectId c) {
         auto record = QvDbSymbolTableRecordPtr(c.openObject(kQvDbForWrite));
         qvAssignRecordName(record.get(), u"CC");
         return QvDbObjectPtr(record.get());
       }},
      {"renamed through the table",
       [](QvDbObjectId c) {
         QvDbSymbolTableRecordPtr(c.openObject(kQvDbForWrite))->setRecordName(u"F");
         return QvDbObjectPtr();
       }},
      {"letter case changed",
       [](QvDbObjectId c) {
         QvDbSymbolTableRecordPtr(c.openObject(kQvDbForWrite))->setRecordName(u"c");
         return QvDbObjectPtr();
       }},
      {"the same name stored anew",
       [](QvDbObjectId c) {
         auto record = QvDbSymbolTableRecordPtr(c.openObject(kQvDbForWrite));
         qvAssignRecordName(record.get(), QvString(u"C", 1));
         return QvDbObjectPtr();
       }},
      {"erased", [](QvDbObjectId c) {
         erase(c);
         return QvDbObjectPtr();
       }},
  };
  for (const Case& c : cases) {
    useNewTable();
    QvDbObjectId named;
    for (const char16_t* name : {u"G", u"A", u"E", u"C"}) named = add(name);
    expectLookUpsAsOpeningSearch(c.what);
    const QvDbObjectPtr held = c.change(named);
    expectLookUpsAsOpeningSearch(c.what);
  }
}

TEST_F(SymbolTableNames, ARecordsNameIsWhatAReadOpenGivesAndLeavesTheRecordAsTheOpenLeavesIt) {
  struct Case {
    const char* what;
    // Puts the record named "C" (id c) in a state; what it returns is held while the name is read.
    std::function<QvDbObjectPtr(QvDbObjectId c)> state;
  };
  const Case cases[] = {
      {"closed", [](QvDbObjectId) { return QvDbObjectPtr(); }},
      {"renamed and still open for read",
       [](QvDbObjectId c) {
         auto record = QvDbSymbolTableRecordPtr(c.openObject(kQvDbForRead));
         qvAssignRecordName(record.get(), u"D");
         return QvDbObjectPtr(record.get());
       }},
      {"renamed and still open for write",
       [](QvDbObjectId c) {
         auto record = QvDbSymbolTableRecordPtr(c.openObject(kQvDbForWrite));
         qvAssignRecordName(record.get(), u"E");
         return QvDbObjectPtr(record.get());
       }},
      {"erased", [](QvDbObjectId c) {
         erase(c);
         return QvDbObjectPtr();
       }},
  };
  for (const Case& c : cases) {
    useNewTable();
    add(u"A");
    const QvDbObjectId named = add(u"C");
    const QvDbObjectPtr held = c.state(named);
    const QvDbObjectImpl& impl = *static_cast<QvDbObject*>(named.stub()->object())->impl();
    const long references = impl.referenceCount();
    const int mode = impl.openMode();
    EXPECT_EQ(qvText(qvRecordNameOfId(named)), qvText(openedName(named))) << c.what;
    EXPECT_EQ(impl.referenceCount(), references) << c.what;
    EXPECT_EQ(impl.openMode(), mode) << c.what;
  }
  EXPECT_TRUE(qvRecordNameOfId(tableId_).isEmpty()) << "the table is no record";
  EXPECT_TRUE(qvRecordNameOfId(QvDbObjectId()).isEmpty());
}

TEST_F(SymbolTableNames, ReadingAnOverruledRecordsNameRunsTheCloseStepAsAnOpenDoes) {
  const QvDbObjectId named = add(u"C");
  QvDbObjectOverrule::registerClass();
  CountingOverrule overrule;
  qvRxAddOverrule(SymtabTestRecord::staticClass(), QvRxOverruleFamily::kObject, &overrule);
  qvRxSetOverruling(true);
  EXPECT_EQ(qvText(qvRecordNameOfId(named)), u"C");
  EXPECT_EQ(overrule.closes, 1);
  qvRxSetOverruling(false);
  qvRxRemoveOverrule(SymtabTestRecord::staticClass(), QvRxOverruleFamily::kObject, &overrule);
  QvDbObjectOverrule::unregisterClass();
}

}  // namespace
