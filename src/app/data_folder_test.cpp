#include "app/data_folder.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "testing/hostile_files.h"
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

// Whether the folder can be written is tried without leaving anything that changes later
// runs: a probe file left by a run killed at the wrong moment once made every later start
// say the folder could not be written, and two programs starting together took each other's
// probe for that.
TEST_F(DataFolder, TheWriteTestLeavesNothingAndIsNotFooledByLeftovers) {
  places.requested = places.current;
  writeFile("cwd/.vocarro-write-test", "");  // left by an earlier version
  const auto c = chooseDataFolder(places);
  EXPECT_TRUE(c.writable);
  EXPECT_TRUE(c.message.empty()) << c.message;
  pid_t children[2];
  for (pid_t& child : children) {
    child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int unwritable = 0;
      for (int round = 0; round < 300; ++round) unwritable += !chooseDataFolder(places).writable;
      ::_exit(unwritable > 100 ? 100 : unwritable);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "starts that took the folder for unwritable";
  }
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator("cwd")) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{".vocarro-write-test"});
}

// A data folder that cannot be written: the temporary wave files get a folder of the
// user's own, and the start notice says exactly what cannot be kept. Root writes anywhere,
// so the folder is chosen as the unprivileged user nobody.
TEST_F(DataFolder, AReadOnlyFolderGetsAPrivateFolderForTheWaveFiles) {
  fs::create_directories("runtime");
  ::chmod(dir.path().c_str(), 0755);
  ::chmod("runtime", 0777);
  ::chmod("cwd", 0555);
  places.requested = places.current;
  const auto choose = [&](const std::string& runtime) {
    return fixture::boundedRun([&] {
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return std::string("no user nobody");
      DataFolderPlaces as = places;
      as.runtime = runtime;
      const auto c = chooseDataFolder(as);
      struct stat st {};
      const bool privateToUs = ::stat(c.privateFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
                               (st.st_mode & 0777) == 0700 && st.st_uid == ::geteuid();
      ::rmdir(c.privateFolder.c_str());
      texts::InterfaceTexts english;
      texts::loadInterfaceTexts(english, "GB");
      return std::string(c.writable ? "writable" : "read-only") + "|" + (privateToUs ? "private" : c.privateFolder) +
             "|" + readOnlyFolderNotice(english, c);
    });
  };
  const std::string notice = "Vocarro cannot write into the folder \"" + places.current +
                             "\". Your settings will not be saved, and a dictionary index built now and your "
                             "progress are kept only until Vocarro ends.";
  EXPECT_EQ(choose(dir.path() + "/runtime"), "read-only|private|" + notice);
  // Without $XDG_RUNTIME_DIR the private folder goes to the temporary folder.
  EXPECT_EQ(choose(""), "read-only|private|" + notice);
  ::chmod("cwd", 0755);
}

// The start notice of a folder that cannot be written, in each language: the folder named
// (a UTF-8 path in the interface's bytes), and the words' silence said when the wave files
// have nowhere to go.
TEST(ReadOnlyFolderNotice, NamesTheFolderInEachLanguage) {
  const struct {
    const char* language;
    const char* says;
    const char* silent;
  } cases[] = {
      {"D", "Vocarro kann nicht in den Ordner \"/home/j\xFCrgen/Vokabeln\" schreiben. Ihre Einstellungen werden",
       " Die W\xF6rter bleiben stumm: es gibt keinen Ordner f\xFCr ihre Tondateien."},
      {"F", "Vocarro ne peut pas \xE9" "crire dans le dossier \"/home/j\xFCrgen/Vokabeln\". Vos r\xE9glages",
       " Les mots restent muets : il n'y a aucun dossier pour leurs fichiers son."},
      {"GB", "Vocarro cannot write into the folder \"/home/j\xFCrgen/Vokabeln\". Your settings will not be saved",
       " Words cannot be spoken: there is no folder for their sound."},
      {"NL", "Vocarro kan niet schrijven in de map \"/home/j\xFCrgen/Vokabeln\". Uw instellingen worden niet",
       " De woorden blijven stil: er is geen map voor hun geluidsbestanden."},
  };
  for (const auto& c : cases) {
    texts::InterfaceTexts t;
    texts::loadInterfaceTexts(t, c.language);
    DataFolderChoice choice{"/home/j\xC3\xBCrgen/Vokabeln", false, "/run/user/1000/vocarro-x", ""};
    const std::string withFolder = readOnlyFolderNotice(t, choice);
    EXPECT_EQ(withFolder.rfind(c.says, 0), 0u) << c.language << ": " << withFolder;
    EXPECT_EQ(withFolder.find(c.silent), std::string::npos) << c.language;
    choice.privateFolder.clear();
    EXPECT_EQ(readOnlyFolderNotice(t, choice), withFolder + c.silent) << c.language;
    choice.writable = true;
    EXPECT_EQ(readOnlyFolderNotice(t, choice), "") << c.language;
  }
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
