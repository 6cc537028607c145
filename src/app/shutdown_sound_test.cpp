// Leaving the desktop program right after a spoken number: the last clip is heard to its end.
// The program runs on the real Qt widgets (offscreen) with SDL's disk driver, which writes
// every sample played to a file, and ends through its exit button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "testing/temp_dir.h"
#include "testing/sdl_test_support.h"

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

}  // namespace
}  // namespace app
