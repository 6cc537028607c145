// The desktop program's start as the benchmark sees it: which libraries a start loads before
// anything is heard, and the hook that ends a start at its first painted frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/temp_dir.h"

namespace app {
namespace {

using fixture::readFile;

// Runs the program on the real widgets (offscreen) with SDL's disk driver in a folder with
// lesson 000; the environment goes first. Returns its exit status.
int runProgram(const std::string& environment, const std::string& script) {
  fixture::writeFile("run.script", script);
  const std::string command = environment + " SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=device.raw SDL_DISKAUDIODELAY=0 " +
                              std::string(VOCARRO_PROGRAM) +
                              " --platform offscreen --screen 640x480 --data . --seed 7 --script run.script"
                              " >out.txt 2>err.txt";
  return std::system(command.c_str());
}

TEST(StartUp, SoundLibrariesAreLoadedAtTheFirstClipNotBefore) {
  fixture::TempDir dir;
  for (const char* file : {"000.DAT", "000.INX", "000.SND"})
    std::filesystem::copy_file(std::string(VOCARRO_SAMPLES) + "/" + file, file);
  const struct {
    const char* script;
    bool loaded;
  } cases[] = {
      {"# only the start panel\n", false},
      {"click 103\n", false},             // the numbers trainer, its clip index read, silent
      {"click 103\nclick 414\n", true},  // zero spoken
  };
  for (const auto& c : cases) {
    // The dynamic loader names every library it maps on standard error.
    ASSERT_EQ(runProgram("LD_DEBUG=files", c.script), 0) << c.script;
    const std::string mapped = readFile("err.txt");
    ASSERT_NE(mapped.find("file=libQt6Widgets.so.6"), std::string::npos) << "no loader output";
    EXPECT_EQ(mapped.find("file=libSDL2-2.0.so.0") != std::string::npos, c.loaded) << c.script;
    EXPECT_EQ(readFile("out.txt").find("\nplay ") != std::string::npos, c.loaded) << readFile("out.txt");
  }
}

TEST(StartUp, TheBenchmarkHookEndsTheProgramAtItsFirstPaintedFrame) {
  fixture::TempDir dir;
  ASSERT_EQ(runProgram("VOCARRO_EXIT_AT_FIRST_PAINT=1", "# the start panel, then nothing\n"), 0);
  // Ended by the hook, after the start panel opened and before the script's end.
  const std::string out = readFile("out.txt");
  EXPECT_NE(out.find("open 1 "), std::string::npos) << out;
  EXPECT_NE(out.find("painted\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("\nend\n"), std::string::npos) << out;
  // Without it, the same run ends at the end of its script.
  ASSERT_EQ(runProgram("", "# the start panel, then nothing\n"), 0);
  EXPECT_EQ(readFile("out.txt").find("painted"), std::string::npos);
  EXPECT_NE(readFile("out.txt").find("end\n"), std::string::npos);
}

// The scripted-input driver is a module that only a scripted run loads.
TEST(StartUp, OnlyAScriptedRunLoadsTheScriptedInputDriver) {
  fixture::TempDir dir;
  std::filesystem::copy_file(std::string(VOCARRO_SAMPLES) + "/000.DAT", "000.DAT");
  const std::string plain = "LD_DEBUG=files VOCARRO_EXIT_AT_FIRST_PAINT=1 SDL_AUDIODRIVER=disk " +
                            std::string(VOCARRO_PROGRAM) + " --platform offscreen --screen 640x480 --data . >out.txt 2>err.txt";
  ASSERT_EQ(std::system(plain.c_str()), 0) << readFile("err.txt");
  ASSERT_NE(readFile("out.txt").find("painted"), std::string::npos);
  const std::string unscripted = readFile("err.txt");
  ASSERT_NE(unscripted.find("file=libQt6Widgets.so.6"), std::string::npos) << "no loader output";
  EXPECT_EQ(unscripted.find("vocarro-script-input.so"), std::string::npos);
  EXPECT_EQ(unscripted.find("file=libQt6Test.so.6"), std::string::npos);

  ASSERT_EQ(runProgram("LD_DEBUG=files", "# only the start panel\n"), 0);
  EXPECT_NE(readFile("err.txt").find("vocarro-script-input.so"), std::string::npos);
  EXPECT_NE(readFile("out.txt").find("\nend\n"), std::string::npos) << readFile("out.txt");
}

}  // namespace
}  // namespace app
