// Reading the settings file whole.
#include "config/config_text.h"

#include "platform/service_error.h"

// Gathers the file's bytes one by one into a string and closes the service's files; only the two
// not-found numbers become an empty result, other errors are thrown on.
std::optional<std::string> read_config_text(FileService& files, const std::string& path)
{
    try {
        files.open_for_reading(path, FileName::Native);
    } catch (const ServiceError& error) {
        if (error.number() == FILE_NOT_FOUND_NUMBER || error.number() == PATH_NOT_FOUND_NUMBER)
            return std::nullopt;
        throw;
    }
    std::string text;
    while (files.has_more_byte())
        text += static_cast<char>(files.read_byte());
    files.close_all();
    return text;
}
