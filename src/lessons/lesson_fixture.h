// Lesson files for tests, built from a few fields: each field is padded with blanks to 64
// bytes, missing fields are blank.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/test_support.h"
#include "core/text.h"
#include "lessons/lesson_file.h"
#include "ui/headless/headless_services.h"

namespace lessons::testing {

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
inline std::string header(const std::string& d, const std::string& f, const std::string& gb, const std::string& nl) {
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

// A program on the headless backend. Its start panel is an empty window 1, which is all the
// lesson windows need to see of it.
struct TestProgram {
  explicit TestProgram(int w = 640, int h = 480) : services(w, h), p(services, sound, 7) {
    p.W = static_cast<std::int16_t>(w);
    p.H = static_cast<std::int16_t>(h);
    p.open.startPanel = [](program::Program& q) {
      q.ui.createWindow(1, "start", {0, 0, 10, 10});
      q.ui.showWindow(1);
    };
  }
  ui::HeadlessServices services;
  sound::SilentSound sound;
  program::Program p;
};

}  // namespace lessons::testing
