// Vocarro's entry: chooses the window services, starts the program and runs its main loop.
#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/data_folder.h"
#include "app/options.h"
#include "app/shell.h"
#include "app/start_panel.h"
#include "core/files.h"
#include "program/program.h"
#include "progress/schedule.h"
#include "sound/sdl_sound.h"
#include "sound/sdl_sound_input.h"
#include "sound/sound_input.h"
#include "ui/headless/headless_services.h"
#include "ui/qt/first_paint_exit.h"
#include "ui/qt/qt_services.h"
#include "ui/script/script_runner.h"

#include <dlfcn.h>
#include <unistd.h>

namespace {

// The scenario script of --script, parsed; nullopt (after a message) when it cannot be used.
std::optional<std::vector<ui::ScriptAction>> loadScript(const std::string& file) {
  const auto source = core::readWholeFile(file);
  if (!source) {
    std::fprintf(stderr, "vocarro: cannot read the script %s\n", file.c_str());
    return std::nullopt;
  }
  std::vector<ui::ScriptAction> actions;
  std::string error;
  if (!ui::parseScript(*source, actions, &error)) {
    std::fprintf(stderr, "vocarro: %s: %s\n", file.c_str(), error.c_str());
    return std::nullopt;
  }
  return actions;
}

// While Qt starts its platform: what it says is kept back, because when no display can be
// reached it says so in several lines and aborts. Vocarro then says it in one line and ends
// with status 2, as for any other unusable command line.
std::string platformMessages;
std::string startingPlatform;

void whileStartingPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  platformMessages += qFormatLogMessage(type, context, message).toStdString() + "\n";
  if (type != QtFatalMsg) return;
  const char* display = std::getenv("DISPLAY");
  const bool x11 = startingPlatform.empty() || startingPlatform.rfind("xcb", 0) == 0;
  const bool unreachable = platformMessages.find("could not connect to display") != std::string::npos;
  if (x11 && (!display || !*display)) {
    std::fputs("vocarro: no display found (DISPLAY is not set); run it on a desktop, or use --headless for scripts\n",
               stderr);
  } else if (x11 && unreachable) {
    std::fprintf(stderr, "vocarro: no display found (cannot connect to DISPLAY=%s); run it on a desktop, or use --headless for scripts\n", display);
  } else {
    std::fputs(platformMessages.c_str(), stderr);
    std::fprintf(stderr, "vocarro: the window system (%s) cannot be started\n",
                 startingPlatform.empty() ? "Qt's default platform" : startingPlatform.c_str());
  }
  std::_Exit(2);
}

// Paints what the windows show before a clip blocks the loop, so that a word's details are
// on screen while it is spoken.
class PaintingSound : public sound::SoundOutput {
 public:
  PaintingSound(ui::QtServices& services, sound::SoundOutput& sound) : services_(services), sound_(sound) {}
  void playFile(const std::string& file) override {
    services_.paintNow();
    sound_.playFile(file);
  }
  std::string takeNotice() override { return sound_.takeNotice(); }
  void finish() override { sound_.finish(); }

 private:
  ui::QtServices& services_;
  sound::SoundOutput& sound_;
};

// The program's own file.
std::string selfPath(const char* argv0) {
  char exe[4096];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  return n > 0 ? std::string(exe, static_cast<std::size_t>(n)) : argv0;
}

