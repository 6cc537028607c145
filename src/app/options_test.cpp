#include "app/options.h"

#include <gtest/gtest.h>

namespace app {
namespace {

std::optional<Options> parse(std::vector<std::string> args, std::string* error = nullptr) {
  std::vector<char*> argv;
  static std::string name = "vocarro";
  argv.push_back(name.data());
  for (auto& a : args) argv.push_back(a.data());
  return parseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(Options, ScriptedRun) {
  const auto o =
      parse({"--headless", "--screen", "800x600", "--seed", "7", "--today", "2026-12-25", "--script", "a.txt"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->today, 20812);
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->screenWidth, 800);
  EXPECT_EQ(o->screenHeight, 600);
  EXPECT_EQ(o->seed, 7u);
  EXPECT_EQ(o->script, "a.txt");
}

TEST(Options, DesktopOptions) {
  const auto o = parse({"--data", "/tmp/lessons", "--windowed", "--platform", "xcb", "--trace", "--thai-keys"});
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->trace);
  EXPECT_TRUE(o->thaiKeys);
  EXPECT_FALSE(parse({"--windowed"})->thaiKeys) << "off unless asked for";
  EXPECT_EQ(o->dataFolder, "/tmp/lessons");
  EXPECT_TRUE(o->windowed);
  EXPECT_EQ(o->platform, "xcb");
  EXPECT_FALSE(o->headless);
  EXPECT_FALSE(o->today) << "today is the clock's";
}

TEST(Options, MicrophoneFilesAreKeptInOrder) {
  EXPECT_TRUE(parse({"--headless", "--script", "a.txt"})->microphone.empty()) << "no microphone unless given";
  const auto o = parse({"--microphone", "right.wav", "--headless", "--microphone", "wrong.wav", "--script", "a.txt"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->microphone, (std::vector<std::string>{"right.wav", "wrong.wav"}));
}

TEST(Options, BadValuesAreRefusedWithAMessage) {
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"--screen", "640"}, {"--screen", "0x480"}, {"--screen", "640x480x"}, {"--seed", "-1"},
           {"--seed", "x"}, {"--script"}, {"--data"}, {"--today"}, {"--today", "2026-02-30"},
           {"--today", "25.12.2026"}, {"--microphone"}, {"--microphone", ""}, {"--bogus"}}) {
    std::string error;
    EXPECT_FALSE(parse(args, &error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace app
