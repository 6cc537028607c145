// The settings file as a user may have edited or damaged it.
#include <memory>

#include "app/settings.h"
#include "testing/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::enterScratchFolder();
  fuzz::writeInput(app::SettingsFile, data, size);
  auto program = std::make_unique<fuzz::FuzzProgram>();
  app::loadSettings(program->p);
  // Whatever was read must survive a save and read back the same.
  const auto language = program->p.UiLanguage;
  const auto order = program->p.EntryOrder;
  const auto mode = program->p.ThaiDisplayMode;
  if (language.find_first_of("\r\n") == std::string::npos && order.find_first_of("\r\n") == std::string::npos &&
      mode.find_first_of("\r\n") == std::string::npos) {
    app::saveSettings(program->p);
    auto again = std::make_unique<fuzz::FuzzProgram>();
    app::loadSettings(again->p);
    if (again->p.UiLanguage != language || again->p.EntryOrder != order || again->p.ThaiDisplayMode != mode)
      std::abort();
  }
  return 0;
}
