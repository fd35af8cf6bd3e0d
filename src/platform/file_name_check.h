// The check of a file name before the system is asked to open it: the names that no file
// may have.
#pragma once

#include <string>
#include <string_view>

// The characters besides the control characters that no file name may hold. A colon is
// allowed only after a leading drive letter.
inline constexpr std::string_view FILE_NAME_FORBIDDEN_CHARACTERS = "\"+,:;<=>[]|*?";

// Raises a ServiceError for an empty name, "Bad file name or number" (52), and for a name
// holding a control character, a double quote or one of + , : ; < = > [ ] | * ?,
// "Bad file name" (64). A colon is allowed only after a leading drive letter.
void check_file_name(const std::string& name);
