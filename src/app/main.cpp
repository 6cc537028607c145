// Vocarro's entry: chooses the window services, starts the program and runs its main loop.
#include <cstdio>
#include <memory>

#include "app/options.h"
#include "app/shell.h"
#include "core/files.h"
#include "core/program.h"
#include "ui/headless/headless_services.h"
#include "ui/script/script_runner.h"

namespace {

class SilentSound : public core::SoundOutput {
 public:
  void playFile(const std::string&) override {}
};

int runHeadless(const app::Options& o) {
  if (o.script.empty()) {
    std::fputs("vocarro: --headless needs --script FILE\n", stderr);
    return 2;
  }
  const auto source = core::readWholeFile(o.script);
  if (!source) {
    std::fprintf(stderr, "vocarro: cannot read the script %s\n", o.script.c_str());
    return 2;
  }
  std::vector<ui::ScriptAction> actions;
  std::string error;
  if (!ui::parseScript(*source, actions, &error)) {
    std::fprintf(stderr, "vocarro: %s: %s\n", o.script.c_str(), error.c_str());
    return 2;
  }
  ui::HeadlessServices services(o.screenWidth ? o.screenWidth : 640, o.screenHeight ? o.screenHeight : 480);
  ui::StreamTrace trace(stdout);
  services.setTrace(&trace);
  SilentSound sound;
  auto program = std::make_unique<core::Program>(services, sound, o.seed ? *o.seed : core::clockSeed());
  program->trace = &trace;
  ui::ScriptRunner runner(std::move(actions), services, services, trace);
  runner.attach();
  app::startUp(*program);
  app::runMainLoop(*program);
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = app::parseOptions(argc, argv, &error);
  if (!options) {
    std::fprintf(stderr, "vocarro: %s\nTry 'vocarro --help'.\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(app::UsageText, stdout);
    return 0;
  }
  if (options->version) {
    std::fputs(app::VersionText, stdout);
    return 0;
  }
  if (options->headless) return runHeadless(*options);
  std::fputs("vocarro: the desktop backend is not available in this build; use --headless\n", stderr);
  return 2;
}
