#include "lesson_import.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "core/codepage.h"
#include "core/files.h"
#include "core/text.h"
#include "lesson_tool.h"
#include "wave.h"

namespace fs = std::filesystem;

namespace lessontool {

namespace {

constexpr int GermanWordField = 2;
constexpr std::array<const char*, 4> Languages = {"de", "fr", "gb", "nl"};
// What sox makes of a sound file: the form of the bundled clips, the longest a clip can hold.
constexpr int ClipRate = 11025;
constexpr int WaveHeaderBytes = 44;
constexpr int LongestConversion = 60;  // seconds

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

bool sameName(std::string_view a, std::string_view b) { return lowerAscii(a) == lowerAscii(b); }

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// "--map NAME=COLUMN" as one types it into a shell.
std::string mapHint(const std::string& name, const std::string& target) {
  const bool plain = !name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./-") ==
                                          std::string::npos;
  return "--map " + (plain ? name + "=" + target : "\"" + name + "=" + target + "\"");
}

std::string where(const std::string& name, int line) { return name + ": line " + std::to_string(line); }

std::string_view withoutByteOrderMark(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

// A target name of --map: a table column or "sound"; -1 when it is neither.
int targetOfName(std::string_view name) {
  const std::string lower = lowerAscii(core::trim(name));
  if (lower == "sound") return SoundTarget;
  return fieldOfColumn(lower);
}

std::string targetName(int target) { return target == SoundTarget ? "sound" : std::string(ColumnNames[target]); }

// Where a column named like one of the table's goes without --map.
std::vector<int> targetsOfColumnName(std::string_view name) {
  const int target = targetOfName(name);
  if (target < 0) return {};
  return {target};
}

bool parseTargets(std::string_view text, std::vector<int>& targets, std::string& why) {
  targets.clear();
  if (core::trim(text) == "-") return true;
  std::size_t start = 0;
  for (;;) {
    const std::size_t plus = text.find('+', start);
    const std::string_view name = text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
    const int target = targetOfName(name);
    if (target < 0) {
      why = "--map: " + inQuotes(name) + " is no column of a lesson (thai, de_phonetic, de_word, ..., nl_remark, sound) nor -";
      return false;
    }
    targets.push_back(target);
    if (plus == std::string_view::npos) return true;
    start = plus + 1;
  }
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The text of an HTML entity name (without & and ;), false when it is none we know.
bool decodeEntity(std::string_view entity, std::string& text) {
  static const std::map<std::string_view, std::string_view> named = {
      {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
  if (const auto found = named.find(entity); found != named.end()) {
    text = found->second;
    return true;
  }
  if (entity.size() < 2 || entity[0] != '#') return false;
  const bool hex = entity[1] == 'x' || entity[1] == 'X';
  const std::string_view digits = entity.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > 7) return false;
  char32_t cp = 0;
  for (const char c : digits) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return false;
    cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(digit);
  }
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  text.clear();
  // A no-break space has no place in the Thai code page; a blank does the same in a field.
  appendUtf8(text, cp == 0xA0 ? U' ' : cp);
  return true;
}

// The text of an HTML field: tags go (those that break a line leave a blank), entities become
// their characters.
std::string textOfHtml(std::string_view html) {
  static const std::set<std::string> breaking = {"br", "div", "p", "li", "tr", "td", "th", "hr"};
  std::string text;
  for (std::size_t i = 0; i < html.size();) {
    if (html[i] == '<' && i + 1 < html.size()) {
      const char next = html[i + 1];
      const std::size_t close = html.find('>', i);
      if (close != std::string_view::npos && (std::isalpha(static_cast<unsigned char>(next)) || next == '/' || next == '!')) {
        std::size_t n = i + 1 + (next == '/' ? 1 : 0);
        std::string tag;
        while (n < close && std::isalnum(static_cast<unsigned char>(html[n]))) tag += html[n++];
        if (breaking.count(lowerAscii(tag))) text += ' ';
        i = close + 1;
        continue;
      }
    }
    if (html[i] == '&') {
      const std::size_t semicolon = html.find(';', i);
      std::string decoded;
      if (semicolon != std::string_view::npos && semicolon - i <= 10 &&
          decodeEntity(html.substr(i + 1, semicolon - i - 1), decoded)) {
        text += decoded;
        i = semicolon + 1;
        continue;
      }
    }
    text += html[i++];
  }
  return text;
}

// A cell as a lesson can hold it: line breaks and tabs become blanks (a field has no room for
// them), [sound:FILE] references are taken out, and with html the markup goes and runs of
// white space count as one blank, as a browser shows them.
ListCell cellOf(std::string_view raw, int line, bool html) {
  ListCell cell;
  cell.line = line;
  const std::string text = html ? textOfHtml(raw) : std::string(raw);
  std::string rest;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t open = text.find("[sound:", pos);
    const std::size_t close = open == std::string::npos ? open : text.find(']', open);
    if (close == std::string::npos) {
      rest += text.substr(pos);
      break;
    }
    rest += text.substr(pos, open - pos);
    const std::string file = core::trim(text.substr(open + 7, close - open - 7));
    if (!file.empty()) cell.sounds.push_back(file);
    pos = close + 1;
  }
  std::string cleaned;
  for (char c : rest) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    if (html && c == ' ' && !cleaned.empty() && cleaned.back() == ' ') continue;
    cleaned += c;
  }
  cell.text = core::trim(cleaned);
  return cell;
}

struct TextRecord {
  int line = 0;
  std::vector<std::string> fields;
};

bool isLineEnd(std::string_view text, std::size_t i) {
  return text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
}

// Splits text into records of fields. A field that begins with a double quote runs to the
// closing one ("" inside stands for one quote) and may hold separators and line breaks, as
// spreadsheets and Anki write them. Empty lines are skipped, and with comments so are lines
// beginning with #.
bool splitRecords(std::string_view text, char separator, int firstLine, bool comments, const std::string& name,
                  std::vector<TextRecord>& records, Problems& problems) {
  int line = firstLine;
  std::size_t i = 0;
  while (i < text.size()) {
    if (isLineEnd(text, i) || (comments && text[i] == '#')) {
      while (i < text.size() && text[i] != '\n') ++i;
      ++i;
      ++line;
      continue;
    }
    TextRecord record;
    record.line = line;
    for (;;) {
      std::string field;
      if (i < text.size() && text[i] == '"') {
        const int opened = line;
        bool closed = false;
        for (++i; i < text.size(); ++i) {
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              ++i;
              continue;
            }
            closed = true;
            ++i;
            break;
          }
          if (text[i] == '\n') ++line;
          field += text[i];
        }
        if (!closed) {
          problems.push_back(where(name, opened) + ": the quoted field that begins here is never closed");
          return false;
        }
      }
      while (i < text.size() && text[i] != separator && !isLineEnd(text, i)) field += text[i++];
      record.fields.push_back(std::move(field));
      if (i < text.size() && text[i] == separator) {
        ++i;
        continue;
      }
      if (i < text.size()) {
        i += text[i] == '\r' ? 2 : 1;
        ++line;
      }
      break;
    }
    records.push_back(std::move(record));
  }
  return true;
}

