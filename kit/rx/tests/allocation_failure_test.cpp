// Every allocation of a few mixed scenarios is made to fail in turn: each run either completes
// or throws code 9, and the sanitizer build's leak check at exit shows that no failure path
// leaks.
#include <gtest/gtest.h>

#include <functional>

#include "kit/rx/memory.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Runs scenario with its first, second, ... allocation failing until a run makes fewer
// allocations than the one that would fail; the number of runs.
int failEachAllocation(const std::function<void()>& scenario) {
  int n = 1;
  for (;; ++n) {
    const std::int64_t before = qvMemAllocationCount();
    qvMemFailAllocation(n);
    try {
      scenario();
    } catch (const QvError& error) {
      EXPECT_EQ(error.code(), 9u) << "allocation " << n;
    }
    qvMemFailAllocation(0);
    if (qvMemAllocationCount() - before < n) return n;
  }
}

struct Plain : QvRxObject {};

TEST(AllocationFailures, StringsArraysErrorsAndObjectsFailSoundly) {
  const int strings = failEachAllocation([] {
    QvString text(u"abc");
    QvString copy = text;
    copy.appendWide(u"def").insertText(1, u"--");
    copy.replaceText(u"-", u"+++");
    QvString narrow("caf\\U+00E9", 30u);
    narrow.append(copy);
    (void)narrow.narrowText();
    QvAnsiString bytes(narrow, 29);
    bytes.appendText("xyz");
    copy.format(u"%ls %d %g", narrow, 12, 0.5);
    copy.getBuffer(100);
    copy.releaseBuffer();
  });
  const int arrays = failEachAllocation([] {
    QvArray<QvString> names;
    for (int i = 0; i < 5; ++i) names.append(QvString(u'n', i + 1));
    QvArray<QvString> copy = names;
    copy.removeAt(1);
    copy.insertRange(copy.begin(), names.begin(), names.end());
    QvArray<int> numbers(2, 4);
    numbers.resize(9, 7);
    QvArray<int> shared = numbers;
    shared.setPhysicalLength(3);
  });
  const int errors = failEachAllocation([] {
    QvError outer(50);
    outer.setPreviousError(QvError_FileNotFound(QvString(u"a.dwg")));
    (void)outer.description();
    QvSmartPtr<Plain> object = QvRxObjectImpl<Plain>::createObject();
    QvRxObjectPtr extension = QvRxObjectImpl<Plain>::createObject();
    static QvStaticRxObject<QvRxClassProtocolExtImpl> protocol;
    static QvStaticRxObject<QvRxClassProtocolExtImpl> host;
    host.attachProtocolExtension(&protocol, extension.get());
    host.detachProtocolExtension(&protocol);
  });
  EXPECT_GT(strings, 10);
  EXPECT_GT(arrays, 10);
  EXPECT_GT(errors, 5);
}

}  // namespace