// The scripted-input driver for the widgets, from its module: beside the program in the
// build, in lib/vocarro once installed. Only scripted runs load it, so an ordinary start does
// not load Qt's test library. nullptr after a message when it cannot be loaded.
std::unique_ptr<ui::UserInput> loadScriptInput(ui::QtServices& services, const std::string& self) {
  const std::string folder = self.substr(0, self.rfind('/'));
  for (const std::string& path : {folder + "/vocarro-script-input.so", folder + "/../lib/vocarro/vocarro-script-input.so"}) {
    if (::access(path.c_str(), F_OK) != 0) continue;
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Make = ui::UserInput* (*)(ui::QtServices&);
    const auto make = module ? reinterpret_cast<Make>(::dlsym(module, "vocarroScriptInput")) : nullptr;
    if (make) return std::unique_ptr<ui::UserInput>(make(services));
    std::fprintf(stderr, "vocarro: cannot load the scripted-input module %s: %s\n", path.c_str(), ::dlerror());
    return nullptr;
  }
  std::fputs("vocarro: the scripted-input module (vocarro-script-input.so) is not installed beside the program\n", stderr);
  return nullptr;
}

// The folder to work in: --data, else the current folder when it holds lessons or settings,
// else the per-user folder.
app::DataFolderChoice enterDataFolder(const app::Options& o, const char* argv0) {
  char here[4096];
  const std::string current = ::getcwd(here, sizeof here) ? here : ".";
  const std::string self = selfPath(argv0);
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  app::DataFolderChoice choice = app::chooseDataFolder(
      {o.dataFolder, current, xdg ? xdg : "", home ? home : "", app::installedSamples(self), runtime ? runtime : ""});
  if (!choice.path.empty() && ::chdir(choice.path.c_str()) != 0) {
    choice.message = "Vocarro cannot enter its data folder \"" + choice.path + "\".";
    choice.path.clear();
  }
  return choice;
}

// The program that Ctrl+C in a terminal ends, through its normal shutdown.
program::Program* runningProgram = nullptr;
int interruptPipe[2] = {-1, -1};

void onInterrupt(int) {
  const char byte = 0;
  [[maybe_unused]] const ssize_t ignored = ::write(interruptPipe[1], &byte, 1);
}

// Runs the program on a backend, driven by the script when there is one (through input).
// Does not return.
[[noreturn]] void run(const app::Options& o, ui::WindowServices& services, ui::UserInput* input,
                      sound::SoundOutput& sound, sound::SoundInput& microphone,
                      std::vector<ui::ScriptAction>* script, const app::DataFolderChoice& folder) {
  ui::StreamTrace trace(stdout);
  auto program =
      std::make_unique<program::Program>(services, sound, o.seed ? *o.seed : core::clockSeed(), microphone);
  program->DataFolderWritable = folder.writable;
  program->TempClipFolder = folder.privateFolder;
  program->Today = o.today ? *o.today : progress::localToday();
  runningProgram = program.get();
  std::unique_ptr<ui::ScriptRunner> runner;
  if (script || o.trace) services.setTrace(&trace);
  services.setKedmaneeTyping(o.thaiKeys);
  if (script) {
    runner = std::make_unique<ui::ScriptRunner>(std::move(*script), services, *input, trace);
    runner->attach();
  }
  app::startUp(*program);
  if (!folder.writable) services.alert(ui::Exclamation, app::readOnlyFolderNotice(program->texts, folder));
  app::runMainLoop(*program);
}

int runHeadless(const app::Options& o) {
  if (o.script.empty()) {
    std::fputs("vocarro: --headless needs --script FILE\n", stderr);
    return 2;
  }
  auto script = loadScript(o.script);
  if (!script) return 2;
  const app::DataFolderChoice folder = enterDataFolder(o, "vocarro");
  if (folder.path.empty()) {
    std::fprintf(stderr, "vocarro: %s\n", folder.message.c_str());
    return 2;
  }
  ui::HeadlessServices services(o.screenWidth ? o.screenWidth : 640, o.screenHeight ? o.screenHeight : 480);
  sound::SilentSound sound;
  // Scripted runs hear the files they are given, the same on any machine.
  sound::FileSoundInput files(o.microphone);
  run(o, services, &services, sound, o.microphone.empty() ? sound::noMicrophone() : files, &*script, folder);
}