// The separator of a table: whichever of tab, comma and semicolon its first row holds most
// often outside quotes.
char guessSeparator(std::string_view text) {
  std::map<char, int> counts;
  bool quoting = false;
  for (std::size_t i = 0; i < text.size() && (quoting || !isLineEnd(text, i)); ++i) {
    if (text[i] == '"') quoting = !quoting;
    if (!quoting) ++counts[text[i]];
  }
  char best = ',';
  for (const char c : {'\t', ',', ';'})
    if (counts[c] > counts[best] || (counts[c] == counts[best] && c == '\t' && counts[c] > 0)) best = c;
  return best;
}

ListColumn namedColumn(std::size_t index, const std::string& title) {
  ListColumn column;
  const std::string number = std::to_string(index + 1);
  if (!title.empty()) column.names.push_back(title);
  column.names.push_back(number);
  column.label = "column " + number + (title.empty() ? "" : " " + inQuotes(title));
  if (lowerAscii(title).starts_with("x_"))
    column.quiet = true;  // the build table's note columns
  else
    column.targets = targetsOfColumnName(title);
  return column;
}

ListRow rowOf(const TextRecord& record, std::size_t columns, bool html) {
  ListRow row;
  row.line = record.line;
  for (std::size_t c = 0; c < columns; ++c)
    row.cells.push_back(cellOf(c < record.fields.size() ? std::string_view(record.fields[c]) : std::string_view(), record.line, html));
  return row;
}

// The name a deck is shown by: the last part of "Thai::Animals".
std::string deckTitle(std::string_view deck) {
  const std::size_t last = deck.rfind("::");
  return core::trim(last == std::string_view::npos ? deck : deck.substr(last + 2));
}

// Text lists are UTF-8, as Anki and spreadsheets write them when asked; a spreadsheet's
// "Unicode text" is UTF-16, whose zero bytes would make every cell unreadable.
bool refusedAsNotUtf8(std::string_view text, const std::string& name, Problems& problems) {
  if (!text.starts_with("\xFF\xFE") && !text.starts_with("\xFE\xFF") && text.find('\0') == std::string_view::npos) return false;
  problems.push_back(name + ": UTF-16 or binary, not UTF-8 text; save the list as UTF-8 (CSV, or Anki's plain text)");
  return true;
}

bool anyText(const std::vector<std::string>& fields, std::size_t from) {
  for (std::size_t c = from; c < fields.size(); ++c)
    if (!core::trim(fields[c]).empty()) return true;
  return false;
}

}  // namespace

