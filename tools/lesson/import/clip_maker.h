// The clips of an imported list: the sound file each entry names, found and made into a
// wave file a lesson can hold.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "import/word_list.h"

namespace lessontool {

// Sound files as a lesson holds them: a wave file SDL reads and that fits a clip is taken as
// it is; anything else is converted by sox, once per file. What sox makes and says goes to
// files without a name (memfd), so that an import killed midway leaves nothing behind.
class ClipMaker {
 public:
  // The clip of the sound file at path, made once; false with the problem.
  bool clipFor(const std::string& path, std::string& clip, std::string& problem);
  int converted() const { return converted_; }

 private:
  void make(const std::string& path, std::string& clip, std::string& problem);
  // Runs sox without a shell, with its output file at /dev/fd/3 given as `output` and its
  // error messages to `errors`; false with sox's first line.
  bool runSox(const std::vector<std::string>& args, int output, int errors, std::string& why);
  struct Unnamed;

  std::map<std::string, std::pair<std::string, std::string>> made_;  // file -> clip, problem
  int converted_ = 0;
};

// Finds and makes the clip of every entry that names a sound file, resolving what the list
// names against mediaDir, into the entry's clip.
void attachClips(std::vector<SourceEntry>& entries, const std::vector<Clip>& clips, const std::string& mediaDir,
                 ClipMaker& maker, Problems& problems);

}  // namespace lessontool
