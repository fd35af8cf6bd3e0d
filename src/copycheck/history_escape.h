// A file name as the history writes it in its source column (printable ASCII, with \\, \t, \n,
// \r and \xHH escapes), and back: nothing for a malformed escape.
#pragma once

#include <optional>
#include <string>
#include <string_view>

std::string escape_history_text(std::string_view text);
std::optional<std::string> unescape_history_text(std::string_view text);