bool readCsv(std::string_view text, const std::string& name, WordList& list, Problems& problems) {
  const std::size_t before = problems.size();
  list = WordList{};
  if (refusedAsNotUtf8(text, name, problems)) return false;
  text = withoutByteOrderMark(text);
  std::size_t first = 0;
  while (first < text.size() && (text[first] == '\n' || text[first] == '\r')) ++first;
  std::vector<TextRecord> records;
  if (!splitRecords(text, guessSeparator(text.substr(first)), 1, false, name, records, problems)) return false;
  if (records.empty()) {
    problems.push_back(name + ": no header row naming the columns");
    return false;
  }
  const TextRecord& header = records[0];
  for (std::size_t c = 0; c < header.fields.size(); ++c)
    list.columns.push_back(namedColumn(c, cellOf(header.fields[c], header.line, false).text));
  for (std::size_t r = 1; r < records.size(); ++r) {
    if (anyText(records[r].fields, list.columns.size()))
      problems.push_back(where(name, records[r].line) + ": " + std::to_string(records[r].fields.size()) +
                         " cells, the header row names " + std::to_string(list.columns.size()) + " columns");
    list.rows.push_back(rowOf(records[r], list.columns.size(), false));
  }
  return problems.size() == before;
}

bool readAnkiNotes(std::string_view text, const std::string& name, WordList& list, Problems& problems) {
  const std::size_t before = problems.size();
  list = WordList{};
  if (refusedAsNotUtf8(text, name, problems)) return false;
  text = withoutByteOrderMark(text);

  // The file headers, #key:value lines at the top. Keys Vocarro has no use for (the note type,
  // the tags for every note, what to do with duplicates) say how Anki files the notes.
  char separator = 0;
  bool html = false;
  std::string columnsLine;
  std::map<std::size_t, std::string> bookkeeping;  // column -> what Anki keeps there
  int line = 1;
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == '#') {
    const std::size_t end = text.find('\n', pos);
    std::string_view header = text.substr(pos + 1, end == std::string_view::npos ? std::string_view::npos : end - pos - 1);
    if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
    if (const std::size_t colon = header.find(':'); colon != std::string_view::npos) {
      const std::string key = lowerAscii(core::trim(header.substr(0, colon)));
      const std::string_view value = header.substr(colon + 1);
      const std::string word = lowerAscii(core::trim(value));
      if (key == "separator") {
        static const std::map<std::string, char> named = {{"comma", ','}, {"semicolon", ';'}, {"tab", '\t'},
                                                          {"space", ' '}, {"pipe", '|'},      {"colon", ':'}};
        if (const auto found = named.find(word); found != named.end())
          separator = found->second;
        else if (value.size() == 1 && value[0] != '"' && value[0] != '\r')
          separator = value[0];
        else
          problems.push_back(where(name, line) + ": unknown separator " + inQuotes(value));
      } else if (key == "html") {
        html = word == "true";
      } else if (key == "columns") {
        columnsLine = value;
      } else if (key == "deck") {
        list.title = deckTitle(value);
      } else if (key == "tags column" || key == "guid column" || key == "notetype column" || key == "deck column") {
        const int column = core::toNumber(value);
        if (column < 1)
          problems.push_back(where(name, line) + ": " + key + " " + inQuotes(value) + " is no column number");
        else
          bookkeeping[static_cast<std::size_t>(column - 1)] = key.substr(0, key.size() - 7);
      }
    }
    pos = end == std::string_view::npos ? text.size() : end + 1;
    ++line;
  }
  const std::string_view data = text.substr(pos);
  if (separator == 0) {
    // Anki's own guess when the headers do not say: what the first note line holds.
    const std::string_view firstLine = data.substr(0, data.find('\n'));
    separator = firstLine.find('\t') != std::string_view::npos ? '\t'
                : firstLine.find(';') != std::string_view::npos ? ';'
                : firstLine.find(',') != std::string_view::npos ? ','
                                                                 : '\t';
  }
  std::vector<TextRecord> records;
  if (!splitRecords(data, separator, line, true, name, records, problems)) return false;
  std::vector<std::string> titles;
  if (!columnsLine.empty()) {
    std::vector<TextRecord> header;
    splitRecords(columnsLine, separator, 1, false, name, header, problems);
    if (!header.empty())
      for (const std::string& title : header[0].fields) titles.push_back(core::trim(title));
  }
  if (records.empty()) {
    problems.push_back(name + ": no notes after the file headers");
    return false;
  }
  // As Anki does: the header or else the first note says how many fields a note has.
  const std::size_t columns = titles.empty() ? records[0].fields.size() : titles.size();
  for (std::size_t c = 0; c < columns; ++c) {
    ListColumn column = namedColumn(c, c < titles.size() ? titles[c] : "");
    if (const auto found = bookkeeping.find(c); found != bookkeeping.end()) {
      column.label += " (Anki's " + found->second + ")";
      column.targets.clear();
      column.quiet = true;
    }
    list.columns.push_back(std::move(column));
  }
  // Notes exported from one deck make a lesson of that name.
  if (const auto deck = std::find_if(bookkeeping.begin(), bookkeeping.end(), [](const auto& b) { return b.second == "deck"; });
      deck != bookkeeping.end() && list.title.empty()) {
    std::set<std::string> decks;
    for (const TextRecord& record : records) decks.insert(deck->first < record.fields.size() ? record.fields[deck->first] : "");
    if (decks.size() == 1) list.title = deckTitle(*decks.begin());
  }
  int longer = 0, firstLonger = 0;
  for (const TextRecord& record : records) {
    if (anyText(record.fields, columns) && longer++ == 0) firstLonger = record.line;
    list.rows.push_back(rowOf(record, columns, html));
  }
  if (longer > 0)
    list.notes.push_back(where(name, firstLonger) + ": " + std::to_string(longer) + (longer == 1 ? " note has" : " notes have") +
                         " more than " + std::to_string(columns) + " fields; as in Anki, the rest is not imported");
  return problems.size() == before;
}

