#include "lesson_source.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "core/codepage.h"
#include "core/files.h"
#include "core/text.h"
#include "lessonfile/lesson_records.h"
#include "wave.h"

namespace lessontool {

const std::array<std::string_view, FieldCount> ColumnNames = {
    "thai",       "de_phonetic", "de_word",    "de_literal", "de_remark",   "fr_phonetic",
    "fr_word",    "fr_literal",  "fr_remark",  "gb_phonetic", "gb_word",    "gb_literal",
    "gb_remark",  "nl_phonetic", "nl_word",    "nl_literal", "nl_remark"};

namespace {

constexpr int GermanWordField = lessons::LessonEntry::nativeWordField(lessons::German);
constexpr std::string_view SoundColumn = "sound";
// Columns of notes for whoever edits the table (the phonemes of a synthetic clip, say).
constexpr std::string_view NoteColumnPrefix = "x_";

core::CodePage codePageOf(int f) { return f == 0 ? core::CodePage::Thai : core::CodePage::Western; }
const char* codePageName(int f) { return f == 0 ? "the Thai code page (TIS-620)" : "Windows-1252"; }

std::vector<std::string> splitTabs(std::string_view line) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    cells.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return cells;
    start = tab + 1;
  }
}

std::string hexByte(unsigned char b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

std::string codePointName(char32_t cp) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
  return text;
}

// Length of the UTF-8 sequence at text[i] and its code point; 0 when malformed.
std::size_t utf8Sequence(std::string_view text, std::size_t i, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || i + length > text.size()) return 0;
  cp = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto cont = static_cast<unsigned char>(text[i + k]);
    if ((cont & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cont & 0x3F);
  }
  // A longer form than the character needs, a UTF-16 surrogate, or beyond Unicode is no
  // UTF-8 either, whatever the code page would make of it.
  constexpr char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < shortest[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
  return length;
}

// The bytes of one cell in the code page of field f; false with a problem when a character
// has no place there.
bool encodeCell(std::string_view utf8, int f, std::string& bytes, std::string& problem) {
  // The whole cell at once; only a cell that cannot be held is gone through character by
  // character, to name what is wrong.
  bool lossless = false;
  bytes = core::fromUtf8(utf8, codePageOf(f), &lossless);
  const bool control = std::any_of(utf8.begin(), utf8.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
  });
  if (lossless && !control && bytes.size() <= static_cast<std::size_t>(lessons::FieldWidth)) return true;
  bytes.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    const std::size_t length = utf8Sequence(utf8, i, cp);
    if (length == 0) {
      problem = "malformed UTF-8 at byte " + std::to_string(i + 1) + " of the cell";
      return false;
    }
    const std::string_view character = utf8.substr(i, length);
    if (cp < 0x20 || cp == 0x7F) {
      problem = "control character " + codePointName(cp) + " at character position " + std::to_string(i + 1);
      return false;
    }
    bool lossless = false;
    const std::string b = core::fromUtf8(character, codePageOf(f), &lossless);
    if (!lossless) {
      problem = "character \"" + std::string(character) + "\" (" + codePointName(cp) + ") is not in " + codePageName(f);
      return false;
    }
    bytes += b;
    i += length;
  }
  if (bytes.size() > static_cast<std::size_t>(lessons::FieldWidth)) {
    problem = std::to_string(bytes.size()) + " bytes, a field holds " + std::to_string(lessons::FieldWidth);
    return false;
  }
  return true;
}

std::string padded(const std::string& bytes) {
  return bytes + std::string(lessons::FieldWidth - bytes.size(), ' ');
}

std::string where(const std::string& name, int line) { return name + ": line " + std::to_string(line); }

}  // namespace

int fieldOfColumn(std::string_view name) {
  for (int f = 0; f < FieldCount; ++f)
    if (ColumnNames[f] == name) return f;
  return -1;
}

std::string titleKey(int f) {
  if (f > 0 && (f - 1) % 4 == 0) return "title_" + std::string(ColumnNames[f].substr(0, 2));
  return "record0_" + std::string(ColumnNames[f]);
}

