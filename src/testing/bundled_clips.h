// The bundled lessons' clips as their sources list them (data/sample/src/NNN.tsv): each
// entry's clip file, the tone of each syllable from its transcription, and the syllables'
// voiced spans the voice script measured. For the tests and benchmarks of the pitch judge.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fixture {

struct BundledClip {
  std::string where;  // "004/19 ใกล้"
  std::string thai;
  std::string file;   // the wave file
  std::vector<int> tones;
  std::vector<std::pair<double, double>> spans;  // seconds
};

inline std::vector<std::string> splitOn(const std::string& line, char at) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, at)) cells.push_back(cell);
  return cells;
}

// Every word entry of lessons 001 on (lesson 000's clips are the number words, with no table).
inline std::vector<BundledClip> bundledClips(const std::string& samples) {
  std::vector<BundledClip> out;
  std::vector<std::filesystem::path> tables;
  for (const auto& e : std::filesystem::directory_iterator(samples + "/src"))
    if (e.path().extension() == ".tsv") tables.push_back(e.path());
  std::sort(tables.begin(), tables.end());
  for (const auto& table : tables) {
    const std::string lesson = table.stem().string();
    if (lesson == "000") continue;
    std::map<std::string, std::vector<std::pair<double, double>>> spans;
    std::ifstream spanFile(samples + "/src/clips/" + lesson + "/syllables.tsv");
    for (std::string line; std::getline(spanFile, line);) {
      if (line.empty() || line[0] == '#') continue;
      const auto cells = splitOn(line, '\t');
      if (cells.size() < 2) continue;
      for (const std::string& span : splitOn(cells[1], ' '))
        if (const auto dash = span.find('-'); dash != std::string::npos)
          spans[cells[0]].emplace_back(std::stod(span.substr(0, dash)), std::stod(span.substr(dash + 1)));
    }
    std::ifstream in(table);
    std::vector<std::string> header;
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#' || line.rfind("title_", 0) == 0 || line.rfind("record0_", 0) == 0) continue;
      const auto cells = splitOn(line, '\t');
      if (header.empty()) {
        header = cells;
        continue;
      }
      std::map<std::string, std::string> row;
      for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
      BundledClip clip;
      clip.thai = row["thai"];
      clip.file = samples + "/src/" + row["sound"];
      const std::string name = std::filesystem::path(row["sound"]).stem().string();
      clip.where = lesson + "/" + name + " " + clip.thai;
      for (const std::string& word : splitOn(row["x_base"], ' '))
        for (const std::string& syllable : splitOn(word, '-'))
          if (!syllable.empty()) clip.tones.push_back(syllable.back() - '0');
      clip.spans = spans[name];
      out.push_back(clip);
    }
  }
  return out;
}

}  // namespace fixture