namespace {

// The elements of a KVTML translation that hold one text (the DTD's #PCDATA children that
// belong to a word); grades, conjugations, images and the like have no place in a lesson.
const std::set<std::string> TranslationTexts = {"text", "pronunciation", "comment", "example",
                                                "paraphrase", "synonym", "antonym", "sound"};

std::string textOf(QXmlStreamReader& xml) {
  return xml.readElementText(QXmlStreamReader::IncludeChildElements).toStdString();
}

// Where a language's elements go without --map, by the identifier's locale ("en_GB" is en).
std::vector<int> kvtmlTargets(const std::string& locale, const std::string& element) {
  std::string language = lowerAscii(locale);
  language = language.substr(0, language.find_first_of("_-.@"));
  if (language == "th") {
    if (element == "text") return {fieldOfColumn("thai")};
    if (element == "sound") return {SoundTarget};
    return {};
  }
  if (language == "en") language = "gb";
  for (const char* lang : Languages) {
    if (language != lang) continue;
    if (element == "text") return {fieldOfColumn(language + "_word")};
    if (element == "comment") return {fieldOfColumn(language + "_remark")};
  }
  return {};
}

}  // namespace

bool readKvtml(std::string_view bytes, const std::string& name, WordList& list, Problems& problems) {
  list = WordList{};
  QXmlStreamReader xml(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  const auto line = [&xml] { return static_cast<int>(xml.lineNumber()); };
  const auto is = [&xml](const char* element) { return xml.name() == QLatin1String(element); };

  struct Identifier {
    std::string name, locale;
  };
  std::map<std::string, Identifier> identifiers;
  // Columns by translation id and element, in the order they first appear.
  std::map<std::pair<std::string, std::string>, std::size_t> columnOf;
  std::vector<std::pair<std::string, std::string>> keys;
  std::vector<std::pair<ListRow, std::map<std::size_t, ListCell>>> entries;
  const auto take = [&](const std::string& translation, const std::string& element, std::map<std::size_t, ListCell>& cells) {
    const auto key = std::make_pair(translation, element);
    if (!columnOf.count(key)) {
      columnOf[key] = keys.size();
      keys.push_back(key);
    }
    const int at = line();
    cells[columnOf[key]] = cellOf(textOf(xml), at, false);
  };

  if (xml.readNextStartElement()) {
    if (!is("kvtml")) {
      problems.push_back(where(name, line()) + ": <" + xml.name().toString().toStdString() +
                         "> is not KVTML, which begins with <kvtml>");
      return false;
    }
    const std::string version = xml.attributes().value(QLatin1String("version")).toString().toStdString();
    if (!version.starts_with("2")) {
      problems.push_back(where(name, line()) + ": KVTML version " + inQuotes(version) +
                         "; import reads version 2, which Parley and KWordQuiz write");
      return false;
    }
    while (xml.readNextStartElement()) {
      if (is("information")) {
        while (xml.readNextStartElement()) {
          if (is("title"))
            list.title = cellOf(textOf(xml), line(), false).text;
          else
            xml.skipCurrentElement();
        }
      } else if (is("identifiers")) {
        while (xml.readNextStartElement()) {
          if (!is("identifier")) {
            xml.skipCurrentElement();
            continue;
          }
          const std::string id = xml.attributes().value(QLatin1String("id")).toString().toStdString();
          Identifier identifier;
          while (xml.readNextStartElement()) {
            if (is("name"))
              identifier.name = cellOf(textOf(xml), line(), false).text;
            else if (is("locale"))
              identifier.locale = cellOf(textOf(xml), line(), false).text;
            else
              xml.skipCurrentElement();
          }
          identifiers[id] = identifier;
        }
      } else if (is("entries")) {
        while (xml.readNextStartElement()) {
          if (!is("entry")) {
            xml.skipCurrentElement();
            continue;
          }
          ListRow row;
          row.line = line();
          std::map<std::size_t, ListCell> cells;
          while (xml.readNextStartElement()) {
            if (!is("translation")) {
              xml.skipCurrentElement();
              continue;
            }
            const std::string id = xml.attributes().value(QLatin1String("id")).toString().toStdString();
            while (xml.readNextStartElement()) {
              const std::string element = xml.name().toString().toStdString();
              if (element == "multimedia") {
                while (xml.readNextStartElement()) {
                  if (is("sound"))
                    take(id, "sound", cells);
                  else
                    xml.skipCurrentElement();
                }
              } else if (TranslationTexts.count(element)) {
                take(id, element, cells);
              } else {
                xml.skipCurrentElement();
              }
            }
          }
          entries.emplace_back(std::move(row), std::move(cells));
        }
      } else {
        xml.skipCurrentElement();
      }
    }
  }
  if (xml.hasError()) {
    problems.push_back(where(name, line()) + ", column " + std::to_string(xml.columnNumber()) +
                       ": not well-formed XML: " + xml.errorString().toStdString());
    return false;
  }

  for (const auto& [translation, element] : keys) {
    const auto found = identifiers.find(translation);
    const Identifier identifier = found == identifiers.end() ? Identifier{} : found->second;
    std::vector<std::string> bases;
    for (const std::string& base : {identifier.locale, identifier.name, translation})
      if (!base.empty()) bases.push_back(base);
    ListColumn column;
    for (const std::string& base : bases) {
      if (element == "text") column.names.push_back(base);
      column.names.push_back(base + "/" + element);
    }
    column.label = "<translation id=" + inQuotes(translation) + ">";
    if (!bases.empty() && bases[0] != translation) column.label += " (" + bases[0] + ")";
    column.label += " <" + element + ">";
    column.targets = kvtmlTargets(identifier.locale, element);
    list.columns.push_back(std::move(column));
  }
  for (auto& [row, cells] : entries) {
    for (std::size_t c = 0; c < keys.size(); ++c) {
      const auto found = cells.find(c);
      ListCell cell;
      cell.line = row.line;
      row.cells.push_back(found == cells.end() ? cell : found->second);
    }
    list.rows.push_back(std::move(row));
  }
  if (list.rows.empty()) {
    problems.push_back(name + ": no <entry> in <entries>");
    return false;
  }
  return true;
}

bool isImportOption(const std::string& option) {
  return option == "--format" || option == "--map" || option == "--title" || option == "--media";
}

bool takeImportOption(ImportOptions& options, const std::string& option, const std::string& value, std::string& why) {
  if (option == "--format") {
    const std::string format = lowerAscii(value);
    if (format == "kvtml")
      options.format = ListFormat::Kvtml;
    else if (format == "anki")
      options.format = ListFormat::Anki;
    else if (format == "csv" || format == "tsv")
      options.format = ListFormat::Csv;
    else
      why = "--format takes kvtml, anki or csv, not " + inQuotes(value);
    return why.empty();
  }
  if (option == "--map") {
    const std::size_t equals = value.rfind('=');
    std::vector<int> targets;
    if (equals == std::string::npos || equals == 0) {
      why = "--map takes SOURCE=COLUMN, SOURCE=COLUMN+COLUMN or SOURCE=-, not " + inQuotes(value);
      return false;
    }
    if (!parseTargets(std::string_view(value).substr(equals + 1), targets, why)) return false;
    options.maps.push_back(value);
    return true;
  }
  if (option == "--title") {
    for (std::size_t l = 0; l < Languages.size(); ++l) {
      if (value.starts_with(std::string(Languages[l]) + "=")) {
        options.titles[l] = value.substr(3);
        return true;
      }
    }
    for (auto& title : options.titles) title = value;
    return true;
  }
  options.mediaDir = value;  // --media
  return true;
}

namespace {

// Sound files as a lesson holds them: a wave file SDL reads and that fits a clip is taken as
// it is; anything else is converted by sox, once per file, into a folder that lives as long
// as the import.
class ClipMaker {
 public:
  ClipMaker() = default;
  ClipMaker(const ClipMaker&) = delete;
  ClipMaker& operator=(const ClipMaker&) = delete;
  ~ClipMaker() {
    if (folder_.empty()) return;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  bool clipFor(const std::string& path, std::string& clip, std::string& problem) {
    auto& made = made_[path];
    if (made.first.empty() && made.second.empty()) make(path, made.first, made.second);
    clip = made.first;
    problem = made.second;
    return problem.empty();
  }
  int converted() const { return converted_; }

 private:
  void make(const std::string& path, std::string& clip, std::string& problem) {
    const auto size = core::fileSize(path);
    if (!size) {
      problem = "cannot read " + inQuotes(path) + ": " + std::strerror(errno);
      return;
    }
    if (*size <= MaxClipBytes) {
      const auto bytes = core::readWholeFile(path);
      if (!bytes) {
        problem = "cannot read " + inQuotes(path) + ": " + std::strerror(errno);
        return;
      }
      if (waveProblem(*bytes).empty()) {
        clip = path;
        return;
      }
    }
    if (folder_.empty() && !makeFolder(problem)) return;
    const std::string target = folder_ + "/" + std::to_string(made_.size()) + ".wav";
    // An absolute name, so that sox never takes a file called "-n" or "-" for an option.
    std::error_code error;
    const std::string source = fs::absolute(path, error).string();
    // Cut at a minute: enough to say how long the sound is, without a large file for a long one.
    if (!runSox({"sox", "-V1", "-q", source, "-t", "wav", "-r", std::to_string(ClipRate), "-b", "8", "-e",
                 "unsigned-integer", "-c", "1", target, "trim", "0", std::to_string(LongestConversion)},
                problem)) {
      problem = "sox cannot convert " + inQuotes(path) + ": " + problem;
      return;
    }
    const auto wave = core::readWholeFile(target);
    if (!wave) {
      problem = "cannot read what sox made of " + inQuotes(path) + ": " + std::strerror(errno);
      return;
    }
    if (wave->size() > static_cast<std::size_t>(MaxClipBytes)) {
      const double seconds = static_cast<double>(wave->size() - WaveHeaderBytes) / ClipRate;
      char lasts[64], most[64];
      std::snprintf(lasts, sizeof lasts, seconds >= LongestConversion - 0.01 ? "%.0f s or more" : "%.2f s", seconds);
      std::snprintf(most, sizeof most, "%.2f s", static_cast<double>(MaxClipBytes - WaveHeaderBytes) / ClipRate);
      problem = inQuotes(path) + " lasts " + lasts + "; as 8-bit mono wave at " + std::to_string(ClipRate) + " Hz that is " +
                (seconds >= LongestConversion - 0.01 ? "more than " : "") + std::to_string(wave->size()) +
                " bytes, a clip holds " + std::to_string(MaxClipBytes) + " (" + most + ")";
      return;
    }
    if (const std::string bad = waveProblem(*wave); !bad.empty()) {
      problem = "sox made no wave file of " + inQuotes(path) + ": " + bad;
      return;
    }
    clip = target;
    ++converted_;
  }

  bool makeFolder(std::string& problem) {
    std::error_code error;
    fs::path temp = fs::temp_directory_path(error);
    if (error) temp = "/tmp";
    std::string pattern = (temp / "vocarro-import-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      problem = "cannot make a folder for the converted clips: " + std::string(std::strerror(errno));
      return false;
    }
    folder_ = pattern;
    return true;
  }

  // Runs sox without a shell, its error messages into a file; false with sox's first line.
  bool runSox(const std::vector<std::string>& args, std::string& why) {
    const std::string errors = folder_ + "/sox.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "sox", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      why = spawned == ENOENT ? "sox is not installed (Debian package sox; libsox-fmt-mp3 for MP3 files)"
                              : "cannot start sox: " + std::string(std::strerror(spawned));
      return false;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) {
        why = "lost sox: " + std::string(std::strerror(errno));
        return false;
      }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    const std::string message = core::readWholeFile(errors).value_or("");
    const auto lines = core::textLines(message);
    why = lines.empty() || lines[0].empty() ? "sox ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1)
                                            : std::string(lines[0]);
    return false;
  }

  std::string folder_;
  std::map<std::string, std::pair<std::string, std::string>> made_;  // file -> clip, problem
  int converted_ = 0;
};

// The file a sound reference names: a file: URL, an absolute path, or a path relative to the
// folder of the list's media.
bool soundFile(const std::string& reference, const std::string& mediaDir, std::string& path, std::string& problem) {
  std::string file = reference;
  if (lowerAscii(file).starts_with("file:")) {
    file = file.substr(5);
    if (file.starts_with("//")) {
      const std::size_t slash = file.find('/', 2);
      const std::string host = file.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
      if (!host.empty() && host != "localhost") {
        problem = inQuotes(reference) + " is on another computer";
        return false;
      }
      file = slash == std::string::npos ? "" : file.substr(slash);
    }
    std::string decoded;
    for (std::size_t i = 0; i < file.size(); ++i) {
      if (file[i] == '%' && i + 2 < file.size() && std::isxdigit(static_cast<unsigned char>(file[i + 1])) &&
          std::isxdigit(static_cast<unsigned char>(file[i + 2]))) {
        decoded += static_cast<char>(std::stoi(file.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        decoded += file[i];
      }
    }
    file = decoded;
  } else if (file.find("://") != std::string::npos) {
    problem = inQuotes(reference) + " is no local file";
    return false;
  }
  path = fs::path(file).is_absolute() ? file : (fs::path(mediaDir) / file).string();
  return true;
}

struct Clip {
  int line = 0;
  std::string label, reference;
};

// Applies --map: the columns it names go where it says, and nowhere else.
void applyMaps(WordList& list, const std::vector<std::string>& maps, Problems& problems) {
  std::vector<bool> mapped(list.columns.size());
  for (const std::string& map : maps) {
    const std::size_t equals = map.rfind('=');
    const std::string source = map.substr(0, equals);
    std::size_t column = list.columns.size();
    for (std::size_t c = 0; c < list.columns.size() && column == list.columns.size(); ++c)
      for (const std::string& name : list.columns[c].names)
        if (sameName(name, source)) column = c;
    if (column == list.columns.size()) {
      std::string names;
      for (const ListColumn& c : list.columns) names += (names.empty() ? "" : ", ") + inQuotes(c.names[0]);
      problems.push_back("--map " + map + ": the list has no column " + inQuotes(source) + "; its columns are " + names);
      continue;
    }
    if (mapped[column]) {
      problems.push_back("--map " + map + ": " + list.columns[column].label + " is mapped twice");
      continue;
    }
    mapped[column] = true;
    std::string why;
    parseTargets(std::string_view(map).substr(equals + 1), list.columns[column].targets, why);  // checked on the command line
    list.columns[column].quiet = list.columns[column].targets.empty();
  }
}

// The entries of a list as build's rows, with their clip references; every cell checked as
// build checks it.
void entriesOf(const WordList& list, const std::string& name, std::vector<SourceEntry>& entries, std::vector<Clip>& clips,
               Problems& problems, std::vector<std::string>& notes) {
  std::array<std::vector<std::size_t>, FieldCount + 1> sources;
  for (std::size_t c = 0; c < list.columns.size(); ++c)
    for (const int target : list.columns[c].targets) sources[target].push_back(c);
  for (int target = 0; target <= SoundTarget; ++target) {
    if (sources[target].size() < 2) continue;
    std::string labels;
    for (const std::size_t c : sources[target]) labels += (labels.empty() ? "" : " and ") + list.columns[c].label;
    problems.push_back(name + ": " + labels + " all go to " + targetName(target) + "; send all but one elsewhere, as with " +
                       mapHint(list.columns[sources[target][1]].names[0], "COLUMN") + ", or leave it out with =-");
  }
  if (sources[GermanWordField].empty()) {
    std::string names;
    for (const ListColumn& c : list.columns)
      if (!c.quiet) names += (names.empty() ? "" : ", ") + inQuotes(c.names[0]);
    problems.push_back(name + ": no column goes to de_word, and every entry needs its German word (Vocarro ends a lesson "
                       "at the first entry without one); send one there with --map SOURCE=de_word, SOURCE one of " + names);
  }
  for (std::size_t c = 0; c < list.columns.size(); ++c) {
    const ListColumn& column = list.columns[c];
    if (column.quiet || !column.targets.empty()) continue;
    for (const ListRow& row : list.rows) {
      if (row.cells[c].text.empty()) continue;
      notes.push_back(where(name, row.cells[c].line) + ": " + column.label + " (" + inQuotes(row.cells[c].text) +
                      ") is not imported; " + mapHint(column.names[0], "COLUMN") + " takes it in");
      break;
    }
  }
  const int thaiColumn = sources[0].empty() ? -1 : static_cast<int>(sources[0][0]);

  for (const ListRow& row : list.rows) {
    bool empty = true;
    for (const ListCell& cell : row.cells) empty = empty && cell.text.empty() && cell.sounds.empty();
    if (empty) continue;
    SourceEntry entry;
    entry.line = row.line;
    Clip clip;
    const std::string number = std::to_string(entries.size() + 1);
    const auto at = [&](std::size_t c, int target) {
      return where(name, row.cells[c].line) + " (entry " + number + "), " + list.columns[c].label + " (" + targetName(target) + ")";
    };
    for (std::size_t c = 0; c < list.columns.size(); ++c) {
      const ListCell& cell = row.cells[c];
      for (const int target : list.columns[c].targets) {
        if (target == SoundTarget) {
          const std::string reference = cell.sounds.empty() ? cell.text : cell.sounds[0];
          if (!reference.empty()) clip = {cell.line, at(c, target), reference};
          continue;
        }
        if (const std::string bad = cellProblem(cell.text, target); !bad.empty()) problems.push_back(at(c, target) + ": " + bad);
        entry.cells[target] = cell.text;
      }
    }
    if (sources[SoundTarget].empty()) {
      // No column says where the sound is: the Thai word's own, else the first of the entry.
      std::vector<std::size_t> order;
      if (thaiColumn >= 0) order.push_back(static_cast<std::size_t>(thaiColumn));
      for (std::size_t c = 0; c < row.cells.size(); ++c) order.push_back(c);
      for (const std::size_t c : order) {
        if (row.cells[c].sounds.empty()) continue;
        clip = {row.cells[c].line, where(name, row.cells[c].line) + " (entry " + number + "), " + list.columns[c].label + " (sound)",
                row.cells[c].sounds[0]};
        break;
      }
    }
    if (!sources[GermanWordField].empty() && core::trim(entry.cells[GermanWordField]).empty())
      problems.push_back(at(sources[GermanWordField][0], GermanWordField) + ": empty German word; Vocarro would end the lesson here");
    entries.push_back(std::move(entry));
    clips.push_back(std::move(clip));
  }
  if (entries.empty()) problems.push_back(name + ": no entries");
}

ListFormat guessFormat(const std::string& path, std::string_view bytes) {
  const std::string extension = lowerAscii(fs::path(path).extension().string());
  if (extension == ".kvtml") return ListFormat::Kvtml;
  if (extension == ".txt") return ListFormat::Anki;
  if (extension == ".csv" || extension == ".tsv" || extension == ".tab") return ListFormat::Csv;
  bytes = withoutByteOrderMark(bytes);
  const std::size_t first = bytes.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && bytes[first] == '<') return ListFormat::Kvtml;
  if (first != std::string_view::npos && bytes[first] == '#') return ListFormat::Anki;
  return ListFormat::Csv;
}

// The four titles: the ones given, else the list's own title or its file name; the German
// one marked as a word lesson, so the dictionary takes it in.
std::array<std::string, 4> titlesOf(const ImportOptions& options, const WordList& list, const std::string& path) {
  std::string own = list.title.empty() ? fs::path(path).stem().string() : list.title;
  std::array<std::string, 4> titles;
  for (std::size_t l = 0; l < titles.size(); ++l) titles[l] = options.titles[l] ? *options.titles[l] : own;
  if (!options.titles[0] && !isWordLessonTitle(core::fromUtf8(titles[0], core::CodePage::Western)))
    titles[0] = "W\xC3\xB6rter: " + titles[0];
  return titles;
}

// Finds and makes the clip of every entry that names a sound file.
void attachClips(std::vector<SourceEntry>& entries, const std::vector<Clip>& clips, const std::string& mediaDir,
                 ClipMaker& maker, Problems& problems) {
  for (std::size_t e = 0; e < entries.size(); ++e) {
    if (clips[e].reference.empty()) continue;
    std::string file, problem;
    if (!soundFile(clips[e].reference, mediaDir, file, problem) || !maker.clipFor(file, entries[e].sound, problem))
      problems.push_back(clips[e].label + ": " + problem);
  }
}

struct Lesson {
  LessonFiles files;
  std::size_t entries = 0;
};

// The lessons number, number + 1, ... of the entries: a lesson holds 99, so a longer list
// fills several of about the same size, their titles numbered.
void lessonsOf(const std::vector<SourceEntry>& entries, const std::array<std::string, 4>& titles, int number,
               const std::string& path, bool withSound, std::vector<Lesson>& lessons, Problems& problems) {
  const std::size_t parts = (entries.size() + MaxReferencedEntries - 1) / MaxReferencedEntries;
  if (number + parts - 1 > 255) {
    problems.push_back(path + ": " + std::to_string(entries.size()) + " entries fill " + std::to_string(parts) +
                       " lessons, and lesson " + core::zeroPadded(number, 3) + " is too near the last, 255");
    return;
  }
  std::size_t next = 0;
  for (std::size_t part = 0; part < parts && problems.empty(); ++part) {
    LessonSource source;
    for (std::size_t l = 0; l < titles.size(); ++l) {
      const int f = 1 + 4 * static_cast<int>(l);
      std::string title = titles[l];
      if (parts > 1) title += " (" + std::to_string(part + 1) + "/" + std::to_string(parts) + ")";
      std::string bad = cellProblem(title, f);
      if (core::trim(title).empty()) bad = "empty; Vocarro lists the lesson by its titles";
      if (!bad.empty()) problems.push_back(path + ": " + titleKey(f) + " " + inQuotes(title) + ": " + bad + "; give another with --title");
      source.titleRecord[f] = title;
    }
    const std::size_t size = entries.size() / parts + (part < entries.size() % parts ? 1 : 0);
    source.entries.assign(entries.begin() + static_cast<std::ptrdiff_t>(next), entries.begin() + static_cast<std::ptrdiff_t>(next + size));
    next += size;
    Lesson lesson;
    lesson.entries = size;
    if (problems.empty() && encodeLesson(source, path, ".", withSound, lesson.files, problems)) lessons.push_back(std::move(lesson));
  }
}

}  // namespace

int importLesson(const std::string& path, const std::string& outDir, int number, const ImportOptions& options,
                 std::ostream& out, std::ostream& err) {
  const auto bytes = core::readWholeFile(path);
  if (!bytes) {
    err << path << ": cannot read: " << std::strerror(errno) << "\n";
    return 1;
  }
  Problems problems;
  WordList list;
  const ListFormat format = options.format ? *options.format : guessFormat(path, *bytes);
  const bool read = format == ListFormat::Kvtml  ? readKvtml(*bytes, path, list, problems)
                    : format == ListFormat::Anki ? readAnkiNotes(*bytes, path, list, problems)
                                                 : readCsv(*bytes, path, list, problems);
  std::vector<std::string> notes = list.notes;
  std::vector<SourceEntry> entries;
  std::vector<Clip> clips;
  ClipMaker maker;
  std::vector<Lesson> lessons;
  if (read) {
    applyMaps(list, options.maps, problems);
    entriesOf(list, path, entries, clips, problems, notes);
  }
  if (problems.empty() && options.withSound) {
    const std::string listDir = fs::path(path).parent_path().string();
    attachClips(entries, clips, options.mediaDir ? *options.mediaDir : listDir.empty() ? "." : listDir, maker, problems);
  }
  if (problems.empty()) lessonsOf(entries, titlesOf(options, list, path), number, path, options.withSound, lessons, problems);

  for (const std::string& note : notes) out << "note: " << note << "\n";
  if (!problems.empty()) {
    for (const std::string& p : problems) err << p << "\n";
    err << path << ": refused, " << problems.size() << (problems.size() == 1 ? " problem" : " problems")
        << "; nothing written\n";
    return 1;
  }
  if (maker.converted() > 0)
    out << "converted " << maker.converted() << (maker.converted() == 1 ? " sound file" : " sound files") << " with sox\n";
  for (std::size_t part = 0; part < lessons.size(); ++part) {
    const Lesson& lesson = lessons[part];
    if (const int status = writeLesson(lesson.files, lesson.entries, outDir, number + static_cast<int>(part), options.withSound, out, err))
      return status;
  }
  return 0;
}

}  // namespace lessontool