int runDesktop(const app::Options& o, char* argv0) {
  std::optional<std::vector<ui::ScriptAction>> script;
  if (!o.script.empty() && !(script = loadScript(o.script))) return 2;
  // The platform: --platform, else Qt's own choice (QT_QPA_PLATFORM or the session's). A
  // Wayland session goes through XWayland, because Wayland does not let a program place its
  // windows.
  const char* fromEnvironment = std::getenv("QT_QPA_PLATFORM");
  std::string platform = !o.platform.empty() ? o.platform : fromEnvironment ? fromEnvironment : "";
  if (platform.empty() && std::getenv("WAYLAND_DISPLAY") && std::getenv("DISPLAY")) platform = "xcb";
  std::string screenFile;
  if (o.screenWidth) {
    if (platform.rfind("offscreen", 0) != 0) {
      std::fputs("vocarro: --screen sets the size of the offscreen platform only; the desktop has its own\n", stderr);
      return 2;
    }
    screenFile = ui::writeOffscreenScreenFile(o.screenWidth, o.screenHeight);
    if (screenFile.empty()) {
      std::perror("vocarro: cannot write the offscreen screen file");
      return 2;
    }
    platform = "offscreen:configfile=" + screenFile;
  }
  std::vector<std::string> arguments = {argv0};
  if (!platform.empty()) arguments.insert(arguments.end(), {"-platform", platform});
  std::vector<char*> qtArgv;
  for (std::string& a : arguments) qtArgv.push_back(a.data());
  qtArgv.push_back(nullptr);
  int qtArgc = static_cast<int>(arguments.size());
  // While a clip plays or the program pauses, only window system work is done and the user's
  // input waits in Qt's queue. On X11, Qt's GLib event loop hands that input over only when
  // the next X event arrives, so three quick clicks while a number is spoken played once and
  // twice more at the next mouse move; Qt's own Unix event loop hands it over on its next
  // pass, right after the blocking step.
  ::setenv("QT_NO_GLIB", "1", 1);
  startingPlatform = platform;
  const QtMessageHandler usual = qInstallMessageHandler(whileStartingPlatform);
  QApplication application(qtArgc, qtArgv.data());
  qInstallMessageHandler(usual);
  std::fputs(platformMessages.c_str(), stderr);
  // The platform has read its screen file.
  if (!screenFile.empty()) std::remove(screenFile.c_str());
  const app::DataFolderChoice folder = enterDataFolder(o, argv0);
  if (folder.path.empty()) {
    std::fprintf(stderr, "vocarro: %s\n", folder.message.c_str());
    return 2;
  }
  if (::pipe(interruptPipe) == 0) {
    auto* notifier = new QSocketNotifier(interruptPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
      char byte = 0;
      [[maybe_unused]] const ssize_t ignored = ::read(interruptPipe[0], &byte, 1);
      // Within a step (a number being spoken) the shutdown would run inside it, and the
      // step would go on after it; the main loop ends the program once the step is done.
      if (app::insideStep)
        app::interrupted = true;
      else if (runningProgram)
        app::shutdown(*runningProgram);
    });
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
  }
  ui::QtServices services(!o.windowed);
  // The start-up benchmark's end point: the start panel's first painted frame.
  ui::exitAtFirstPaintWhenAsked(
      [&services](const QObject* o) { return o == services.windowWidget(app::StartPanelWindow); });
  std::unique_ptr<ui::UserInput> input;
  if (script && !(input = loadScriptInput(services, selfPath(argv0)))) return 2;
  sound::SdlSound sdl;
  PaintingSound sound(services, sdl);
  // Made after the output and ended before it: the output's keeper opens and closes it.
  sound::SdlSoundInput desktopMicrophone(sdl);
  sound::FileSoundInput files(o.microphone);
  run(o, services, input.get(), sound, o.microphone.empty() ? static_cast<sound::SoundInput&>(desktopMicrophone) : files,
      script ? &*script : nullptr, folder);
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
  return runDesktop(*options, argv[0]);
}
