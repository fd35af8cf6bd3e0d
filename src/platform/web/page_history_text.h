// The history's text as the page keeps it (the page's, or the one given to the export worker),
// read through the bridge: one code unit a byte.
#pragma once

#include <optional>
#include <string>

// Where it is kept, as the user is told.
inline constexpr const char* PAGE_HISTORY_LOCATION = "the page's local storage";

// The whole text, empty when there is none yet; nothing when the page's storage cannot be read.
std::optional<std::string> page_history_text();
