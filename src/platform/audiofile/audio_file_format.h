// The audio file formats that the program writes, named by the file's extension.
#pragma once

#include <optional>
#include <string_view>

enum class AudioFileFormat { Wav, Flac, OggVorbis, Opus, Mp3 };

// The extensions, as a message names them.
inline constexpr const char* AUDIO_FILE_EXTENSIONS = ".wav, .flac, .ogg, .opus or .mp3";

// The format named by the extension of `path`, in any case (".WAV" too); nothing for another.
std::optional<AudioFileFormat> audio_file_format(std::string_view path);
