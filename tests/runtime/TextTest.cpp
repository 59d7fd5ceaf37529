#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/Color.h"
#include "runtime/Text.h"
#include "runtime/Variant.h"

namespace {

struct ValCase {
  const char* text;
  double expected;
};

TEST(TextTest, ValReadsTheLeadingNumberOrGivesZero) {
  const ValCase cases[] = {
      {"42", 42},           {"  17\n", 17},     {"12 /tmp/a file", 12}, {"12.7", 12.7},
      {"-3", -3},           {"+5", 5},          {"1e3", 1000},          {"2e", 2},
      {"", 0},              {"abc", 0},         {"wc: x: No such file", 0},
      {".5", 0.5},          {"-", 0},           {"7lines", 7},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(val(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextTest, ToInt32TruncatesAndSaturates) {
  constexpr auto min = std::numeric_limits<int32_t>::min();
  constexpr auto max = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(toInt32(12.7), 12);
  EXPECT_EQ(toInt32(-12.7), -12);
  EXPECT_EQ(toInt32(2147483647.0), max);
  EXPECT_EQ(toInt32(-2147483648.0), min);
  EXPECT_EQ(toInt32(1e300), max);
  EXPECT_EQ(toInt32(-1e300), min);
  EXPECT_EQ(toInt32(std::nan("")), 0);
}

TEST(TextTest, NumberTextsReadBackAsTheSameNumber) {
  for (double value : {0.0, 4.0, -0.1, 0.1 + 0.2, 1e300, 5e-324, 123456789.125}) {
    EXPECT_EQ(cdbl(str(value)), value) << str(value);
  }
  EXPECT_EQ(str(4.0), "4");
  EXPECT_EQ(str(0.1f), "0.1");
  EXPECT_EQ(static_cast<float>(cdbl(str(3.14159f))), 3.14159f);
  EXPECT_EQ(str(int32_t{-2147483647 - 1}), "-2147483648");
  EXPECT_EQ(str(std::ceil(10.0 / 0.0)), "inf");
}

TEST(TextTest, ComparisonsAndSearchIgnoreAsciiCase) {
  EXPECT_TRUE(textEquals("TRUE", "True"));
  EXPECT_FALSE(textEquals("TRUE", "TRUE "));
  EXPECT_TRUE(textContains("REPORT.CSV", ".csv"));
  EXPECT_TRUE(textContains("my.csv.txt", ".txt"));
  EXPECT_FALSE(textContains("data.tsv", ".csv"));
  EXPECT_EQ(upperCase("outputFolder é"), "OUTPUTFOLDER é");
}

TEST(TextTest, ReplaceAllAndCharacterCounts) {
  EXPECT_EQ(replaceAll("Sales Report (2016)", " ", "-"), "Sales-Report-(2016)");
  EXPECT_EQ(replaceAll("((a))", "(", ""), "a))");
  EXPECT_EQ(textLength("Señor.csv"), 9);
  EXPECT_EQ(textLeft("Señor.csv", 5), "Señor");
  EXPECT_EQ(textLeft("abc", 10), "abc");
  EXPECT_EQ(textLeft("abc", -1), "");
}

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
  for (uint32_t rgb : {0x000000u, 0x0080FFu, 0x800040u, 0xFFFFFFu}) {
    Color color = Color::FromRGB(rgb);
    EXPECT_EQ(Variant(color.Text()).ColorValue(), color);
  }
  EXPECT_EQ(Variant("&h00FF00").ColorValue(), Color(0, 255, 0));
  EXPECT_EQ(Variant("").ColorValue(), Color());
  EXPECT_EQ(Variant("not a colour").ColorValue(), Color());
}

}  // namespace
