#include "app/data_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

namespace {

bool holdsVocarroFiles(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "001.DAT", ec) || fs::is_regular_file(dir / "VOCA212.CFG", ec);
}

// Permission bits do not tell (root writes anywhere, read-only mounts say nothing), so try.
bool canWrite(const fs::path& dir) {
  const fs::path probe = dir / ".vocarro-write-test";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

DataFolderChoice finish(const fs::path& dir) {
  DataFolderChoice choice;
  choice.path = dir.string();
  choice.writable = canWrite(dir);
  if (!choice.writable)
    choice.message = "Vocarro cannot write into the folder \"" + choice.path +
                     "\". Your settings and the dictionary index will not be saved, and your progress is kept only "
                     "until you leave Vocarro.";
  return choice;
}

}  // namespace

DataFolderChoice chooseDataFolder(const DataFolderPlaces& places) {
  std::error_code ec;
  if (!places.requested.empty()) {
    if (!fs::is_directory(places.requested, ec))
      return {"", false, "The data folder \"" + places.requested + "\" does not exist."};
    return finish(places.requested);
  }
  if (holdsVocarroFiles(places.current)) return finish(places.current);

  fs::path base = places.xdgDataHome;
  if (base.empty() || !base.is_absolute()) {
    if (places.home.empty()) return finish(places.current);
    base = fs::path(places.home) / ".local" / "share";
  }
  const fs::path dir = base / "vocarro";
  if (!fs::is_directory(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec) return {"", false, "Vocarro cannot create its data folder \"" + dir.string() + "\": " + ec.message() + "."};
    if (!places.samples.empty()) {
      for (const auto& entry : fs::directory_iterator(places.samples, ec)) {
        if (!entry.is_regular_file()) continue;
        std::error_code copyError;
        fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::skip_existing, copyError);
      }
    }
  }
  return finish(dir);
}

std::string installedSamples(const std::string& exe) {
  std::error_code ec;
  const fs::path samples = fs::path(exe).parent_path().parent_path() / "share" / "vocarro" / "sample";
  return fs::is_regular_file(samples / "001.DAT", ec) ? samples.string() : std::string();
}

}  // namespace app
