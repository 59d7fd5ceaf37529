#include <gtest/gtest.h>

#include <QRect>
#include <string>

#include "tests/mainwindow/MainRoadTest.h"

namespace {
struct NameCase {
  const char* label;
  std::string name;
  bool shortened;  // whether the label must shorten the name to show the count
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.label;
}

class Step1TextTable : public MainRoadTest, public ::testing::WithParamInterface<NameCase> {};

std::string withoutBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

// However long the chosen file's name, the label shows the start and the end of the name and the
// whole count, all within its box; its text stays the whole sentence.
TEST_P(Step1TextTable, ShowsTheNameAndTheCountWithinTheLabel) {
  const NameCase& c = GetParam();
  std::string rows;
  for (int i = 0; i < 1234; ++i)
    rows += "row\n";
  choose(source(c.name, rows));
  window->Show();

  const auto label = window->step1text();
  EXPECT_EQ(label->Text(), "The file is *" + c.name + "* 1234 lines.");
  const auto lines = label->DrawnLines();
  ASSERT_FALSE(lines.empty());
  std::string shown;
  for (const auto& line : lines) {
    EXPECT_TRUE(QRect(0, 0, label->Width(), label->Height())
                    .contains(QRect(line.left, line.top, line.width, line.height)))
        << line.text;
    shown += line.text;
  }
  shown = withoutBlanks(shown);
  const std::string name = withoutBlanks(c.name);
  EXPECT_TRUE(lines.back().text.ends_with("* 1234 lines.")) << lines.back().text;
  EXPECT_TRUE(shown.starts_with("Thefileis*" + name.substr(0, 8))) << shown;
  EXPECT_TRUE(shown.ends_with(name.substr(name.size() - 8) + "*1234lines.")) << shown;
  EXPECT_EQ(shown.find("…") != std::string::npos, c.shortened) << shown;
}

INSTANTIATE_TEST_SUITE_P(
    Names, Step1TextTable,
    ::testing::Values(
        NameCase{"Short", "notes.txt", false},
        NameCase{"LongWithoutBlanks", "customer_export_northern_region_quarterly_2016.csv", false},
        NameCase{"LongWithBlanks",
                 "Quarterly customer export for the northern region, all branches, 2016 final "
                 "(corrected).csv",
                 false},
        NameCase{"VeryLong",
                 "customer_export_northern_region_quarterly_2016_all_branches_all_products_"
                 "including_returns_and_cancelled_orders_final_version_corrected_after_review_"
                 "by_the_regional_office_second_pass.csv",
                 true}),
    [](const auto& info) { return std::string(info.param.label); });
}  // namespace
