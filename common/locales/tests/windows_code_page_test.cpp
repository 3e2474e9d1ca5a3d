// The locale rule both readers take their default code page by: a language matches only as a
// whole part of the name, and the first locale variable that is set and not empty counts.
#include <cstdlib>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "common/locales/windows_code_page.h"

namespace {

TEST(WindowsCodePageOfLocale, ALanguageCountsOnlyAsAWholePartOfTheName) {
  const std::pair<const char*, std::uint16_t> cases[] = {
      {"zh_CN.UTF-8", 936}, {"zh_TW.Big5", 950}, {"ja_JP.UTF-8", 932}, {"ja", 932},
      {"ko_KR.EUC-KR", 949}, {"ru_RU.UTF-8", 1251}, {"ru@petr1708", 1251}, {"ru", 1251},
      {"kok_IN", 1252},      {"jam_XX", 1252},      {"rue_UA", 1252},     {"zh_HK.UTF-8", 1252},
      {"de_DE.UTF-8", 1252}, {"C", 1252},           {"POSIX", 1252},      {"", 1252},
      {nullptr, 1252},
  };
  for (auto [name, codePage] : cases)
    EXPECT_EQ(windowsCodePageOfLocale(name), codePage) << (name ? name : "null");
}

// Sets the three locale variables for a test and puts back what they were.
class LocaleVariables : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      const char* value = std::getenv(kNames[i]);
      saved_[i] = value ? std::make_pair(true, std::string(value)) : std::make_pair(false, std::string());
      unsetenv(kNames[i]);
    }
  }
  void TearDown() override {
    for (int i = 0; i < 3; ++i) {
      if (saved_[i].first) setenv(kNames[i], saved_[i].second.c_str(), 1);
      else unsetenv(kNames[i]);
    }
  }
  static constexpr const char* kNames[3] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::pair<bool, std::string> saved_[3];
};

TEST_F(LocaleVariables, TheFirstSetAndNotEmptyCounts) {
  EXPECT_EQ(localeOfEnvironment(), nullptr);
  setenv("LANG", "ko_KR", 1);
  EXPECT_STREQ(localeOfEnvironment(), "ko_KR");
  setenv("LC_CTYPE", "ja_JP", 1);
  EXPECT_STREQ(localeOfEnvironment(), "ja_JP");
  setenv("LC_ALL", "", 1);
  EXPECT_STREQ(localeOfEnvironment(), "ja_JP");
  setenv("LC_ALL", "ru_RU", 1);
  EXPECT_STREQ(localeOfEnvironment(), "ru_RU");
}

}  // namespace
