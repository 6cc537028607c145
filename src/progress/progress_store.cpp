#include "progress/progress_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/files.h"

namespace progress {

namespace {

// Holds an exclusive lock on the current folder while it lives. Only Vocarro sessions take
// it; it keeps two of them from reading and replacing the progress file at the same time.
class FolderLock {
 public:
  explicit FolderLock(const std::string& dir = ".") : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

// Renames the progress file to the first free set-aside name; the name taken, or "" with
// errno set.
std::string setAside() {
  for (int n = 1; n < 1000; ++n) {
    const std::string name = n == 1 ? SetAsideFile : SetAsideFile + "." + std::to_string(n);
    int done = ::renameat2(AT_FDCWD, ProgressFile.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE);
    // A file system without that rename: a second name, then the first one removed.
    if (done != 0 && errno == EINVAL && (done = ::link(ProgressFile.c_str(), name.c_str())) == 0)
      done = ::unlink(ProgressFile.c_str());
    if (done == 0) return name;
    if (errno != EEXIST) return "";
  }
  errno = EEXIST;
  return "";
}

struct ReadBack {
  bool present = false;
  ParsedProgress parsed;  // of version 2; a file of version 1 is moved to it
  std::string oldBytes;   // a file of version 1 still in place, to keep before it is replaced
  bool setAside = false;  // renamed, so what could be read of it is on disk nowhere else
  ProgressNotice notice;  // set when the file could not be read or was set aside
};

// The records of a version 1 file given to the words of the lessons at hand.
void moveOldRecords(const Progress& progress, ParsedProgress& parsed) {
  if (!parsed.oldForm) return;
  parsed.records = migrate(parsed.old, progress.placeOldKeys ? progress.placeOldKeys() : OldKeyPlaces{});
  parsed.old.clear();
}

// Writes the version 1 file to the first free name of its own, so that records of lessons
// not at hand are not lost with it; false (errno set) when it cannot be kept.
bool keepOldForm(const std::string& bytes, core::FileWriter& writer) {
  for (int n = 1; n < 1000; ++n) {
    const std::string name = n == 1 ? OldFormFile : OldFormFile + "." + std::to_string(n);
    if (::access(name.c_str(), F_OK) == 0 || errno != ENOENT) continue;
    return core::writeFileReplacing(name, bytes, writer);
  }
  errno = EEXIST;
  return false;
}

// Replaces the progress file with records and tone counts, keeping a version 1 file first; false (errno set)
// when either write fails, the progress file then as it was.
bool replaceProgressFile(const ReadBack& back, const Records& records, const ToneCounts& tones, const AnswerDays& days,
                         const ToneCounts& said, std::size_t& bytes, core::FileWriter& writer) {
  if (!back.oldBytes.empty() && !keepOldForm(back.oldBytes, writer)) return false;
  const std::string text = formatProgress(records, tones, days, said);
  bytes = text.size();
  return core::writeFileReplacing(ProgressFile, text, writer);
}

// Sets the file aside (when progress is kept) for what is wrong with it, and says so; partial:
// some of its entries could be read.
void setAsideFor(Progress& progress, ReadBack& back, ProgressNotice::Trouble trouble, bool partial) {
  back.notice.trouble = trouble;
  back.notice.partial = partial;
  if (!progress.kept) return;
  const std::string name = setAside();
  if (name.empty()) {
    back.notice.fate = ProgressNotice::Fate::NotSetAside;
    back.notice.error = errno;
    progress.kept = false;
    return;
  }
  back.present = false;
  back.setAside = true;
  back.notice.fate = ProgressNotice::Fate::SetAside;
  back.notice.setAsideAs = name;
}

// The file as it is now; a damaged one is set aside (when progress is kept) and said so.
ReadBack readBack(Progress& progress) {
  ReadBack back;
  std::optional<std::string> bytes = core::readRegularFile(ProgressFile, MaxProgressBytes);
  if (!bytes && errno == ENOENT) return back;
  if (!bytes && (errno == EFBIG || errno == EISDIR || errno == EINVAL)) {
    // Too large to be Vocarro's, or no file at all (a folder, a pipe, a device): left in its
    // place it would keep every later start from saving anything.
    back.present = true;
    setAsideFor(progress, back, errno == EFBIG ? ProgressNotice::Trouble::TooLarge : ProgressNotice::Trouble::NotAFile,
                false);
    return back;
  }
  if (!bytes) {
    back.notice.trouble = ProgressNotice::Trouble::Unreadable;
    back.notice.error = errno;
    progress.kept = false;
    return back;
  }
  back.present = true;
  back.parsed = parseProgress(*bytes);
  moveOldRecords(progress, back.parsed);
  if (back.parsed.firstBad == 0) {
    if (back.parsed.oldForm) back.oldBytes = std::move(*bytes);
    return back;
  }
  back.notice.line = back.parsed.firstBad;
  setAsideFor(progress, back, ProgressNotice::Trouble::Damaged, true);
  return back;
}

}  // namespace

ProgressNotice loadProgress(Progress& progress) {
  FolderLock lock;
  ReadBack back = readBack(progress);
  progress.records = std::move(back.parsed.records);
  progress.tones = back.parsed.tones;
  progress.said = back.parsed.said;
  progress.days = std::move(back.parsed.days);
  progress.tonesAdded = {};
  progress.saidAdded = {};
  progress.unsaved.clear();
  progress.rewrite = false;
  std::size_t bytes = 0;
  if (progress.kept && ((back.setAside && (!progress.records.empty() || progress.tones != ToneCounts{} || progress.said != ToneCounts{})) || !back.oldBytes.empty()) && !replaceProgressFile(back, progress.records, progress.tones, progress.days, progress.said, bytes, core::systemFileWriter())) {
    // Kept in memory: the next save writes them, or tells again why it cannot.
    progress.rewrite = true;
    progress.toldSaveFailure = true;
    back.notice.writeError = errno;
  }
  return back.notice;
}

void recordToneAnswer(Progress& progress, int asked, int answered) {
  if (asked < 0 || asked > 4 || answered < 0 || answered > 4) return;
  ++progress.tones[asked][answered];
  ++progress.tonesAdded[asked][answered];
}

void recordToneSaid(Progress& progress, int expected, int heard) {
  if (expected < 0 || expected > 4 || heard < 0 || heard > 4) return;
  ++progress.said[expected][heard];
  ++progress.saidAdded[expected][heard];
}

void recordAnswer(Progress& progress, const EntryKey& key, Outcome outcome, Day today) {
  const auto found = progress.records.find(key);
  const std::optional<EntryRecord> before =
      found == progress.records.end() ? std::nullopt : std::optional<EntryRecord>(found->second);
  progress.records[key] = afterAnswer(before, outcome, today);
  progress.unsaved[key].push_back({outcome, today});
  DayAnswers& day = progress.days[today];
  (outcome == Outcome::Right ? day.right : day.wrong) += 1;
}

SaveResult saveProgress(Progress& progress, core::FileWriter& writer) {
  SaveResult result;
  if (!progress.kept || (progress.unsaved.empty() && !progress.rewrite && progress.tonesAdded == ToneCounts{} &&
                          progress.saidAdded == ToneCounts{})) return result;
  FolderLock lock;
  ReadBack back = readBack(progress);
  result.notice = back.notice;
  if (!progress.kept) return result;
  Records merged;
  AnswerDays days;
  if (back.present) {
    // What the file holds now, with the saves of other sessions; this session's answers
    // are given again on top of them.
    merged = std::move(back.parsed.records);
    for (const auto& [key, answers] : progress.unsaved) {
      const auto found = merged.find(key);
      std::optional<EntryRecord> record =
          found == merged.end() ? std::nullopt : std::optional<EntryRecord>(found->second);
      for (const Answer& a : answers) {
        record = afterAnswer(record, a.outcome, a.day);
        DayAnswers& day = back.parsed.days[a.day];
        (a.outcome == Outcome::Right ? day.right : day.wrong) += 1;
      }
      merged[key] = *record;
    }
    // The days as the file counts them, this session's answers added.
    days = std::move(back.parsed.days);
  } else {
    // It was set aside or has gone: what this session knows, and what could be read of it
    // where this session answered nothing.
    merged = progress.records;
    for (auto& [key, record] : back.parsed.records)
      if (!progress.unsaved.contains(key)) merged[key] = record;
    days = progress.days;
  }
  // The counts the file holds now, or without it those known less this session's, and then
  // this session's added; heard and said alike.
  const auto mergedCounts = [&back](const ToneCounts& inFile, const ToneCounts& known, const ToneCounts& added) {
    ToneCounts counts = back.present ? inFile : known;
    for (int a = 0; a < 5; ++a)
      for (int h = 0; h < 5; ++h) {
        if (!back.present) counts[a][h] = std::max(counts[a][h] - added[a][h], inFile[a][h]);
        counts[a][h] += added[a][h];
      }
    return counts;
  };
  const ToneCounts tones = mergedCounts(back.parsed.tones, progress.tones, progress.tonesAdded);
  const ToneCounts said = mergedCounts(back.parsed.said, progress.said, progress.saidAdded);
  std::size_t bytes = 0;
  if (!replaceProgressFile(back, merged, tones, days, said, bytes, writer)) {
    if (!progress.toldSaveFailure) {
      progress.toldSaveFailure = true;
      result.notice.writeError = errno;
    }
    return result;
  }
  result.othersAnswers = merged != progress.records;
  progress.records = std::move(merged);
  progress.days = std::move(days);
  progress.unsaved.clear();
  progress.rewrite = false;
  progress.tones = tones;
  progress.tonesAdded = {};
  progress.said = said;
  progress.saidAdded = {};
  result.wrote = true;
  result.bytes = bytes;
  return result;
}

AddedRecords addRecords(const std::string& dir, const Records& records, core::FileWriter& writer) {
  AddedRecords result;
  FolderLock lock(dir);
  const std::string path = dir + "/" + ProgressFile;
  std::optional<std::string> bytes = core::readRegularFile(path, MaxProgressBytes);
  ParsedProgress parsed;
  if (bytes) {
    parsed = parseProgress(*bytes);
    if (parsed.oldForm) {
      result.problem = path + " is of an earlier version of Vocarro; start Vocarro once, which moves it to the new form";
      return result;
    }
    if (parsed.firstBad != 0) {
      result.problem = path + " is damaged (line " + std::to_string(parsed.firstBad) +
                       "); start Vocarro once, which sets it aside and keeps what can be read";
      return result;
    }
  } else if (errno != ENOENT) {
    result.problem = path + ": cannot read: " + std::strerror(errno);
    return result;
  }
  for (const auto& [key, record] : records) {
    if (parsed.records.emplace(key, record).second)
      ++result.added;
    else
      ++result.kept;
  }
  if (result.added == 0) return result;
  if (!core::writeFileReplacing(path, formatProgress(parsed.records, parsed.tones, parsed.days), writer)) {
    result.problem = path + ": cannot write: " + std::strerror(errno);
    result.added = 0;
  }
  return result;
}

}  // namespace progress
