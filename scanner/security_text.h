// Small text helpers of the security object: lower case, trimming, and quoting a value for the DataPane
// expression language so that a name can never change what a filter or a search means.
#pragma once

#include <string>
#include <string_view>

namespace scanner {

// The one lowering of names for the rights and the scan: every letter with a lower-case form, whatever the
// locale the program was started in (the names are UTF-8). A name is in lower case when it is its own
// lowering.
std::string lower(std::string_view s);
std::string trim(std::string_view s);
// The value between double quotes, with the engine's escape (~) before every quote and tilde.
std::string exprQuote(std::string_view s);

}  // namespace scanner
