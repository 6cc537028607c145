// One record of a lesson file as the program holds it, and the language groups of its fields.
// The program state keeps a table of them, so this header includes nothing of ours.
#pragma once

#include <array>
#include <string>

namespace lessons {

// The interface language groups of a lesson record, in field order.
enum Language { German = 0, French = 1, English = 2, Dutch = 3 };

// The language group of an interface language code ("D", "F", "GB", "NL"), or -1 when it
// is none of the four.
inline int languageGroup(const std::string& uiLanguage) {
  if (uiLanguage == "D") return German;
  if (uiLanguage == "F") return French;
  if (uiLanguage == "GB") return English;
  if (uiLanguage == "NL") return Dutch;
  return -1;
}

// One lesson record: field 1 the Thai script, then per language group the phonetic
// transcription, the word, the literal translation and the remark.
struct LessonEntry {
  static constexpr int FieldCount = 17;
  std::array<std::string, FieldCount> field;  // field[0] is field 1

  // Where each text of a language group stands in a record (from 0). In the title record the
  // titles stand where the entries have their transcriptions.
  static constexpr int phoneticField(int group) { return 1 + 4 * group; }
  static constexpr int nativeWordField(int group) { return 2 + 4 * group; }
  static constexpr int literalField(int group) { return 3 + 4 * group; }
  static constexpr int remarkField(int group) { return 4 + 4 * group; }
  static constexpr int titleField(int group) { return phoneticField(group); }

  const std::string& thaiScript() const { return field[0]; }
  const std::string& phonetic(int group) const { return field[phoneticField(group)]; }
  const std::string& nativeWord(int group) const { return field[nativeWordField(group)]; }
  const std::string& literal(int group) const { return field[literalField(group)]; }
  const std::string& remark(int group) const { return field[remarkField(group)]; }
};

}  // namespace lessons
