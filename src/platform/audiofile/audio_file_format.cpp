// Which extension names which format.
#include "platform/audiofile/audio_file_format.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// Takes the part of a path after its last slash, lowers it and returns the format of the first
// table extension that it ends with.
struct Extension {
    const char* text;
    AudioFileFormat format;
};

constexpr Extension EXTENSIONS[] = {
    { ".wav", AudioFileFormat::Wav },
    { ".flac", AudioFileFormat::Flac },
    { ".ogg", AudioFileFormat::OggVorbis },
    { ".opus", AudioFileFormat::Opus },
    { ".mp3", AudioFileFormat::Mp3 },
};

}

std::optional<AudioFileFormat> audio_file_format(std::string_view path)
{
    // A dot in a directory name does not count: "takes.wav/one" leaves "one", which names no
    // format.
    std::string_view name = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
    std::string lower(name);
    // The unsigned char keeps bytes above 127 from reaching tolower as negative values, which it
    // does not accept.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Extension& extension : EXTENSIONS) {
        std::string_view text = extension.text;
        // A name that is only the extension (".wav") is a hidden file without one.
        if (lower.size() > text.size() && lower.ends_with(text))
            return extension.format;
    }
    return std::nullopt;
}
