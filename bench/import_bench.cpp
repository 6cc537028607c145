// The import of a word list of 10,000 entries (a CSV table with a header row, every column a
// field of the lesson), which makes lessons 1 to 100, beside a plain CSV read of the same file
// by Python's csv module; both whole processes, medians of several runs, each import into an
// empty folder.
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_table.h"
#include "testing/temp_dir.h"

namespace {

// The list's Thai words, in UTF-8: three to six consonants, different for every entry.
std::string thai(int n) {
  std::string w;
  for (unsigned v = static_cast<unsigned>(n); v || w.size() < 9; v /= 46) {
    const unsigned cp = 0x0E01 + v % 46;
    w += static_cast<char>(0xE0 | (cp >> 12));
    w += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    w += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return w;
}

std::string listBytes() {
  std::string csv = "thai,de_phonetic,de_word,de_remark,fr_word,gb_word,nl_word\n";
  for (int n = 1; n <= 10000; ++n) {
    const std::string s = std::to_string(n);
    csv += thai(n) + ",phon " + s + ",Wort " + s + ",\"Bemerkung, " + s + "\",mot " + s + ",word " + s + ",woord " + s + "\n";
  }
  return csv;
}

// The peer: Python's csv module reads the table, cell by cell, a whole process as the import is.
const char* const PlainRead =
    "python3 -c \"import csv; print(sum(len(r) for r in csv.reader(open('words.csv', newline='', encoding='utf-8'))))\""
    " >cells.txt";

}  // namespace

int main() {
  fixture::TempDir dir;
  fixture::writeFile("words.csv", listBytes());
  int run = 0;
  const double import = bench::medianMs(7, [&] {
    const std::string out = "out" + std::to_string(run++);
    std::filesystem::create_directories(out);
    const std::string command = std::string(LESSON_TOOL) + " import words.csv --out " + out +
                                " --number 1 --no-sound >said.txt 2>errors.txt";
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(out + "/100.DAT")) {
      std::fprintf(stderr, "import_bench: the import failed: %s\n", fixture::readFile("errors.txt").c_str());
      std::exit(1);
    }
  });
  const double read = bench::medianMs(7, [] {
    if (std::system(PlainRead) != 0 || fixture::readFile("cells.txt") != "70007\n") std::abort();
  });
  bench::row("import of a 10,000-entry CSV list (100 lessons), vocarro-lesson import", import,
             "a plain CSV read of it (Python's csv module)", read, "ms", "<= 2");
  return 0;
}
