#include "kit/rx/case_mapping.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include <locale.h>
#include <wctype.h>

namespace {

// The order comparing without case promises, taken unit by unit over the upper-case mappings.
int unitByUnitOrder(std::u16string_view a, std::u16string_view b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const char16_t x = qvUpperCaseUnit(a[i]), y = qvUpperCaseUnit(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The sign of comparing two texts held in arrays of exactly their units.
int compareSign(const std::vector<char16_t>& a, const std::vector<char16_t>& b) {
  const int result = qvCompareIgnoringCase(a.data(), int(a.size()), b.data(), int(b.size()));
  return (result > 0) - (result < 0);
}

std::vector<char16_t> exactUnits(std::u16string_view text) {
  std::vector<char16_t> units(text.begin(), text.end());
  units.shrink_to_fit();
  return units;
}

TEST(CaseMapping, SimpleMappingsCoverEveryScriptOfTheTable) {
  struct Case {
    char16_t lower;
    char16_t upper;
  } cases[] = {
      {u'a', u'A'},        {0xE9, 0xC9},     {0xFF, 0x178},    {0x3B1, 0x391},
      {0x430, 0x410},      {0x561, 0x531},   {0xFF41, 0xFF21},  // Armenian, full-width Latin
      {0x10D0, 0x1C90},    {0x1F00, 0x1F08}, {0x2C30, 0x2C00},  // Georgian, Greek extended
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qvUpperCaseUnit(c.lower), c.upper) << int(c.lower);
    EXPECT_EQ(qvLowerCaseUnit(c.upper), c.lower) << int(c.upper);
  }
  // No simple mapping of their own: final sigma goes up, the rest stay.
  EXPECT_EQ(qvUpperCaseUnit(0x3C2), 0x3A3);
  for (char16_t unit : {u'1', u'_', char16_t(0xDF), char16_t(0x4E2D), char16_t(0xD800)})
    EXPECT_EQ(qvUpperCaseUnit(unit), unit) << int(unit);
}

// The mapping the tables are generated from: the C.UTF-8 locale's, kept where it stays a unit.
char16_t localeMapping(locale_t locale, char16_t unit, bool upper) {
  if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
  const unsigned mapped =
      unsigned(upper ? towupper_l(wint_t(unit), locale) : towlower_l(wint_t(unit), locale));
  return mapped > 0xFFFF ? unit : char16_t(mapped);
}

TEST(CaseMapping, EveryUnitMapsAsTheLocaleTheTablesComeFrom) {
  locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
  ASSERT_NE(locale, locale_t(0)) << "the build generates its tables from this locale";
  int upperDiffer = 0, lowerDiffer = 0;
  for (unsigned value = 0; value <= 0xFFFF; ++value) {
    const char16_t unit = char16_t(value);
    if (qvUpperCaseUnit(unit) != localeMapping(locale, unit, true) && ++upperDiffer < 5)
      ADD_FAILURE() << "upper " << value;
    if (qvLowerCaseUnit(unit) != localeMapping(locale, unit, false) && ++lowerDiffer < 5)
      ADD_FAILURE() << "lower " << value;
  }
  freelocale(locale);
  EXPECT_EQ(upperDiffer, 0);
  EXPECT_EQ(lowerDiffer, 0);
}

TEST(CaseMapping, ComparingWithoutCaseIsOrdinalOverUpperCase) {
  struct Case {
    std::u16string a;
    std::u16string b;
    int sign;
  } cases[] = {
      {u"Layer", u"LAYER", 0},      {u"\u0394\u03b5", u"\u03b4\u0395", 0},
      {u"abc", u"ABD", -1},         {u"ab", u"AB ", -1},
      {u"_", u"a", 1},  // '_' (0x5F) sorts after 'A' (0x41): upper-case units are compared
      {u"", u"", 0},
      {u"a{", u"A[", 1},  // '{' and '[' are no case pair: only letters fold
      {u"\u00e9t\u00e9", u"\u00c9T\u00c9", 0},
      {u"AcDbDimensionObjectContextData", u"ACDBDIMENSIONOBJECTCONTEXTDATA", 0},
      {u"AcDbAlignedDimension", u"AcDbAlignedDimensionX", -1},  // one longer past four equal units
      {u"AcDbBlockBegin", u"AcDbBlockEnd", -1},                 // unequal in the third four
      {u"AcDb", u"AcDc", -1},  {u"AcDbX", u"AcDbx", 0},  {u"AcD_", u"AcDa", 1},
  };
  for (const Case& c : cases) {
    int result = qvCompareIgnoringCase(c.a.data(), int(c.a.size()), c.b.data(), int(c.b.size()));
    EXPECT_EQ((result > 0) - (result < 0), c.sign);
    int reverse = qvCompareIgnoringCase(c.b.data(), int(c.b.size()), c.a.data(), int(c.a.size()));
    EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign);
  }
}

// Every pair of keys made of ASCII and wider units, equal or unequal in any place of a run of
// four, answers as comparing unit by unit over the upper-case mappings.
TEST(CaseMapping, ComparingPassesOverEqualUnitsAsUnitByUnitWould) {
  const auto plain = [](const std::u16string& a, const std::u16string& b) {
    return unitByUnitOrder(std::u16string_view(a), std::u16string_view(b));
  };
  const std::u16string base = u"AcDbEntityHyperlinkPE";
  std::vector<std::u16string> keys = {u"", base, base.substr(0, 4), base.substr(0, 8), base + u"x"};
  for (std::size_t at = 0; at < base.size(); ++at)
    for (const char16_t unit : {u'a', u'Z', u'_', u'\u00e9', u'\u00c9', u'\u0394', u'\u03b4', u'\uffff'}) {
      std::u16string changed = base;
      changed[at] = unit;
      keys.push_back(changed);
      keys.push_back(changed.substr(0, at + 1));
    }
  for (const std::u16string& a : keys)
    for (const std::u16string& b : keys) {
      const int result = qvCompareIgnoringCase(a.data(), int(a.size()), b.data(), int(b.size()));
      ASSERT_EQ((result > 0) - (result < 0), plain(a, b)) << std::string(a.begin(), a.end()) << " / "
                                                           << std::string(b.begin(), b.end());
    }
}

// Every unit, in every place of a word of four and of the last units short of four, against
// its own mappings and ASCII units about the letters' edges, among units equal only without
// case: answers as the unit by unit order (the words all ASCII are compared folded, the others
// unit by unit).
TEST(CaseMapping, EveryUnitInEveryPlaceComparesAsUnitByUnit) {
  const std::u16string_view lower = u"acdbxyz", upper = u"ACDBXYZ";
  int differ = 0;
  for (std::size_t place = 0; place < lower.size(); ++place)
    for (unsigned value = 0; value <= 0xFFFF; ++value) {
      const char16_t unit = char16_t(value);
      for (const char16_t partner :
           {qvUpperCaseUnit(unit), qvLowerCaseUnit(unit), u'a', u'Z', u'@', u'[', u'`', u'{'}) {
        std::vector<char16_t> a = exactUnits(lower), b = exactUnits(upper);
        a[place] = unit;
        b[place] = partner;
        const std::u16string_view viewA(a.data(), a.size()), viewB(b.data(), b.size());
        if ((compareSign(a, b) != unitByUnitOrder(viewA, viewB) ||
             compareSign(b, a) != unitByUnitOrder(viewB, viewA)) &&
            ++differ < 5)
          ADD_FAILURE() << "unit " << value << " at " << place << " against " << int(partner);
      }
    }
  EXPECT_EQ(differ, 0);
}

// Surrogate pairs map unit by unit: each half maps to itself, whatever stands around it.
TEST(CaseMapping, SurrogatePairsCompareByTheirUnits) {
  struct Case {
    std::u16string_view a;
    std::u16string_view b;
    int sign;
  } cases[] = {
      {u"\U0001F600", u"\U0001F600", 0},
      {u"x\U0001F600y", u"X\U0001F600Y", 0},
      {u"AcDb\U00010400", u"acdb\U00010428", -1},  // a capital and its small letter outside the units
      {u"AcD\U0001F600bEntity", u"acd\U0001F601BENTITY", -1},
      {u"AcDbEnt\U0001F600", u"ACDBENTa", 1},   // a high half sorts after every ASCII unit
      {u"\U0001F600", u"\uFFFF", -1},           // and before the last units
      {u"AcDbEntityXY\U0001F600", u"ACDBENTITYXY\U0001F600", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compareSign(exactUnits(c.a), exactUnits(c.b)), c.sign) << std::string(c.a.begin(), c.a.end());
    EXPECT_EQ(compareSign(exactUnits(c.b), exactUnits(c.a)), -c.sign) << std::string(c.a.begin(), c.a.end());
  }
}

}  // namespace
