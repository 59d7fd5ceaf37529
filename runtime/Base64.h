#pragma once

#include <string>
#include <string_view>

// The bytes in Base64, in lines of at most lineWrap characters separated by "\n" (no wrapping
// when lineWrap is 0 or less).
std::string EncodeBase64(std::string_view data, int lineWrap = 76);
// The bytes of Base64 text; line breaks and other characters outside the alphabet are skipped.
std::string DecodeBase64(std::string_view text);
