// The keyword values of ACIS records: logicals written as a pair of keywords, and named
// enumerations written by name (SAT from version 106) or by number (older SAT, and SAB).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ACIS {

// A true/false value with its two keywords. Parsing takes either keyword, "1" or "0", all
// without case.
class Logical {
 public:
  struct Words {
    std::string_view trueWord;
    std::string_view falseWord;
  };
  static constexpr Words kTrueFalse{"True", "False"};
  static constexpr Words kTF{"T", "F"};
  // Finite ("F", true) or infinite ("I", false): the ends of intervals.
  static constexpr Words kFiniteInterval{"F", "I"};

  explicit Logical(Words words = kTrueFalse, bool value = false) : words_(words), value_(value) {}
  // Also parses a second pair of keywords (written with the first).
  Logical(Words words, Words alternative) : words_(words), alternative_(alternative), value_(false) {}

  bool value() const { return value_; }
  void setValue(bool value) { value_ = value; }
  std::string_view keyword() const { return value_ ? words_.trueWord : words_.falseWord; }
  const Words& words() const { return words_; }
  // The SAB tag: 10 for true, 11 for false.
  std::uint8_t sabTag() const { return value_ ? 10 : 11; }
  void setFromSabTag(std::uint8_t tag) { value_ = tag == 10; }
  // False, the value unchanged, for a word that is neither keyword, "1" nor "0".
  bool parse(std::string_view word);
  // Read as its keyword: SAT below version 200, which writes logicals as numbers, writes such
  // a logical as it was read (some writers of those versions spell out some fields).
  bool spelled() const { return spelled_; }
  void setSpelled(bool spelled) { spelled_ = spelled; }

 private:
  Words words_;
  Words alternative_{};
  bool value_;
  bool spelled_ = false;
};

namespace Enum {

struct Entry {
  std::string_view name;
  std::int32_t value;
};

// A named enumeration: one value and the name table of its class, in ascending value order.
class Base {
 public:
  virtual ~Base() = default;
  virtual std::span<const Entry> table() const = 0;
  std::size_t count() const { return table().size(); }
  // The name of the first entry whose value is not below the value; the decimal text of a
  // value above every entry.
  virtual std::string name() const;
  virtual void setValue(std::int32_t value) { value_ = value; }
  // A name of the table (without case), else a decimal number from 0 to count - 1 written as
  // "%d" prints it; code 2 for anything else, the value unchanged.
  virtual void setByName(std::string_view text);
  std::int32_t value() const { return value_; }

 protected:
  std::int32_t value_ = 0;
};

// A value read without knowing its class: the number and its text (at most 20 characters).
class Unknown : public Base {
 public:
  std::span<const Entry> table() const override { return {}; }
  std::string name() const override { return text_; }
  void setValue(std::int32_t value) override;
  void setByName(std::string_view text) override;

 private:
  std::string text_ = "0";
};

// Closure of a spline surface in one parameter direction.
class Bs_BigForm : public Base {
 public:
  explicit Bs_BigForm(std::int32_t value = 0);
  std::span<const Entry> table() const override;
};

// Singularity of a spline surface at the ends of one parameter direction.
class Bs_BigSing : public Base {
 public:
  explicit Bs_BigSing(std::int32_t value = 0);
  std::span<const Entry> table() const override;
};

// An enumeration over a fixed table; a value outside it starts as the first entry.
template <const auto& Table>
class TableEnum : public Base {
 public:
  explicit TableEnum(std::int32_t value = 0) { value_ = value >= 0 && std::size_t(value) < Table.size() ? value : 0; }
  std::span<const Entry> table() const override { return Table; }
};

inline constexpr std::array<Entry, 4> kBsFormTable{{{"open", 0}, {"closed", 1}, {"periodic", 2}, {"unknown", 3}}};
inline constexpr std::array<Entry, 4> kBsSingTable{{{"none", 0}, {"low", 1}, {"high", 2}, {"both", 3}}};
inline constexpr std::array<Entry, 5> kApproxLevelTable{
    {{"full", 0}, {"summary", 1}, {"none", 2}, {"historical", 3}, {"optimal", 4}}};
inline constexpr std::array<Entry, 5> kIntCurveExtendTable{
    {{"EXTEND_213", 0}, {"EXTEND_213_G2", 1}, {"EXTEND_214_G2", 2}, {"EXTEND_G1", 3}, {"UNEXTENDED", 4}}};
inline constexpr std::array<Entry, 3> kExactSplSurExtendTable{
    {{"UNEXTENDED", 0}, {"EXTENDED_G1", 1}, {"VERSION_212_G2", 2}}};
inline constexpr std::array<Entry, 2> kCurveExtensionTable{{{"curvature", 0}, {"tangent", 1}}};
inline constexpr std::array<Entry, 3> kLeftRightEdgeTable{{{"left", 0}, {"middle", 1}, {"right", 2}}};
inline constexpr std::array<Entry, 4> kRadiusCountTable{
    {{"no_radius", -1}, {"single_radius", 0}, {"one_radius", 0}, {"two_radii", 1}}};
inline constexpr std::array<Entry, 6> kCrossSectionFormTable{{{"circular", 0},
                                                             {"thumbweights", 1},
                                                             {"rot_ellipse", 2},
                                                             {"rounded_chamfer", 3},
                                                             {"rnd_chamfer", 3},
                                                             {"g2_continuous", 4}}};
inline constexpr std::array<Entry, 4> kSfTypeTable{{{"cylinder", 0}, {"torus", 1}, {"pipe", 2}, {"given_twist", 3}}};

// Closure and singularity of B-spline data in one direction.
using Bs_Form = TableEnum<kBsFormTable>;
using Bs_Sing = TableEnum<kBsSingTable>;
// What of an approximating curve or surface a procedural record holds.
using Save_Approx_Level = TableEnum<kApproxLevelTable>;
enum ApproxLevel : std::int32_t { kApproxFull = 0, kApproxSummary = 1, kApproxNone = 2 };
// How an exact intersection curve is extended at its ends, and how a subset curve is.
using IntCurveExtendType = TableEnum<kIntCurveExtendTable>;
using CurveExtensionType = TableEnum<kCurveExtensionTable>;
// How an exact spline surface is extended beyond its approximation.
using ExactSplSurExtendType = TableEnum<kExactSplSurExtendTable>;
// The side of a blend a spring curve runs along.
using LeftRightEdge = TableEnum<kLeftRightEdgeTable>;
// How many radii an edge blend holds (-1 none; the value 0 has two names).
using RadiusCount = TableEnum<kRadiusCountTable>;
// The cross section of an edge blend (the value 3 has two names).
using Cross_Section_Form = TableEnum<kCrossSectionFormTable>;
// The section of a vertex blend's circular boundary.
using SfType = TableEnum<kSfTypeTable>;

}  // namespace Enum

// The sense of a record against its geometry.
inline constexpr Logical::Words kReversedForward{"reversed", "forward"};

// Two words of the same length alike but for the case of their letters.
bool sameLettersWithoutCase(std::string_view a, std::string_view b);
inline bool equalsWithoutCase(std::string_view a, std::string_view b) {
  // Most words are written in the case they are looked up in: those compare at once.
  return a.size() == b.size() && (a == b || sameLettersWithoutCase(a, b));
}

}  // namespace ACIS
