// Lesson files for tests, built from a few texts: each field padded with blanks to its width,
// missing fields blank.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "lessonfile/lesson_entry.h"
#include "lessonfile/lesson_records.h"
#include "testing/temp_dir.h"

namespace fixture {

using lessons::FieldWidth;
using lessons::RecordLength;

inline std::string field(const std::string& text) {
  std::string f = text.substr(0, FieldWidth);
  f.resize(FieldWidth, ' ');
  return f;
}

// One record from its first fields.
inline std::string record(std::initializer_list<std::string> fields) {
  std::string r;
  for (const std::string& f : fields) r += field(f);
  r.resize(RecordLength, ' ');
  return r;
}

// A header with the four titles (fields 2, 6, 10 and 14).
inline std::string header(const std::string& d, const std::string& f = "", const std::string& gb = "",
                          const std::string& nl = "") {
  std::string r = record({});
  r.replace(1 * FieldWidth, FieldWidth, field(d));
  r.replace(5 * FieldWidth, FieldWidth, field(f));
  r.replace(9 * FieldWidth, FieldWidth, field(gb));
  r.replace(13 * FieldWidth, FieldWidth, field(nl));
  return r;
}

// An entry whose every field names the entry and the field: "w3.7" is field 7 of entry 3.
inline std::string entry(int n) {
  std::string r;
  for (int f = 1; f <= lessons::LessonEntry::FieldCount; ++f) r += field("w" + std::to_string(n) + "." + std::to_string(f));
  return r;
}

// A lesson of a header titled after the stem and `entries` full entries.
inline std::string lesson(const std::string& stem, int entries) {
  std::string bytes = header("Lektion " + stem, "Le\xE7on " + stem, "Lesson " + stem, "Les " + stem);
  for (int n = 1; n <= entries; ++n) bytes += entry(n);
  return bytes;
}

// The texts of one dictionary entry: the indexed fields and the remarks. The literal
// translations get a filler that must never show up in an index or a result field.
struct Words {
  std::string thai{}, dPh{}, d{}, fPh{}, f{}, gbPh{}, gb{}, nlPh{}, nl{};
  std::string dRemark{}, fRemark{}, gbRemark{}, nlRemark{};
};

inline std::string entryRecord(const Words& w) {
  const std::string literal = field("!literal!");
  return field(w.thai) + field(w.dPh) + field(w.d) + literal + field(w.dRemark) + field(w.fPh) + field(w.f) + literal +
         field(w.fRemark) + field(w.gbPh) + field(w.gb) + literal + field(w.gbRemark) + field(w.nlPh) + field(w.nl) +
         literal + field(w.nlRemark);
}

inline std::string lessonBytes(const std::string& germanTitle, const std::vector<Words>& entries) {
  std::string bytes = header(germanTitle);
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

// A lesson's sound index and archive holding the given clips, clip k on index line k:
// STEM.INX and STEM.SND.
inline void writeClipArchive(const std::string& stem, const std::vector<std::string>& clips) {
  std::string index, archive;
  for (const std::string& clip : clips) {
    index += std::to_string(clip.size()) + "\r\n";
    archive += clip;
  }
  writeFile(stem + ".INX", index);
  writeFile(stem + ".SND", archive);
}

// A German title that marks a word lesson for the dictionary.
inline const std::string WordTitle = "W\xF6rter und S\xE4tze";

}  // namespace fixture
