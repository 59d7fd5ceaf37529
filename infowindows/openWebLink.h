#pragma once

#include <string>

// Opens the maker's click link for an action the user picked ("review", "join_mailing_list"):
// it tells the maker's server which application sent the user, from which channel, and why.
void openWebLink(const std::string& action);
