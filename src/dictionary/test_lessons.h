// Lesson files for the dictionary's tests, built from a few texts.
#pragma once

#include <string>
#include <vector>

namespace dictionary::testing {

// The texts of one entry: the indexed fields and the remarks. The literal translations get a
// filler that must never show up in an index or a result field.
struct Words {
  std::string thai{}, dPh{}, d{}, fPh{}, f{}, gbPh{}, gb{}, nlPh{}, nl{};
  std::string dRemark{}, fRemark{}, gbRemark{}, nlRemark{};
};

inline std::string padded(const std::string& text) {
  std::string f = text;
  f.resize(64, ' ');
  return f;
}

inline std::string entryRecord(const Words& w) {
  const std::string literal = padded("!literal!");
  return padded(w.thai) + padded(w.dPh) + padded(w.d) + literal + padded(w.dRemark) + padded(w.fPh) + padded(w.f) +
         literal + padded(w.fRemark) + padded(w.gbPh) + padded(w.gb) + literal + padded(w.gbRemark) + padded(w.nlPh) +
         padded(w.nl) + literal + padded(w.nlRemark);
}

inline std::string headerRecord(const std::string& germanTitle) {
  std::string r = padded("") + padded(germanTitle);
  r.resize(1088, ' ');
  return r;
}

inline std::string lessonBytes(const std::string& title, const std::vector<Words>& entries) {
  std::string bytes = headerRecord(title);
  for (const Words& w : entries) bytes += entryRecord(w);
  return bytes;
}

// A lesson whose entries differ only in their German word.
inline std::string germanLesson(const std::string& title, const std::vector<std::string>& words) {
  std::vector<Words> entries;
  for (const std::string& d : words) {
    Words w;
    w.d = d;
    entries.push_back(w);
  }
  return lessonBytes(title, entries);
}

inline const std::string WordTitle = "W\xF6rter und S\xE4tze";

}  // namespace dictionary::testing
