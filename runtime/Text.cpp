#include "runtime/Text.h"

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {
char asciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameIgnoringCase(char a, char b) {
  return asciiUpper(a) == asciiUpper(b);
}

// A whole number is written with all its digits, as a person reads a count ("100000", never
// "1e+05"): the plain form that reads back exactly, which for a whole number is its exact value.
// A fraction keeps the shortest text that reads back as the same number.
template <class Number>
std::string numberText(Number value) {
  if (std::isnan(value))
    return "nan";
  if (std::isinf(value))
    return value > 0 ? "inf" : "-inf";
  // The largest whole Double has 309 digits; a sign, a point and an exponent fit in the rest.
  std::array<char, 330> buffer{};
  const auto result = value == std::trunc(value)
                          ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::fixed)
                          : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The Double nearest to a plain decimal number that lies beyond a Double's range: an infinity when
// it is too large, a zero when it is too small, with the number's sign. Which of the two depends
// on the power of ten of its first significant digit; exponents are capped far beyond any text's
// length, so that no count of digits or exponent overflows.
double beyondRange(std::string_view number) {
  const bool negative = number.front() == '-';
  if (negative)
    number.remove_prefix(1);
  const size_t exponentAt = std::min(number.find_first_of("eE"), number.size());
  const std::string_view mantissa = number.substr(0, exponentAt);
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  const size_t first = mantissa.find_first_not_of("0.");
  if (first == std::string_view::npos)
    return negative ? -0.0 : 0.0;
  int64_t power = static_cast<int64_t>(point) - static_cast<int64_t>(first);
  if (first < point)
    --power;

  constexpr int64_t cap = 1'000'000'000'000'000;
  int64_t exponent = 0;
  std::string_view digits = number.substr(std::min(exponentAt + 1, number.size()));
  const bool negativeExponent = !digits.empty() && digits.front() == '-';
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
    digits.remove_prefix(1);
  for (char digit : digits)
    exponent = std::min(exponent * 10 + (digit - '0'), cap);
  if (negativeExponent)
    exponent = -exponent;

  const double nearest = power + exponent > 0 ? HUGE_VAL : 0.0;
  return negative ? -nearest : nearest;
}
}  // namespace

std::string str(int32_t value) {
  return std::to_string(value);
}
std::string str(int64_t value) {
  return std::to_string(value);
}
std::string str(double value) {
  return numberText(value);
}
std::string str(float value) {
  std::string text = numberText(value);
  // A Single is read back through a Double, and a few shortest texts (7.038531e-26) then round to
  // the neighbouring Single; the Double's own text never does.
  if (!std::isnan(value) && static_cast<float>(val(text)) != value)
    text = numberText(static_cast<double>(value));
  return text;
}
std::string boolText(bool value) {
  return value ? "True" : "False";
}

double val(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
    ++start;
  // Take the longest prefix that is a plain decimal number: sign, digits, fraction, exponent.
  size_t end = start;
  if (end < text.size() && (text[end] == '+' || text[end] == '-'))
    ++end;
  size_t digits = 0;
  while (end < text.size() && isDigit(text[end]))
    ++end, ++digits;
  if (end < text.size() && text[end] == '.') {
    ++end;
    while (end < text.size() && isDigit(text[end]))
      ++end, ++digits;
  }
  if (digits == 0)
    return 0.0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
      ++exponent;
    if (exponent < text.size() && isDigit(text[exponent])) {
      end = exponent;
      while (end < text.size() && isDigit(text[end]))
        ++end;
    }
  }
  std::string number(text.substr(start, end - start));
  if (number.front() == '+')
    number.erase(0, 1);
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range)
    return beyondRange(number);
  return value;
}

double cdbl(std::string_view text) {
  return val(text);
}

int32_t toInt32(double value) {
  if (std::isnan(value))
    return 0;
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

int32_t toInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

std::string upperCase(std::string_view text) {
  const auto asciiLettersUpper = [text] {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), asciiUpper);
    return upper;
  };
  // ASCII, as the program's own keys are, has only its 26 letters to change.
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return asciiLettersUpper();
  const QByteArrayView bytes(text.data(), static_cast<qsizetype>(text.size()));
  const QString unicode = QString::fromUtf8(bytes);
  if (unicode.toUtf8() != bytes) {
    // Not UTF-8: decoding would turn the stray bytes into one replacement character and so make
    // different texts one; only the ASCII letters change.
    return asciiLettersUpper();
  }
  // Folding first gives every spelling that differs only in letter case the same upper case: the
  // capital sharp s is its own upper case, while ß becomes SS.
  return unicode.toCaseFolded().toUpper().toStdString();
}

bool textEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameIgnoringCase);
}

bool textContains(std::string_view haystack, std::string_view needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                     sameIgnoringCase) != haystack.end();
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty())
    return std::string(text);
  std::string result;
  size_t position = 0;
  for (size_t found; (found = text.find(from, position)) != std::string_view::npos;
       position = found + from.size()) {
    result.append(text.substr(position, found - position));
    result.append(to);
  }
  result.append(text.substr(position));
  return result;
}

bool isContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

int32_t textLength(std::string_view text) {
  return toInt32(static_cast<int64_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !isContinuationByte(c); })));
}

std::string textLeft(std::string_view text, int32_t count) {
  if (count <= 0)
    return {};
  size_t end = 0;
  for (int32_t characters = 0; end < text.size(); ++end) {
    if (!isContinuationByte(text[end]) && characters++ == count)
      break;
  }
  return std::string(text.substr(0, end));
}
