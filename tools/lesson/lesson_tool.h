// The commands of vocarro-lesson: build a lesson from its table and clips, unpack a lesson
// back into them, and check a whole lesson folder.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace lessontool {

struct LessonFiles;

// Runs the command line args (without the program name); messages go to out and err. Gives
// the exit status: 0 on success, 1 when the input was refused or problems were found, 2 for
// a bad command line.
int runTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

int buildLesson(const std::string& sourcePath, const std::string& outDir, int number, bool withSound,
                std::ostream& out, std::ostream& err);
// The files of one lesson to write, and its number of entries.
struct LessonToWrite {
  const LessonFiles* files;
  std::size_t entries;
};
// Writes lessons number, number + 1, ... into outDir (made when missing), each one's sound
// before its records, in one batch that syncs the folder once; without sound, an old index
// and archive there are removed.
int writeLessons(const std::vector<LessonToWrite>& lessons, const std::string& outDir, int number, bool withSound,
                 std::ostream& out, std::ostream& err);
int unpackLesson(const std::string& datPath, const std::string& outDir, std::ostream& out, std::ostream& err);
int checkFolder(const std::string& dir, std::ostream& out);

// The whole of a file the tool is given to read, when it is a regular file of at most `most`
// bytes: a pipe would hang the tool, a device or a sparse giant take all memory. Otherwise
// nullopt, with why on err ("larger than N MiB, more than `what`", "not a regular file" or
// the system's reason).
std::optional<std::string> readInputFile(const std::string& path, std::size_t most, const std::string& what,
                                         std::ostream& err);

// Whether a German title, as stored in Windows-1252, marks a word lesson for the dictionary.
bool isWordLessonTitle(std::string title);

extern const char* const HelpText;

}  // namespace lessontool
