/*
 * Tells the learner about file trouble and ends the process. A fatal file error is shown first,
 * then the progress is saved, the save's own notice is shown, and endProgram leaves with status 1.
 * Notices become text in progressNoticeText, which only builds the string; tellProgressNotice puts
 * it on screen.
 */
#include "program/program.h"

#include <unistd.h>

#include <cstdlib>

namespace program {

void fatalFileError(Program& p, const std::string& file, texts::TextKey action, int error) {
  p.ui.alert(ui::Stop, texts::withValues(p.texts.*action,
                                         {texts::fromSystem(file), texts::systemReason(error), std::to_string(error)}));
  // The answers of this session are the user's work; one file in the way must not cost them.
  tellProgressNotice(p, progress::saveProgress(p.LearnerProgress).notice);
  endProgram(p, 1);
}

std::string progressNoticeText(const texts::InterfaceTexts& t, const progress::ProgressNotice& notice) {
  using Trouble = progress::ProgressNotice::Trouble;
  using Fate = progress::ProgressNotice::Fate;
  const std::string file = texts::fromSystem(notice.file);
  std::string text;
  switch (notice.trouble) {
    case Trouble::None: break;
    case Trouble::Damaged: text = texts::withValues(t.txtProgressDamaged, {file, std::to_string(notice.line)}); break;
    case Trouble::TooLarge: text = texts::withValues(t.txtProgressTooLarge, {file}); break;
    case Trouble::NotAFile: text = texts::withValues(t.txtProgressNotAFile, {file}); break;
    case Trouble::Unreadable:
      text = texts::withValues(t.txtProgressUnreadable, {file, texts::systemReason(notice.error)}) + " " +
             t.txtProgressSessionOnly;
      break;
  }
  // An unreadable file is always left where it is, and its text says so already.
  if (notice.trouble != Trouble::None && notice.trouble != Trouble::Unreadable) {
    // A Damaged notice with SetAside and partial set gives the damage text, a space, then
    // txtProgressSetAsideKept with the new name.
    switch (notice.fate) {
      case Fate::LeftAlone: text += " " + (notice.partial ? t.txtProgressUsedNow : t.txtProgressSessionOnly); break;
      case Fate::NotSetAside:
        text += " " + texts::withValues(t.txtProgressNotSetAside, {texts::systemReason(notice.error)}) + " " +
                (notice.partial ? t.txtProgressPartlyUsed : t.txtProgressSessionOnly);
        break;
      case Fate::SetAside:
        text += " " + texts::withValues(notice.partial ? t.txtProgressSetAsideKept : t.txtProgressSetAsideAnew,
                                        {texts::fromSystem(notice.setAsideAs)});
        break;
    }
  }
  // Independent of trouble: a failed write alone gives just this sentence, with no leading line
  // break.
  if (notice.writeError != 0) {
    if (!text.empty()) text += "\n";
    text += texts::withValues(t.txtProgressWriteFailed, {file, texts::systemReason(notice.writeError)});
  }
  return text;
}

void tellProgressNotice(Program& p, const progress::ProgressNotice& notice) {
  if (!notice.empty()) p.ui.alert(ui::Exclamation, progressNoticeText(p.texts, notice));
}

// rmdir removes only an empty folder, so a wave file still inside keeps it; the result is ignored.
void endProgram(Program& p, int status) {
  // Its wave files are gone after each play; the folder goes with the program.
  if (!p.TempClipFolder.empty()) ::rmdir(p.TempClipFolder.c_str());
  traceLine(p, "exit " + std::to_string(status));
  // _Exit runs no destructors or atexit handlers and need not flush streams, so buffered output is
  // written here and progress must be saved before the call.
  std::fflush(stdout);
  std::_Exit(status);
}

}  // namespace program
