#include "app/data_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/files.h"
#include "texts/interface_texts.h"

namespace app {

namespace fs = std::filesystem;

namespace {

bool holdsVocarroFiles(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "001.DAT", ec) || fs::is_regular_file(dir / "VOCA212.CFG", ec);
}

// Permission bits do not tell (root writes anywhere, read-only mounts say nothing), so try.
// A file without a name leaves nothing behind even when the program is killed; where the
// file system has no such files, a file of a name of its own is made and removed at once.
// A fixed name, left behind once, made every later start take the folder for unwritable,
// and two programs starting together took each other's probe for that.
bool canWrite(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
  std::string probe = (dir / ".vocarro-write-test-XXXXXX").string();
  fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) return false;
  ::unlink(probe.c_str());
  ::close(fd);
  return true;
}

// The folder for the temporary wave files when the data folder cannot take them: one of the
// user's own under $XDG_RUNTIME_DIR, else under the temporary folder.
std::string privateFolder(const DataFolderPlaces& places) {
  std::error_code ec;
  if (fs::path(places.runtime).is_absolute() && fs::is_directory(places.runtime, ec)) {
    const std::string folder = core::makePrivateFolder(places.runtime);
    if (!folder.empty()) return folder;
  }
  const fs::path temp = fs::temp_directory_path(ec);
  return ec ? std::string() : core::makePrivateFolder(temp.string());
}

DataFolderChoice finish(const fs::path& dir, const DataFolderPlaces& places) {
  DataFolderChoice choice;
  choice.path = dir.string();
  choice.writable = canWrite(dir);
  if (choice.writable) return choice;
  choice.privateFolder = privateFolder(places);
  return choice;
}

}  // namespace

DataFolderChoice chooseDataFolder(const DataFolderPlaces& places) {
  std::error_code ec;
  if (!places.requested.empty()) {
    if (!fs::is_directory(places.requested, ec))
      return {"", false, "", "The data folder \"" + places.requested + "\" does not exist."};
    return finish(places.requested, places);
  }
  if (holdsVocarroFiles(places.current)) return finish(places.current, places);

  fs::path base = places.xdgDataHome;
  if (base.empty() || !base.is_absolute()) {
    if (places.home.empty()) return finish(places.current, places);
    base = fs::path(places.home) / ".local" / "share";
  }
  const fs::path dir = base / "vocarro";
  if (!fs::is_directory(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec) return {"", false, "", "Vocarro cannot create its data folder \"" + dir.string() + "\": " + ec.message() + "."};
    if (!places.samples.empty()) {
      for (const auto& entry : fs::directory_iterator(places.samples, ec)) {
        if (!entry.is_regular_file()) continue;
        std::error_code copyError;
        fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::skip_existing, copyError);
      }
    }
  }
  return finish(dir, places);
}

std::string readOnlyFolderNotice(const texts::InterfaceTexts& t, const DataFolderChoice& choice) {
  if (choice.writable) return "";
  // Says exactly what is lost: the index is built in memory, and words are heard as long as
  // their wave files have somewhere to go.
  std::string text = texts::withValues(t.txtFolderReadOnly, {texts::fromSystem(choice.path)});
  if (choice.privateFolder.empty()) text += " " + t.txtNoSoundFolder;
  return text;
}

std::string installedSamples(const std::string& exe) {
  std::error_code ec;
  const fs::path samples = fs::path(exe).parent_path().parent_path() / "share" / "vocarro" / "sample";
  return fs::is_regular_file(samples / "001.DAT", ec) ? samples.string() : std::string();
}

}  // namespace app
