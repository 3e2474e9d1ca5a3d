/*
 * Fills a password cache and walks it back through its iterator: order and duplicates are kept, an
 * empty text is dropped.
 */
#include "kit/rx/password_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/rx/tests/kit_test_support.h"

namespace {

std::vector<std::u16string> walk(const QvPasswordCache& cache) {
  std::vector<std::u16string> seen;
  // Each password is copied into the result before the iterator steps on.
  for (auto it = cache.newIterator(); !it.done(); it.next()) seen.push_back(qvText(it.password()));
  return seen;
}

TEST(PasswordCache, GivesBackEveryPasswordInTheOrderAdded) {
  auto cache = QvRxObjectImpl<QvPasswordCache>::createObject();
  EXPECT_TRUE(walk(*cache).empty());  // nothing built in
  const std::u16string surrogates = u"p\U0001F511\u00E9";
  cache->add(u"second");
  cache->add(u"");  // not kept
  cache->add(surrogates.c_str());
  cache->add(u"second");
  EXPECT_EQ(cache->count(), 3u);
  EXPECT_EQ(walk(*cache), (std::vector<std::u16string>{u"second", surrogates, u"second"}));
  auto done = cache->newIterator();
  // Three steps, one for each password kept, leave the iterator just past the last, where it still
  // answers with an empty text.
  for (int i = 0; i < 3; ++i) done.next();
  EXPECT_TRUE(done.done());
  EXPECT_EQ(qvText(done.password()), u"");
}

}  // namespace
