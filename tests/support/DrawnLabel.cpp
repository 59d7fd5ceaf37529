/*
 * Grabs the label widget as an image and compares its pixels with the line boxes the label
 * reports, then compares the drawn text with the label's own text. Ink is any pixel that differs
 * from the background colour. Every check is a gtest EXPECT, so a result is returned even after a
 * check has failed.
 */
#include "tests/support/DrawnLabel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QString>
#include <QTextBoundaryFinder>
#include <QWidget>
#include <cstring>

namespace {
// Where anything is drawn in the area: the pixels that differ from the label's background.
QRect inkIn(const QImage& image, const QColor& background, const QRect& area) {
  // Starts null and grows by union with each differing pixel, so it stays null when the whole area
  // matches the background.
  QRect ink;
  // Clipped to the image, so an area reaching past the grab reads no pixel out of range.
  const QRect seen = area & image.rect();
  for (int y = seen.top(); y <= seen.bottom(); ++y)
    for (int x = seen.left(); x <= seen.right(); ++x)
      if (image.pixelColor(x, y) != background)
        ink |= QRect(x, y, 1, 1);
  return ink;
}

bool atCharacterBoundary(const std::string& text, size_t bytes) {
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, QString::fromStdString(text));
  // The byte count becomes a QString position by converting the prefix, since the finder counts
  // UTF-16 units: "é" is 2 bytes but 1 unit.
  characters.setPosition(QString::fromStdString(text.substr(0, bytes)).size());
  return characters.isAtBoundary();
}

std::string withoutBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

QColor backgroundOf(const Label& label) {
  return label.widget()->palette().color(label.widget()->backgroundRole());
}
}  // namespace

QRect drawnInk(const Label& label) {
  const QImage drawn = label.widget()->grab().toImage();
  return inkIn(drawn, backgroundOf(label), drawn.rect());
}

DrawnText checkedDrawnText(const Label& label) {
  const auto lines = label.DrawnLines();
  EXPECT_FALSE(lines.empty());
  const QImage drawn = label.widget()->grab().toImage();
  const QColor background = backgroundOf(label);
  const QRect box(0, 0, label.Width(), label.Height());
  EXPECT_EQ(drawn.size(), box.size());

  std::string shown;
  int bottom = 0;
  for (const auto& line : lines) {
    const QRect lineBox(line.left, line.top, line.width, line.height);
    EXPECT_TRUE(box.contains(lineBox)) << line.text;
    // Ink is searched across the label's full width within the line's rows, so stray ink beside
    // the line box moves the edges compared below.
    const QRect ink = inkIn(drawn, background, QRect(0, line.top, box.width(), line.height));
    EXPECT_LE(std::abs(ink.left() - lineBox.left()), 2) << line.text;
    EXPECT_LE(std::abs(ink.right() - lineBox.right()), 2) << line.text;
    shown += line.text;
    bottom = line.top + line.height;
  }
  // Covers the box from the last line's bottom to its bottom-right corner.
  EXPECT_TRUE(inkIn(drawn, background, QRect(QPoint(0, bottom), box.bottomRight())).isNull())
      << "nothing is drawn below the last line";

  const std::string whole = withoutBlanks(label.Text());
  shown = withoutBlanks(shown);
  const size_t cut = shown.find("…");
  if (cut == std::string::npos) {
    EXPECT_EQ(shown, whole);
    // Not shortened: head and tail both carry the whole drawn text.
    return {shown, shown, false};
  }
  // strlen skips exactly the bytes of the ellipsis when the tail is cut off.
  const std::string head = shown.substr(0, cut), tail = shown.substr(cut + std::strlen("…"));
  EXPECT_EQ(tail.find("…"), std::string::npos) << shown;
  // Something must have been left out: whole "abcdef" drawn as "ab…ef" gives 2 + 2 < 6.
  EXPECT_LT(head.size() + tail.size(), whole.size()) << shown;
  EXPECT_TRUE(whole.starts_with(head)) << head;
  EXPECT_TRUE(whole.ends_with(tail)) << tail;
  EXPECT_TRUE(atCharacterBoundary(whole, head.size())) << head;
  EXPECT_TRUE(atCharacterBoundary(whole, whole.size() - tail.size())) << tail;
  return {head, tail, true};
}
