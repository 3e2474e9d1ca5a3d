// Face matches through a keeper: a kept answer is the match, fontconfig's answers are handed to
// the keeper as they are made, and an answer the keeper cannot give back is made again.
#include "kit/gi/fonts/face_match.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace {

class MapKeeper : public QvFaceMatchKeeper {
 public:
  std::optional<std::string> keptAnswer(const std::string& key) override {
    ++asked;
    const auto kept = answers.find(key);
    return kept != answers.end() ? std::optional<std::string>(kept->second) : std::nullopt;
  }
  void keepAnswer(const std::string& key, const std::string& answer) override { answers[key] = answer; }

  std::map<std::string, std::string> answers;
  int asked = 0;
};

// The keeper of the process while a test runs.
class KeptFaceMatches : public ::testing::Test {
 protected:
  void SetUp() override { qvSetFaceMatchKeeper(&keeper); }
  void TearDown() override { qvSetFaceMatchKeeper(nullptr); }

  // fontconfig's own answer (no keeper).
  static std::optional<QvFaceMatch> plain(const std::string& family, bool bold) {
    qvSetFaceMatchKeeper(nullptr);
    QvFontConfiguration fonts;
    QvFaceMatch match;
    const bool found = fonts.match(family, bold, false, match);
    return found ? std::optional<QvFaceMatch>(match) : std::nullopt;
  }
  std::optional<QvFaceMatch> kept(QvFontConfiguration& fonts, const std::string& family, bool bold) {
    qvSetFaceMatchKeeper(&keeper);
    QvFaceMatch match;
    match.file = "untouched";
    const bool found = fonts.match(family, bold, false, match);
    if (!found) EXPECT_EQ(match.file, "untouched");
    return found ? std::optional<QvFaceMatch>(match) : std::nullopt;
  }

  MapKeeper keeper;
};

void expectSame(const std::optional<QvFaceMatch>& got, const std::optional<QvFaceMatch>& expected) {
  ASSERT_EQ(got.has_value(), expected.has_value());
  if (!got) return;
  EXPECT_EQ(got->file, expected->file);
  EXPECT_EQ(got->index, expected->index);
  EXPECT_EQ(got->named, expected->named);
}

TEST_F(KeptFaceMatches, KeptAnswersAreFontconfigsUntilTheKeeperHoldsOthers) {
  const struct {
    const char* family;
    bool bold;
  } asked[] = {{"DejaVu Sans", true}, {"Bitstream Vera Sans", false}, {"No Such Family 42", false}};
  for (const auto& a : asked) {
    SCOPED_TRACE(a.family);
    const std::optional<QvFaceMatch> expected = plain(a.family, a.bold);
    QvFontConfiguration first;
    expectSame(kept(first, a.family, a.bold), expected);
    const std::string key = std::string("face ") + (a.bold ? "10 " : "00 ") + a.family;
    ASSERT_EQ(keeper.answers.count(key), 1u);
    QvFontConfiguration second;  // answered from the keeper
    expectSame(kept(second, a.family, a.bold), expected);
  }
  ASSERT_TRUE(plain("DejaVu Sans", false).has_value());

  // What the keeper holds is the answer; a text it cannot give back is made again and kept.
  keeper.answers["face 00 Planted"] = "3 1 /kept/Face.ttc";
  keeper.answers["face 00 None"] = "-";
  keeper.answers["face 00 DejaVu Sans"] = "x 1 /damaged.ttf";
  QvFontConfiguration fonts;
  const std::optional<QvFaceMatch> planted = kept(fonts, "Planted", false);
  ASSERT_TRUE(planted.has_value());
  EXPECT_EQ(planted->file, "/kept/Face.ttc");
  EXPECT_EQ(planted->index, 3);
  EXPECT_TRUE(planted->named);
  EXPECT_FALSE(kept(fonts, "None", false).has_value());
  expectSame(kept(fonts, "DejaVu Sans", false), plain("DejaVu Sans", false));
  EXPECT_NE(keeper.answers["face 00 DejaVu Sans"], "x 1 /damaged.ttf");
  const int questions = keeper.asked;
  EXPECT_FALSE(kept(fonts, "", false).has_value());
  EXPECT_EQ(keeper.asked, questions) << "an empty family asks nobody";
}

}  // namespace
