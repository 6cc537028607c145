// The dictionary's figures: building the index of 15,000 entries, and one search over an
// index of 15,001 lines, each beside the same work done by the system's tools on the same
// data (`LC_ALL=C sort -s` and `grep -m1`, whole processes). Medians of several runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/program.h"
#include "core/test_support.h"
#include "core/text.h"
#include "dictionary/dictionary_index.h"
#include "dictionary/dictionary_window.h"
#include "ui/headless/headless_services.h"

namespace {

struct Silent : core::SoundOutput {
  void playFile(const std::string&) override {}
};

double medianMs(int runs, const std::function<void()>& work) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

void figure(const char* name, double value, const char* unit) { std::printf("%s\t%.3f\t%s\n", name, value, unit); }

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

// 151 lessons of 99 entries and one of 51: 15,000 entries. Gives the German words with their
// references, in reading order.
std::vector<std::pair<std::string, std::string>> writeLessons() {
  std::vector<std::pair<std::string, std::string>> german;
  unsigned seed = 7;
  for (int n = 1; n <= 152; ++n) {
    std::string bytes = field("") + field("W\xF6rter");
    bytes.resize(1088, ' ');
    for (int e = 1; e <= (n < 152 ? 99 : 51); ++e) {
      std::string record;
      for (int f = 0; f < 17; ++f) {
        const std::string w = word(seed);
        if (f == 2) german.emplace_back(w, core::zeroPadded(n, 3) + core::zeroPadded(e, 2));
        record += field(w);
      }
      bytes += record;
    }
    core::testing::writeFile(core::zeroPadded(n, 3) + ".DAT", bytes);
  }
  return german;
}

}  // namespace

int main() {
  core::testing::TempDir dir;
  ui::HeadlessServices services(640, 480);
  Silent sound;
  core::Program p(services, sound, 7);
  p.W = 640;
  p.H = 480;
  const auto german = writeLessons();

  figure("dictionary build, 15,000 entries, nine files", medianMs(5, [&] { dictionary::buildDictionaryIndex(p); }), "ms");
  // The same sort of one column by the system: text, tab, reference; stable, on the text.
  std::string lines;
  for (const auto& [text, ref] : german) lines += text + "\t" + ref + "\n";
  core::testing::writeFile("german.txt", lines);
  figure("LC_ALL=C sort -s of the 15,000 German texts", medianMs(5, [] {
           if (std::system("LC_ALL=C sort -s -t '\t' -k1,1 german.txt >sorted.txt") != 0) std::abort();
         }),
         "ms");

  // The worst search: the term is found on the last line of a 15,001-line index.
  const std::string index = core::readWholeFile("D.DIC").value();
  const std::string last = index.substr(index.rfind('\n', index.size() - 2) + 1);
  p.CommandWord = core::CmdDictionary;
  dictionary::openDictionaryWindow(p);
  p.SearchTerm = last.substr(0, last.size() - 2);
  figure("dictionary search, hit on line 15,001", medianMs(21, [&] { dictionary::searchDictionary(p); }), "ms");
  if (p.FoundEntry.empty()) std::abort();
  const std::string grep = "grep -m1 '^" + p.SearchTerm + "' D.DIC >/dev/null";
  figure("grep -m1 of the same line", medianMs(21, [&] {
           if (std::system(grep.c_str()) != 0) std::abort();
         }),
         "ms");
  return 0;
}
