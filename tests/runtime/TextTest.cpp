/*
 * Checks the runtime's text helpers against fixed cases: val reading a leading number, toInt32
 * truncating and saturating, str writing numbers, ASCII-only comparison, Unicode upper-casing,
 * replacement and character counts, and the texts a Variant gives and reads. The round-trip test
 * feeds str's output back through cdbl, so the two are tested together: every non-NaN Double and
 * Single must come back bit for bit, including -0 and denormals. No test shares state with
 * another.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "runtime/Color.h"
#include "runtime/Text.h"
#include "runtime/Variant.h"

namespace {

// One val input and the Double it must give; blanks and trailing words are part of the input.
struct ValCase {
  const char* text;
  double expected;
};

// val skips leading blanks, reads as much of a number as it can and stops at the first character
// that cannot continue it: "2e" gives 2 because an exponent with no digits is dropped, and "-" or
// "abc" give 0.
TEST(TextTest, ValReadsTheLeadingNumberOrGivesZero) {
  const ValCase cases[] = {
      {"42", 42},
      {"  17\n", 17},
      {"12 /tmp/a file", 12},
      {"12.7", 12.7},
      {"-3", -3},
      {"+5", 5},
      {"1e3", 1000},
      {"2e", 2},
      {"", 0},
      {"abc", 0},
      {"wc: x: No such file", 0},
      {".5", 0.5},
      {"-", 0},
      {"7lines", 7},
      // Beyond a Double's range: the nearest Double, never a number of the other end.
      {"1e400", HUGE_VAL},
      {"-2e999999999999999999", -HUGE_VAL},
      {"1e-400", 0},
      {"-0.0000e-99999", 0},
  };
  // EXPECT_DOUBLE_EQ allows a few units in the last place but counts infinities of opposite sign
  // as unequal, so the HUGE_VAL cases also check the sign.
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(val(c.text), c.expected) << '"' << c.text << '"';
  // Four hundred nines is far above the largest Double, about 1.8e308, so the result must be
  // exactly HUGE_VAL rather than 0 or a wrapped value.
  EXPECT_EQ(val(std::string(400, '9') + " lines"), HUGE_VAL);
  // A 1 in the 401st decimal place is below the smallest denormal, about 4.9e-324, so it reads as
  // exactly 0.
  EXPECT_EQ(val("0." + std::string(400, '0') + "1"), 0);
}

// toInt32 drops the fraction toward zero, clamps anything beyond the int32 range to the nearer end
// and gives 0 for NaN; the int64_t overload is checked one past each end and at the int64
// extremes.
TEST(TextTest, ToInt32TruncatesAndSaturates) {
  constexpr auto min = std::numeric_limits<int32_t>::min();
  constexpr auto max = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(toInt32(12.7), 12);
  EXPECT_EQ(toInt32(-12.7), -12);
  // Both ends are exactly representable Doubles, so they must pass through unchanged, not be
  // treated as overflow.
  EXPECT_EQ(toInt32(2147483647.0), max);
  EXPECT_EQ(toInt32(-2147483648.0), min);
  EXPECT_EQ(toInt32(1e300), max);
  EXPECT_EQ(toInt32(-1e300), min);
  EXPECT_EQ(toInt32(std::nan("")), 0);
  EXPECT_EQ(toInt32(int64_t{-7}), -7);
  EXPECT_EQ(toInt32(int64_t{max} + 1), max);
  EXPECT_EQ(toInt32(int64_t{min} - 1), min);
  EXPECT_EQ(toInt32(std::numeric_limits<int64_t>::max()), max);
  EXPECT_EQ(toInt32(std::numeric_limits<int64_t>::min()), min);
}

struct NumberText {
  double value;
  const char* text;
};

// str writes whole Doubles in full fixed notation, with no exponent even past 2^53, while
// fractions get just the digits needed to read back, so 0.1 + 0.2 keeps 17 digits. Small fractions
// such as 1e-7 switch to exponent form with a two-digit exponent, and -0 keeps its sign.
TEST(TextTest, WholeNumbersShowAllTheirDigitsAndFractionsStayShort) {
  const NumberText cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {4.0, "4"},
      {100000.0, "100000"},
      {std::ceil(200000.0 / 2), "100000"},
      {456976.0, "456976"},
      {-2147483648.0, "-2147483648"},
      {1e15, "1000000000000000"},
      {9007199254740992.0, "9007199254740992"},  // 2^53
      {9007199254740994.0, "9007199254740994"},
      {1152921504606846976.0, "1152921504606846976"},  // 2^60, exactly
      {0.5, "0.5"},
      {-0.1, "-0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {123456789.125, "123456789.125"},
      {1e-7, "1e-07"},
      {std::ceil(10.0 / 0.0), "inf"},
      {-1.0 / 0.0, "-inf"},
      {std::nan(""), "nan"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(str(c.value), c.text);
  // The Single overload takes its digits from the Single itself: 0.1f gives "0.1", not the longer
  // text of the Double it widens to.
  EXPECT_EQ(str(16777216.0f), "16777216");
  EXPECT_EQ(str(1e10f), "10000000000");
  EXPECT_EQ(str(0.1f), "0.1");
  EXPECT_EQ(str(-2.5f), "-2.5");
  // -2147483647 - 1 spells the int32 minimum because the literal 2147483648 does not fit an int.
  EXPECT_EQ(str(int32_t{-2147483647 - 1}), "-2147483648");
}

// Settings hold Doubles and Singles as these texts, and read Singles back through a Double.
TEST(TextTest, NumberTextsReadBackAsTheSameNumber) {
  // 1e23 needs every one of its digits to read back, 5e-324 is the smallest denormal,
  // 2.2250738585072014e-308 the smallest normal Double, and 1/3 needs 17 digits.
  std::vector<double> doubles = {0.0,
                                 -0.0,
                                 1e23,
                                 1e300,
                                 -1e300,
                                 5e-324,
                                 2.2250738585072014e-308,
                                 std::numeric_limits<double>::max(),
                                 1.0 / 3};
  std::vector<float> singles = {7.038531e-26f,
                                1.0f / 3,
                                std::numeric_limits<float>::max(),
                                std::numeric_limits<float>::denorm_min(),
                                3.14159f,
                                -1e-30f};
  // A fixed seed makes the 20000 random bit patterns the same on every run, so a failure can be
  // repeated.
  std::mt19937_64 random(20160301);
  for (int i = 0; i < 20000; ++i) {
    // Each draw gives a Double from all 64 bits and a Single from the top 32, so any exponent,
    // denormals, infinities and NaNs can appear.
    const uint64_t bits = random();
    doubles.push_back(std::bit_cast<double>(bits));
    singles.push_back(std::bit_cast<float>(static_cast<uint32_t>(bits >> 32)));
  }
  for (double value : doubles) {
    // NaN is skipped because its bits need not survive and it never equals itself.
    if (std::isnan(value))
      continue;
    const std::string text = str(value);
    // Bits are compared, not values, so 0 read back for -0 counts as a failure.
    ASSERT_EQ(std::bit_cast<uint64_t>(cdbl(text)), std::bit_cast<uint64_t>(value)) << text;
    // Whole finite values must be plain digits with an optional minus, so 1e300 is written out in
    // full with no point or exponent.
    if (value == std::trunc(value) && !std::isinf(value)) {
      ASSERT_EQ(text.find_first_not_of("-0123456789"), std::string::npos) << text;
    }
  }
  for (float value : singles) {
    if (std::isnan(value))
      continue;
    const std::string text = str(value);
    // The Single goes to text, is read as a Double and then narrowed; this double rounding must
    // land on the original Single.
    ASSERT_EQ(std::bit_cast<uint32_t>(static_cast<float>(cdbl(text))),
              std::bit_cast<uint32_t>(value))
        << text;
  }
}

// Only ASCII letters fold: ü and Ü differ, and textContains matches a part anywhere, the end
// included.
TEST(TextTest, ComparisonsAndSearchIgnoreAsciiCase) {
  EXPECT_TRUE(textEquals("TRUE", "True"));
  EXPECT_FALSE(textEquals("TRUE", "TRUE "));
  EXPECT_TRUE(textContains("REPORT.CSV", ".csv"));
  EXPECT_TRUE(textContains("my.csv.txt", ".txt"));
  EXPECT_FALSE(textContains("data.tsv", ".csv"));
  EXPECT_FALSE(textEquals("über", "ÜBER"));
  EXPECT_FALSE(textContains("report.cſv", ".csv")) << "the long s is no ASCII s";
}

// Every spelling in a group must give the group's first entry, so ß and ẞ both become SS, final ς
// and σ both become Σ, ǅ and ǆ become Ǆ, and the ligature ﬁ expands to FI.
TEST(TextTest, UpperCaseFollowsUnicodeSoCaseVariantsMeetInOneText) {
  const std::vector<std::vector<std::string>> spellings = {
      {"OUTPUTFOLDER", "outputFolder", "OutputFolder"},
      {"OPEN_COUNTER", "open_counter"},
      {"GRÖSSE", "größe", "GRÖßE", "Größe", "GRÖẞE", "grösse"},
      {"ORDNER-Ü É", "Ordner-ü é"},
      {"ΣΟΦΟΣ", "σοφος", "σοφοσ"},
      {"ǄEMAL", "ǆemal", "ǅemal"},
      {"FILE", "ﬁle"},
      {"", ""},
  };
  for (const auto& group : spellings)
    for (const auto& spelling : group)
      EXPECT_EQ(upperCase(spelling), group.front()) << spelling;
  // Bytes that are not UTF-8 are kept, so two such keys never become one.
  EXPECT_EQ(upperCase("a\xFF-b\xFE"), "A\xFF-B\xFE");
  // Two different non-UTF-8 bytes must stay different after upper-casing.
  EXPECT_NE(upperCase("x\xFF"), upperCase("x\xFE"));
}

// replaceAll replaces every match, left to right, so removing "(" from "((a))" leaves "a))".
// textLength and textLeft count characters, not bytes: "Señor.csv" is 9 characters and textLeft
// keeps the two-byte ñ whole; a count past the end gives the whole text and a negative count gives
// "".
TEST(TextTest, ReplaceAllAndCharacterCounts) {
  EXPECT_EQ(replaceAll("Sales Report (2016)", " ", "-"), "Sales-Report-(2016)");
  EXPECT_EQ(replaceAll("((a))", "(", ""), "a))");
  EXPECT_EQ(textLength("Señor.csv"), 9);
  EXPECT_EQ(textLeft("Señor.csv", 5), "Señor");
  EXPECT_EQ(textLeft("abc", 10), "abc");
  EXPECT_EQ(textLeft("abc", -1), "");
}

// A Nil Variant gives "" yet a Variant of "" is not Nil; Booleans read "True" or "False" and
// colours read "#" and six upper-case hex digits.
TEST(VariantTest, TextsOfEachKind) {
  EXPECT_TRUE(Variant().IsNil());
  EXPECT_EQ(Variant().StringValue(), "");
  EXPECT_FALSE(Variant("").IsNil());
  EXPECT_EQ(Variant(true).StringValue(), "True");
  EXPECT_EQ(Variant(false).StringValue(), "False");
  EXPECT_EQ(Variant(int32_t{-7}).StringValue(), "-7");
  EXPECT_EQ(Variant(2.5).StringValue(), "2.5");
  EXPECT_EQ(Variant(Color::FromRGB(0x0080FF)).StringValue(), "#0080FF");
}

TEST(VariantTest, ColorsReadBackFromTheirText) {
  // Black, white and two mixes must come back equal after Color::Text.
  for (uint32_t rgb : {0x000000u, 0x0080FFu, 0x800040u, 0xFFFFFFu}) {
    Color color = Color::FromRGB(rgb);
    EXPECT_EQ(Variant(color.Text()).ColorValue(), color);
  }
  // The "&h" prefix is also read; empty or unreadable text gives a default Color.
  EXPECT_EQ(Variant("&h00FF00").ColorValue(), Color(0, 255, 0));
  EXPECT_EQ(Variant("").ColorValue(), Color());
  EXPECT_EQ(Variant("not a colour").ColorValue(), Color());
}

}  // namespace