std::string cellProblem(std::string_view utf8, int f) {
  std::string bytes, problem;
  encodeCell(utf8, f, bytes, problem);
  return problem;
}

std::string fieldBytesProblem(std::string_view bytes, int f) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return "control byte " + hexByte(b);
    if (core::codePoint(b, codePageOf(f)) == 0xFFFD) return "byte " + hexByte(b) + " is not a character of " + codePageName(f);
  }
  return "";
}

bool parseSource(std::string_view text, const std::string& name, LessonSource& source, Problems& problems) {
  const std::size_t before = problems.size();
  source = LessonSource{};
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

  std::map<std::string, int> titleFields;
  for (int f = 0; f < FieldCount; ++f) titleFields[titleKey(f)] = f;
  std::array<int, FieldCount> titleLine{};

  // Field of each table column; -1 for the sound column, -2 for a note column.
  std::vector<int> columns;
  bool headerSeen = false;
  int lineNumber = 0;
  for (const std::string_view line : core::textLines(text)) {
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string> cells = splitTabs(line);

    if (!headerSeen && (cells[0].starts_with("title_") || cells[0].starts_with("record0_"))) {
      if (cells.size() > 2) {
        problems.push_back(where(name, lineNumber) + ": a title line holds a key and one text, found " +
                           std::to_string(cells.size()) + " cells");
        continue;
      }
      const std::string value = cells.size() == 2 ? cells[1] : "";
      if (cells[0] == "title_sound") {
        if (source.hasTitleSound) problems.push_back(where(name, lineNumber) + ": title_sound given twice");
        source.hasTitleSound = true;
        source.titleSoundLine = lineNumber;
        source.titleSound = value;
        continue;
      }
      const auto found = titleFields.find(cells[0]);
      if (found == titleFields.end()) {
        problems.push_back(where(name, lineNumber) + ": unknown title key \"" + cells[0] + "\"");
        continue;
      }
      const int f = found->second;
      if (titleLine[f] != 0) {
        problems.push_back(where(name, lineNumber) + ": " + cells[0] + " given twice");
        continue;
      }
      titleLine[f] = lineNumber;
      std::string bytes, problem;
      if (!encodeCell(value, f, bytes, problem)) problems.push_back(where(name, lineNumber) + ", " + cells[0] + ": " + problem);
      source.titleRecord[f] = value;
      continue;
    }

    if (!headerSeen) {
      headerSeen = true;
      std::array<bool, FieldCount + 1> seen{};
      for (const std::string& cell : cells) {
        int column = fieldOfColumn(cell);
        if (cell == SoundColumn) column = FieldCount;
        if (cell.starts_with(NoteColumnPrefix)) {
          columns.push_back(-2);
          continue;
        }
        if (column < 0) {
          problems.push_back(where(name, lineNumber) + ": unknown column \"" + cell + "\"");
          columns.push_back(-2);
          continue;
        }
        if (seen[column]) problems.push_back(where(name, lineNumber) + ": column \"" + cell + "\" given twice");
        seen[column] = true;
        columns.push_back(column == FieldCount ? -1 : column);
      }
      if (!seen[GermanWordField])
        problems.push_back(where(name, lineNumber) + ": no de_word column; every entry needs its German word");
      continue;
    }

    SourceEntry entry;
    entry.line = lineNumber;
    const int entryNumber = static_cast<int>(source.entries.size()) + 1;
    const std::string at = where(name, lineNumber) + " (entry " + std::to_string(entryNumber) + ")";
    if (cells.size() > columns.size()) {
      problems.push_back(at + ": " + std::to_string(cells.size()) + " cells, the header names " +
                         std::to_string(columns.size()) + " columns");
    }
    for (std::size_t c = 0; c < cells.size() && c < columns.size(); ++c) {
      if (columns[c] == -1) entry.sound = cells[c];
      if (columns[c] < 0) continue;
      const int f = columns[c];
      std::string bytes, problem;
      if (!encodeCell(cells[c], f, bytes, problem)) problems.push_back(at + ", column " + std::string(ColumnNames[f]) + ": " + problem);
      entry.cells[f] = cells[c];
    }
    if (core::trim(entry.cells[GermanWordField]).empty())
      problems.push_back(at + ", column de_word: empty German word; Vocarro would end the lesson here");
    source.entries.push_back(std::move(entry));
  }

  for (const char* key : {"title_de", "title_fr", "title_gb", "title_nl"})
    if (titleLine[titleFields[key]] == 0) problems.push_back(name + ": no " + key + " line before the header row");
  if (!headerSeen) problems.push_back(name + ": no header row naming the columns");
  if (source.entries.size() > static_cast<std::size_t>(MaxReferencedEntries))
    problems.push_back(where(name, source.entries[MaxReferencedEntries].line) + " (entry " + std::to_string(MaxReferencedEntries + 1) +
                       "): more than " + std::to_string(MaxReferencedEntries) + " entries");
  return problems.size() == before;
}

