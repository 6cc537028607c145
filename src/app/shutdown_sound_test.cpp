// Leaving the desktop program right after a spoken number: the last clip is heard to its end.
// The program runs on the real Qt widgets (offscreen) with SDL's disk driver, which writes
// every sample played to a file, and ends through its exit button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "testing/temp_dir.h"
#include "testing/sdl_test_support.h"
#include "testing/server_test_support.h"

namespace app {
namespace {

using fixture::readFile;

TEST(ShutdownSound, TheLastClipOfASpokenNumberIsPlayedOutBeforeTheProgramEnds) {
  fixture::TempDir dir;
  for (const char* file : {"000.DAT", "000.INX", "000.SND"})
    std::filesystem::copy_file(std::string(VOCARRO_SAMPLES) + "/" + file, file);
  // Numbers trainer, speak (zero: thirteen clips), back to the start panel, exit.
  fixture::writeFile("leave.script", "click 103\nclick 414\nkey Escape\nclick 2\n");
  const std::string command = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=device.raw " + std::string(VOCARRO_PROGRAM) +
                              " --platform offscreen --screen 640x480 --data . --seed 7 --script leave.script"
                              " >trace.txt 2>stderr.txt";
  ASSERT_EQ(std::system(command.c_str()), 0) << readFile("stderr.txt");
  const std::string trace = readFile("trace.txt");
  ASSERT_NE(trace.find("\nexit 0\n"), std::string::npos) << trace;

  // The clip played last, cut from the archive by the index.
  std::vector<long> sizes;
  std::istringstream index(readFile("000.INX"));
  for (long size; index >> size;) sizes.push_back(size);
  const std::size_t lastPlay = trace.rfind("play ");
  ASSERT_NE(lastPlay, std::string::npos) << trace;
  const std::size_t k = static_cast<std::size_t>(std::atoi(trace.c_str() + lastPlay + 5));
  ASSERT_LT(k, sizes.size());
  long offset = 0;
  for (std::size_t i = 0; i < k; ++i) offset += sizes[i];
  const std::vector<std::int16_t> clip =
      sound::testing::deviceSamples(readFile("000.SND").substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(sizes[k])));
  ASSERT_FALSE(clip.empty());

  const std::string raw = readFile("device.raw");
  std::vector<std::int16_t> out(raw.size() / 2);
  std::copy_n(raw.data(), out.size() * 2, reinterpret_cast<char*>(out.data()));
  const auto at = std::search(out.begin(), out.end(), clip.begin(), clip.end());
  ASSERT_NE(at, out.end()) << "clip " << k << " is not whole in what the device played (" << out.size() << " samples)";
  EXPECT_TRUE(std::all_of(at + static_cast<std::ptrdiff_t>(clip.size()), out.end(), [](std::int16_t s) { return s == 0; }));
}

// Ctrl+C (SIGINT) while a number is spoken: the number is spoken to its end and the program
// then ends once, through its normal shutdown. The handler used to run the shutdown inside
// the step, from the window system's work between two clips, and the number was cut off.
TEST(ShutdownSound, CtrlCWhileANumberIsSpokenEndsTheProgramAfterIt) {
  fixture::TempDir dir;
  for (const char* file : {"000.DAT", "000.INX", "000.SND"})
    std::filesystem::copy_file(std::string(VOCARRO_SAMPLES) + "/" + file, file);
  // The number twice: the second is never asked for when the program ends after the first.
  fixture::writeFile("speak.script", "click 103\npaste 401 1234567\nclick 414\nclick 414\n");
  sound::testing::Child program({VOCARRO_PROGRAM, "--platform", "offscreen", "--screen", "640x480", "--data", ".",
                                 "--seed", "7", "--script", "speak.script"},
                                {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=device.raw"}, "trace.txt", "stderr.txt");
  ASSERT_TRUE(program.started());
  // The first word is on its way (a bound for the start, not a figure).
  for (int i = 0; i < 500 && readFile("trace.txt").find("\nplay ") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_NE(readFile("trace.txt").find("\nplay "), std::string::npos) << readFile("stderr.txt");
  ::kill(program.pid(), SIGINT);
  program.wait();
  const std::string trace = readFile("trace.txt");
  std::size_t plays = 0;
  for (std::size_t at = 0; (at = trace.find("\nplay ", at)) != std::string::npos; ++at) ++plays;
  EXPECT_EQ(plays, 13u) << "the number was not spoken to its end, or spoken again:\n" << trace;
  const std::size_t exit = trace.find("\nexit 0\n");
  ASSERT_NE(exit, std::string::npos) << trace;
  EXPECT_EQ(trace.find("\nexit", exit + 1), std::string::npos) << "ended twice:\n" << trace;
  EXPECT_GT(exit, trace.rfind("\nplay ")) << trace;
}

}  // namespace
}  // namespace app
