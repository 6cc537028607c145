// The dictionary over damaged files: a search term, an index file and the lesson a hit names,
// all from the input (split at lines "@@index" and "@@lesson"); then the index is built from
// that lesson and searched again.
#include <algorithm>
#include <memory>
#include <string_view>

#include "core/files.h"
#include "core/text.h"
#include "dictionary/dictionary_index.h"
#include "dictionary/dictionary_window.h"
#include "testing/fuzz_support.h"
#include "lessons/lesson_file.h"

namespace {

std::vector<std::string> lines(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    start = end + 1;
  }
  return out;
}

bool digits(const std::string& s, std::size_t n) {
  return s.size() == n && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The hit is the first index line (not the first line, and no later than line 15,001) that
// begins with the term, as a plain walk over the file's lines finds it; and only a line that
// ends in five digits names a lesson and entry.
void checkHit(const program::Program& p, const std::string& index) {
  const std::vector<std::string> all = lines(index);
  std::string expected;
  for (std::size_t i = 1; i < all.size() && i < p.IndexLineSlots; ++i)
    if (all[i].rfind(p.SearchTerm, 0) == 0) {
      if (all[i].size() >= 5 && digits(all[i].substr(all[i].size() - 5), 5)) expected = all[i].substr(all[i].size() - 5);
      break;
    }
  if (p.LessonStem + p.FoundEntry != expected) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::enterScratchFolder();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t indexMark = input.find("\n@@index\n");
  if (indexMark == std::string::npos) return 0;
  const std::size_t lessonMark = input.find("\n@@lesson\n", indexMark + 9);
  if (lessonMark == std::string::npos) return 0;
  const std::string term = input.substr(0, indexMark);
  const std::string index = input.substr(indexMark + 9, lessonMark - indexMark - 9);
  const std::string lesson = input.substr(lessonMark + 10);
  for (const auto& [name, bytes] : {std::pair{"D.DIC", index}, std::pair{"001.DAT", lesson}})
    fuzz::writeInput(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  ::unlink("002.DAT");

  const std::string trimmed = core::trim(term);
  if (trimmed.empty()) return 0;  // an empty term starts no search
  auto program = std::make_unique<fuzz::FuzzProgram>();
  program::Program& p = program->p;
  p.CommandWord = program::CmdDictionary;
  p.SearchIndexName = "D";
  p.SearchTerm.assign(trimmed.begin(), trimmed.end());
  dictionary::searchDictionary(p);
  checkHit(p, index);
  // A search reads the lesson and never leaves a lesson file behind that was not there.
  if (core::fileExists("002.DAT")) std::abort();

  // Built from the same lesson: nine files of one line count, each sorted by its texts. (A
  // line break inside a field breaks its index line in two; the search copes, the count not.)
  if (lesson.size() < static_cast<std::size_t>(lessons::RecordLength)) return 0;
  const bool breaks = lesson.find_first_of("\r\n") != std::string::npos;
  dictionary::buildDictionaryIndex(p);
  std::size_t count = 0;
  for (const dictionary::IndexFile& f : dictionary::IndexFiles) {
    const std::string bytes = core::readWholeFile(f.name).value_or("");
    const std::vector<std::string> all = lines(bytes);
    if (all.empty() || !all[0].empty()) std::abort();
    if (breaks) continue;
    if (f.name == dictionary::IndexFiles[0].name) count = all.size();
    if (all.size() != count) std::abort();
    for (std::size_t i = 2; i < all.size(); ++i)
      if (all[i - 1].substr(0, all[i - 1].size() - 5) > all[i].substr(0, all[i].size() - 5)) std::abort();
  }
  dictionary::searchDictionary(p);
  checkHit(p, core::readWholeFile("D.DIC").value_or(""));
  return 0;
}
