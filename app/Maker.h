#pragma once

#include <string_view>

// The maker's addresses, shown in the windows and used by the web links. The support address
// is short enough for the About window's 153-pixel link in bold.
inline constexpr std::string_view supportAddress = "help@vardle.example";
inline constexpr std::string_view webSite = "https://www.vardle.example";
inline constexpr std::string_view domainName = "vardle.example";
// Where web links go in the "development" mode.
inline constexpr std::string_view developmentServer = "http://localhost:8080";
