// The dictionary's figures: building the index of 255 lessons with 15,000 entries beside the
// same extraction and byte sort done by the system's tools (awk and `LC_ALL=C sort -s`, whole
// processes), and one search per keystroke over the 15,001-line index beside reading that file
// once (the floor) and beside `grep -m1` on it. Medians of several runs.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_table.h"
#include "core/files.h"
#include "testing/temp_dir.h"
#include "core/text.h"
#include "dictionary/dictionary_index.h"
#include "dictionary/dictionary_window.h"
#include "program/program.h"
#include "ui/headless/headless_services.h"

namespace {

std::string field(const std::string& text) {
  std::string f = text;
  f.resize(64, ' ');
  return f;
}

// A word of 4 to 12 small letters, the same for the same seed.
std::string word(unsigned& seed) {
  seed = seed * 1103515245u + 12345u;
  std::string w(4 + (seed >> 16) % 9, 'a');
  for (char& c : w) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>('a' + (seed >> 16) % 26);
  }
  return w;
}

// 255 word lessons: 210 of 59 entries and 45 of 58, 15,000 in all.
void writeLessons() {
  unsigned seed = 7;
  for (int n = 1; n <= 255; ++n) {
    std::string bytes = field("") + field("W\xF6rter");
    bytes.resize(1088, ' ');
    for (int e = 1; e <= (n <= 210 ? 59 : 58); ++e)
      for (int f = 0; f < 17; ++f) bytes += field(word(seed));
    fixture::writeFile(core::zeroPadded(n, 3) + ".DAT", bytes);
  }
}

// The same work with standard tools: awk takes the nine texts of every entry of every word
// lesson with its reference, sort orders them by column and text, bytewise and stable, and
// awk writes each column to its file.
const char* const ToolPipeline =
    "LC_ALL=C awk 'BEGIN { split(\"0 2 1 6 5 10 9 14 13\", field, \" \") }"
    "  index(tolower(substr($0, 65, 64)), \"w\xF6rter\") {"
    "    for (e = 1; e * 1088 < length($0); e++)"
    "      for (c = 1; c <= 9; c++) {"
    "        t = substr($0, e * 1088 + field[c] * 64 + 1, 64); sub(/^ +/, \"\", t); sub(/ +$/, \"\", t);"
    "        printf \"%d\\t%s\\t%s%02d\\n\", c, t, substr(FILENAME, 1, 3), e } }' ???.DAT"
    " | LC_ALL=C sort -s -t '\t' -k1,1n -k2,2"
    " | LC_ALL=C awk -F '\t' '{ printf \"%s%s\\r\\n\", $2, $3 > (\"tool\" $1 \".txt\") }'";

}  // namespace

int main() {
  fixture::TempDir dir;
  ui::HeadlessServices services(640, 480);
  sound::SilentSound sound;
  program::Program p(services, sound, 7);
  p.W = 640;
  p.H = 480;
  writeLessons();

  const double build = bench::medianMs(5, [&] { dictionary::buildDictionaryIndex(p); });
  const double tools = bench::medianMs(5, [] {
    if (std::system(ToolPipeline) != 0) std::abort();
  });
  // The tools did the same work: their German column is the index without its first line.
  const std::string index = core::readWholeFile("D.DIC").value();
  if (core::readWholeFile("tool2.txt").value_or("") != index.substr(2)) std::abort();
  bench::row("index build, 255 lessons, 15,000 entries, nine files", build, "the same with awk and sort -s", tools, "ms", "< 1");

  // The worst search: the term is found on the last line of the 15,001-line index.
  const std::string last = index.substr(index.rfind('\n', index.size() - 2) + 1);
  p.CommandWord = program::CmdDictionary;
  dictionary::openDictionaryWindow(p);
  p.SearchTerm = last.substr(0, last.size() - 2);
  const double search = bench::medianMs(21, [&] { dictionary::searchDictionary(p); });
  if (p.FoundEntry.empty()) std::abort();
  const double readOnce = bench::medianMs(21, [] {
    if (!core::readWholeFile("D.DIC")) std::abort();
  });
  const std::string grep = "grep -m1 '^" + p.SearchTerm + "' D.DIC >/dev/null";
  const double grepped = bench::medianMs(21, [&] {
    if (std::system(grep.c_str()) != 0) std::abort();
  });
  bench::row("search per keystroke, hit on line 15,001", search, "reading the file once", readOnce, "ms", "<= 1.5");
  bench::row("search per keystroke, hit on line 15,001", search, "grep -m1", grepped, "ms", "-");
  return 0;
}
