/*
 * Checks that the step-1 label keeps the whole sentence as its text while what it draws fits its
 * box, for file names of many lengths and scripts. Each NameCase becomes one named test. The test
 * chooses a source with that name and 4321 numbered lines, shows the window, and reads the label's
 * text and the head and tail that checkedDrawnText reports. The expected pieces are compared with
 * their spaces removed, and the cases say whether the name must be shortened.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/mainwindow/MainRoadTest.h"
#include "tests/support/DrawnLabel.h"

namespace {
struct NameCase {
  // Also gives the test's name suffix, so it must be unique and made only of letters, digits and
  // underscores.
  const char* label;
  std::string name;
  // What the label must show of the name whatever it shortens: its start and its end.
  std::string first, last;
  bool shortened;  // whether the label must shorten the name to show the count
};

// GoogleTest finds this printer by argument-dependent lookup in NameCase's namespace. Failure
// messages then show only the label instead of long, accented or emoji names.
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.label;
}

class Step1TextTable : public MainRoadTest, public ::testing::WithParamInterface<NameCase> {};

// Takes a copy and drops only the ' ' character, so "Quarterly customer" becomes
// "Quarterlycustomer". Tabs and other whitespace stay.
std::string withoutBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

// However long the chosen file's name and whatever it is made of, the label draws within its box
// the sentence's start with the name's first characters and the name's last characters with the
// whole count; only the middle may give way. Its text stays the whole sentence.
TEST_P(Step1TextTable, ShowsTheNameAndTheCountWithinTheLabel) {
  const NameCase& c = GetParam();
  choose(source(c.name, numberedLines(1, 4321)));
  window->Show();

  const auto label = window->step1text();
  // The label's text is never shortened, for example "The file is *notes.txt* 4321 lines." for the
  // Short case.
  EXPECT_EQ(label->Text(), "The file is *" + c.name + "* 4321 lines.");
  const DrawnText drawn = checkedDrawnText(*label);
  // Only the first three cases expect the drawing to keep the whole name.
  EXPECT_EQ(drawn.shortened, c.shortened);
  // For LongWithBlanks the head must start with "Thefileis*Quarterlycustomer".
  EXPECT_TRUE(drawn.head.starts_with("Thefileis*" + withoutBlanks(c.first))) << drawn.head;
  // For the same case the tail must end with "(corrected).csv*4321lines.", so the count is never
  // cut.
  EXPECT_TRUE(drawn.tail.ends_with(withoutBlanks(c.last) + "*4321lines.")) << drawn.tail;
}

// The lambda names each instance after its label, giving names such as
// Names/Step1TextTable.ShowsTheNameAndTheCountWithinTheLabel/Short.
INSTANTIATE_TEST_SUITE_P(
    Names, Step1TextTable,
    ::testing::Values(
        NameCase{"Short", "notes.txt", "notes.txt", "notes.txt", false},
        NameCase{"LongWithoutBlanks", "customer_export_northern_region_quarterly_2016.csv",
                 "customer_export", "quarterly_2016.csv", false},
        NameCase{"LongWithBlanks",
                 "Quarterly customer export for the northern region, all branches, 2016 final "
                 "(corrected).csv",
                 "Quarterly customer", "(corrected).csv", false},
        NameCase{"OneLongWord",
                 "customer_export_northern_region_quarterly_2016_all_branches_all_products_"
                 "including_returns_and_cancelled_orders_final_version_corrected_after_review_"
                 "by_the_regional_office_second_pass.csv",
                 "customer_export", "second_pass.csv", true},
        NameCase{"ManyShortWords",
                 "Monthly takings of the shop in the old market for every week and every day of "
                 "the first quarter and the second quarter and all the rest of this year.csv",
                 "Monthly tak", "this year.csv", true},
        NameCase{"ManyLongWords",
                 "Consolidated international transportation subcontractors reconciliation "
                 "statements quarterly comprehensive northwestern regional distribution "
                 "warehouses.csv",
                 "Consolidated inter", "distribution warehouses.csv", true},
        NameCase{"NameOf255Bytes",
                 "Annual report of the regional office on sales, returns, stock and staff for "
                 "every branch in the north and the south, with the corrections made after the "
                 "review by the head office in March, the notes of the board and all of the final "
                 "figures, 2023-2024.csv",
                 "Annual report", "figures, 2023-2024.csv", true},
        NameCase{"Accented",
                 "Résumé des données économiques trimestrielles de l’été, préparé à Zürich pour "
                 "la société générale.csv",
                 "Résumé des", "société générale.csv", true},
        NameCase{"Cjk",
                 "東京都内の全支店における月次売上報告書と在庫一覧の最終確認版 2023 "
                 "第四四半期分 (revised after the review by the head office in March, with the "
                 "notes of the board).csv",
                 "東京都内の全支店", "notes of the board).csv", true},
        NameCase{"Emoji",
                 "Family trip 👨‍👩‍👧‍👦 to the sea 🏖️ "
                 "with photos 📷 and the dog 🐕 in summer 🇫🇷 "
                 "and autumn 🍂 with all the cousins 🎉.csv",
                 "Family trip", "cousins 🎉.csv", true}),
    [](const auto& info) { return std::string(info.param.label); });
}  // namespace