std::string soundIndexText(const std::vector<std::string>& clips) {
  std::string text;
  for (const std::string& clip : clips) text += std::to_string(clip.size()) + "\r\n";
  return text;
}

namespace {

std::string encodeRecord(const std::array<std::string, FieldCount>& cells) {
  std::string record;
  for (int f = 0; f < FieldCount; ++f) {
    std::string bytes, problem;
    encodeCell(cells[f], f, bytes, problem);  // checked by parseSource
    record += padded(bytes);
  }
  return record;
}

// The bytes of one clip file, or a problem.
bool readClip(const std::string& path, const std::string& baseDir, std::string& bytes, std::string& problem) {
  bytes.clear();
  if (path.empty()) return true;
  const std::filesystem::path full = std::filesystem::path(baseDir) / path;
  // Bounded and regular files only: a pipe or a device named as a clip is refused, not read.
  const auto read = core::readRegularFile(full.string(), MaxClipBytes);
  if (!read && errno == EFBIG) {
    const auto size = core::fileSize(full.string());
    problem = "\"" + path + "\" has " + std::to_string(size.value_or(0)) + " bytes, a clip holds " + std::to_string(MaxClipBytes);
    return false;
  }
  if (!read && (errno == EINVAL || errno == EISDIR)) {
    problem = "\"" + full.string() + "\" is not a regular file";
    return false;
  }
  if (!read) {
    problem = "cannot read \"" + full.string() + "\": " + std::strerror(errno);
    return false;
  }
  if (const std::string bad = waveProblem(*read); !bad.empty()) {
    problem = "\"" + path + "\" is not a wave file: " + bad;
    return false;
  }
  bytes = *read;
  return true;
}

}  // namespace

bool encodeLesson(const LessonSource& source, const std::string& name, const std::string& baseDir, bool withSound,
                  LessonFiles& files, Problems& problems) {
  const std::size_t before = problems.size();
  files = LessonFiles{};
  files.dat = encodeRecord(source.titleRecord);
  for (const SourceEntry& entry : source.entries) files.dat += encodeRecord(entry.cells);
  if (!withSound) return true;

  std::vector<std::string> clips;
  std::string clip, problem;
  if (!source.hasTitleSound) {
    clips.push_back(silentWave());
  } else if (readClip(source.titleSound, baseDir, clip, problem)) {
    clips.push_back(clip);
  } else {
    problems.push_back(where(name, source.titleSoundLine) + ", title_sound: " + problem);
  }
  for (std::size_t i = 0; i < source.entries.size(); ++i) {
    const SourceEntry& entry = source.entries[i];
    if (!entry.clip.empty())
      clips.push_back(entry.clip);
    else if (readClip(entry.sound, baseDir, clip, problem))
      clips.push_back(clip);
    else
      problems.push_back(where(name, entry.line) + " (entry " + std::to_string(i + 1) + "), column sound: " + problem);
  }
  if (problems.size() != before) return false;
  files.inx = soundIndexText(clips);
  for (const std::string& c : clips) files.snd += c;
  return true;
}

}  // namespace lessontool
