// The settings file's text, read through the file service.
#pragma once

#include <optional>
#include <string>

#include "platform/text_file.h"

// The text of the file at the system's path `path`; none when no file is there by the name. Any
// other failure raises the service's ServiceError.
std::optional<std::string> read_config_text(FileService& files, const std::string& path);
