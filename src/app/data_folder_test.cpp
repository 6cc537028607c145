#include "app/data_folder.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using fixture::readFile;
using fixture::writeFile;

struct DataFolder : ::testing::Test {
  fixture::TempDir dir;
  DataFolderPlaces places;
  void SetUp() override {
    fs::create_directories("cwd");
    fs::create_directories("home");
    fs::create_directories("install/share/vocarro/sample");
    fs::create_directories("install/bin");
    writeFile("install/share/vocarro/sample/001.DAT", "lesson one");
    writeFile("install/share/vocarro/sample/000.SND", "clips");
    places.current = dir.path() + "/cwd";
    places.home = dir.path() + "/home";
    places.samples = dir.path() + "/install/share/vocarro/sample";
  }
};

TEST_F(DataFolder, RequestedFolderWins) {
  writeFile("cwd/001.DAT", "x");
  places.requested = dir.path() + "/home";
  const auto c = chooseDataFolder(places);
  EXPECT_EQ(c.path, places.requested);
  EXPECT_TRUE(c.writable);
  EXPECT_TRUE(c.message.empty());
}

TEST_F(DataFolder, MissingRequestedFolderIsReported) {
  places.requested = dir.path() + "/nowhere";
  const auto c = chooseDataFolder(places);
  EXPECT_TRUE(c.path.empty());
  EXPECT_NE(c.message.find("nowhere"), std::string::npos);
}

TEST_F(DataFolder, CurrentFolderWithLessonsOrSettings) {
  for (const char* file : {"001.DAT", "VOCA212.CFG"}) {
    fs::remove_all("cwd");
    fs::create_directories("cwd");
    writeFile(std::string("cwd/") + file, "x");
    EXPECT_EQ(chooseDataFolder(places).path, places.current) << file;
  }
}

TEST_F(DataFolder, UserFolderIsCreatedAndFilledOnce) {
  const auto c = chooseDataFolder(places);
  EXPECT_EQ(c.path, places.home + "/.local/share/vocarro");
  EXPECT_EQ(readFile(c.path + "/001.DAT"), "lesson one");
  EXPECT_EQ(readFile(c.path + "/000.SND"), "clips");
  // A learner's own changes survive the next start.
  writeFile(c.path + "/001.DAT", "my lesson");
  writeFile(c.path + "/VOCA212.CFG", "n\r\nF\r\n");
  EXPECT_EQ(chooseDataFolder(places).path, c.path);
  EXPECT_EQ(readFile(c.path + "/001.DAT"), "my lesson");
}

TEST_F(DataFolder, XdgDataHomeIsUsedWhenAbsolute) {
  places.xdgDataHome = dir.path() + "/xdg";
  EXPECT_EQ(chooseDataFolder(places).path, places.xdgDataHome + "/vocarro");
  places.xdgDataHome = "relative/xdg";  // not absolute: ignored, as the XDG rules say
  EXPECT_EQ(chooseDataFolder(places).path, places.home + "/.local/share/vocarro");
}

TEST(InstalledSamples, BesideTheBinFolder) {
  fixture::TempDir dir;
  fs::create_directories("usr/bin");
  EXPECT_EQ(installedSamples(dir.path() + "/usr/bin/vocarro"), "");
  fs::create_directories("usr/share/vocarro/sample");
  writeFile("usr/share/vocarro/sample/001.DAT", "x");
  EXPECT_EQ(installedSamples(dir.path() + "/usr/bin/vocarro"), dir.path() + "/usr/share/vocarro/sample");
}

}  // namespace
}  // namespace app
