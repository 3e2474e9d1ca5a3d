// The likely-type cast answers as the C++ cast for objects of every kind: of just the likely
// type, of another type of the class asked for, of a type derived from the likely one, of no
// such class, behind a second root, and null; with a likely type of the class asked for and
// with one of no such class.
#include "kit/rx/likely_type_cast.h"

#include <gtest/gtest.h>

namespace {

struct Root {
  virtual ~Root() = default;
};
struct Asked : Root {};
struct Likely : Asked {};
struct BelowLikely : Likely {};
struct OtherAsked : Asked {};
struct Unrelated : Root {};
// An asked-for object whose first root is no Asked: reached from that root, the answer lies
// at another address.
struct SecondRoot : Unrelated, Asked {};

struct Case {
  const char* name;
  Root* object;
  Asked* asked;
};

template <class Source, class Target, class LikelyType = Likely>
void expectEachCase(const Case (&cases)[7]) {
  for (const Case& c : cases) {
    Source* object = c.object;
    Target* answer = qvLikelyTypeCast<Target, LikelyType>(object);
    EXPECT_EQ(answer, c.asked) << c.name;
  }
}

TEST(LikelyTypeCast, AnswersAsTheCppCastForEveryKindOfObject) {
  static Likely likely;
  static BelowLikely below;
  static OtherAsked other;
  static Asked asked;
  static Unrelated unrelated;
  static SecondRoot second;
  const Case cases[] = {
      {"null", nullptr, nullptr},
      {"just the likely type", &likely, &likely},
      {"derived from the likely type", &below, &below},
      {"another type asked for", &other, &other},
      {"just the type asked for", &asked, &asked},
      {"no object asked for", &unrelated, nullptr},
      {"asked for behind a second root", static_cast<Unrelated*>(&second), static_cast<Asked*>(&second)},
  };
  expectEachCase<Root, Asked>(cases);
  expectEachCase<const Root, const Asked>(cases);
  // A likely type that is no Asked: an object of just that type answers null, one of a type
  // derived from it (the second root) is still cast.
  expectEachCase<Root, Asked, Unrelated>(cases);
  expectEachCase<const Root, const Asked, Unrelated>(cases);
  EXPECT_EQ((qvLikelyTypeCast<Likely, Likely>(static_cast<Root*>(&other))), nullptr);
  EXPECT_EQ((qvLikelyTypeCast<Likely, Likely>(static_cast<Root*>(&below))), &below);
}

TEST(LikelyTypeCast, JustTheTypeIsNeitherABaseNorADerivedType) {
  static Likely likely;
  static BelowLikely below;
  static Asked asked;
  EXPECT_TRUE(qvIsJustType<Likely>(static_cast<const Root*>(&likely)));
  EXPECT_FALSE(qvIsJustType<Likely>(static_cast<const Root*>(&below)));
  EXPECT_FALSE(qvIsJustType<Likely>(static_cast<const Root*>(&asked)));
  EXPECT_FALSE(qvIsJustType<Likely>(static_cast<const Root*>(nullptr)));
}

}  // namespace
