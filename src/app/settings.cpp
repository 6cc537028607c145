#include "app/settings.h"

#include <cerrno>

#include "core/files.h"
#include "core/text.h"

namespace app {

namespace {

// Ten short lines as written; a file whose first eleven lines do not end within this is
// damaged. What follows the eleventh line is never read.
constexpr std::size_t MaxSettingsBytes = 4096;

}  // namespace

void loadSettings(program::Program& p) {
  if (!core::fileExists(SettingsFile)) return;
  const auto bytes = core::readRegularFileLines(SettingsFile, p.SettingsLines.size(), MaxSettingsBytes);
  // An unreadable or damaged file counts as a missing one: the defaults stay.
  if (!bytes) return;
  p.SettingsLines[1] = p.UiLanguage;
  const auto lines = core::textLines(*bytes, p.SettingsLines.size());
  for (std::size_t slot = 0; slot < lines.size(); ++slot) p.SettingsLines[slot] = lines[slot];
  p.UiLanguage = p.SettingsLines[1];
  p.EntryOrder = p.SettingsLines[2];
  p.ThaiDisplayMode = p.SettingsLines[3];
  p.ReviewTyped = p.SettingsLines[10] == TypedAnswersLine;
}

void saveSettings(program::Program& p) {
  if (!p.DataFolderWritable) return;
  std::string bytes = "n\r\n" + p.UiLanguage + "\r\n" + p.EntryOrder + "\r\n" + p.ThaiDisplayMode + "\r\n";
  for (int line = 5; line <= 10; ++line) bytes += "\r\n";
  // The review's answer mode rides on the eleventh line, which readers of the ten lines never
  // look at; with the choices (the default) the file stays the ten lines it always was.
  if (p.ReviewTyped) bytes += std::string(TypedAnswersLine) + "\r\n";
  // A failed save (a full disk) leaves the old file whole; the program still ends normally,
  // and the user learns which settings were not kept.
  if (!core::writeFileReplacing(SettingsFile, bytes, *p.fileWriter)) {
    const int error = errno;
    p.ui.alert(ui::Exclamation, texts::withValues(p.texts.txtSettingsWriteFailed, {SettingsFile, texts::systemReason(error)}));
    return;
  }
  program::traceLine(p, std::string("wrote ") + SettingsFile + " " + std::to_string(bytes.size()));
}

}  // namespace app
