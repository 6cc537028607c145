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
// it is; anything else is converted by sox, once per file, into a folder that lives as long
// as the import.
class ClipMaker {
 public:
  ClipMaker() = default;
  ClipMaker(const ClipMaker&) = delete;
  ClipMaker& operator=(const ClipMaker&) = delete;
  ~ClipMaker();  // removes the folder of converted clips

  // The clip of the sound file at path, made once; false with the problem.

  bool clipFor(const std::string& path, std::string& clip, std::string& problem);
  int converted() const { return converted_; }

 private:
  void make(const std::string& path, std::string& clip, std::string& problem);
  bool makeFolder(std::string& problem);
  // Runs sox without a shell, its error messages into a file; false with sox's first line.
  bool runSox(const std::vector<std::string>& args, std::string& why);

  std::string folder_;
  std::map<std::string, std::pair<std::string, std::string>> made_;  // file -> clip, problem
  int converted_ = 0;
};

// Finds and makes the clip of every entry that names a sound file, resolving what the list
// names against mediaDir.
void attachClips(std::vector<SourceEntry>& entries, const std::vector<Clip>& clips, const std::string& mediaDir,
                 ClipMaker& maker, Problems& problems);

}  // namespace lessontool
