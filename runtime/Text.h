#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Texts are UTF-8 std::string. These are the runtime's text rules and number conversions, which
// the system relies on: comparisons and searches ignore ASCII letter case, upper-casing follows
// Unicode, and a conversion never has undefined behaviour whatever the input.

// Decimal text of an Integer.
std::string str(int32_t value);
// Decimal text of a count too large for an Integer.
std::string str(int64_t value);
// A text that reads back as the same Double: a whole number with all its digits and no exponent,
// a fraction as the shortest such text; "inf", "-inf" and "nan" for the rest.
std::string str(double value);
// The same for a Single: it reads back as the same Single, also through a Double.
std::string str(float value);
// "True" or "False".
std::string boolText(bool value);

// The leading number of a text (after leading blanks), or 0 when it starts with no number. A number
// beyond a Double's range gives the nearest Double: an infinity, or a zero.
double val(std::string_view text);
// A text read as a Double; the same reading as val.
double cdbl(std::string_view text);
// A Double as a 32-bit Integer: the fraction is dropped (towards zero), values beyond the range
// give the nearest end of the range, and NaN gives 0.
int32_t toInt32(double value);
// A 64-bit count as a 32-bit Integer: values beyond the range give the nearest end of the range.
// Arithmetic that may leave the Integers is done in 64 bits and brought back through this.
int32_t toInt32(int64_t value);

// The text in upper case under Unicode's full case mapping ("größe" gives "GRÖSSE"); texts that
// differ only in letter case, in any script, give the same text. A text that is not UTF-8 keeps
// every byte but its ASCII letters.
std::string upperCase(std::string_view text);
// The text "=" test: equal when the texts differ at most in ASCII letter case. The texts the
// system compares and searches for are ASCII ("True", ".csv", "Working..."); Unicode rules would
// let a few other letters match them (the long s "ſ" for "s", the Kelvin sign for "k") and change
// which names are taken as CSV or text files.
bool textEquals(std::string_view a, std::string_view b);
// Whether needle occurs anywhere in haystack, ignoring ASCII letter case.
bool textContains(std::string_view haystack, std::string_view needle);
// Every occurrence of from (exact match) replaced by to.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);
// Whether a byte continues a UTF-8 character rather than starting one: a cut before such a byte
// would split the character.
bool isContinuationByte(char c);
// Length in characters (UTF-8 code points) and the first count characters.
int32_t textLength(std::string_view text);
std::string textLeft(std::string_view text, int32_t count);
