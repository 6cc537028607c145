#include "program/program.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace program {

void fatalFileError(Program& p, const std::string& file, const std::string& what, int error) {
  p.ui.alert(ui::Stop, "Vocarro cannot " + what + " the file \"" + file + "\": " + std::strerror(error) +
                           " (error " + std::to_string(error) + ").");
  // The answers of this session are the user's work; one file in the way must not cost them.
  const progress::SaveResult saved = progress::saveProgress(p.LearnerProgress);
  if (!saved.message.empty()) p.ui.alert(ui::Exclamation, saved.message);
  endProgram(p, 1);
}

void endProgram(Program& p, int status) {
  // Its wave files are gone after each play; the folder goes with the program.
  if (!p.TempClipFolder.empty()) ::rmdir(p.TempClipFolder.c_str());
  traceLine(p, "exit " + std::to_string(status));
  std::fflush(stdout);
  std::_Exit(status);
}

}  // namespace program
