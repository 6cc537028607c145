// The mark that ties a lesson file to its sound index and archive when a lesson is replaced:
// the same short trailer after the last whole record of NNN.DAT and after the last clip of
// NNN.SND. Readers ignore both (a lesson file's incomplete last record, an archive's bytes
// past its clips). A replacement writes the lesson file first and the archive last, so a
// crash between them leaves a lesson file whose mark its archive lacks: its sound is then
// not its own and the lesson is silent, rather than playing another lesson's clips.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace lessons {

constexpr std::size_t GenerationBytes = 32;

// The trailer for a generation number: "\nVOCARRO GENERATION " and 12 hex digits.
std::string generationTrailer(std::uint64_t generation);

// The trailer at the end of a regular file, when it ends with one; nullopt otherwise.
std::optional<std::string> generationOf(const std::string& file);

// Whether the sound of a lesson is its own: true when the lesson file carries no mark, or
// when its archive ends with the same one.
bool soundBelongsToLesson(const std::string& lessonFile, const std::string& archiveFile);

}  // namespace lessons
