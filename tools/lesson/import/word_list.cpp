/*
 * Turns the raw cells of another trainer's list into the rows and clip references that build works
 * from. cellOf cleans a cell and collects its sound files, and targetsOfColumnName gives a column
 * its default targets, which applyMaps replaces where the user says so. entriesOf works from the
 * targets it finds in the columns, so applyMaps has to come before it. It rewrites tone marks,
 * checks the cells and fills three vectors that stay parallel: the entry, its clip and the row it
 * came from. What goes wrong is collected as text in problems and notes, so one run can report
 * many faults of a list.
 */
#include "import/word_list.h"

#include <QString>
#include <cctype>
#include <map>
#include <set>

#include "core/codepage.h"
#include "core/text.h"
#include "lessonfile/lesson_records.h"

namespace lessontool {

namespace {

// Indexes into SourceEntry::cells and into the table of sources in entriesOf. The German ones come
// from LessonEntry, so they follow the layout of the record.
constexpr int ThaiField = 0, GermanPhoneticField = lessons::LessonEntry::phoneticField(lessons::German),
              GermanWordField = lessons::LessonEntry::nativeWordField(lessons::German);

// Folds A to Z and no more, so two names that differ in the case of an umlaut are different
// columns.
bool sameName(std::string_view a, std::string_view b) { return lowerAscii(a) == lowerAscii(b); }

// "--map NAME=COLUMN" as one types it into a shell.
std::string mapHint(const std::string& name, const std::string& target) {
  // A character outside this set, such as a blank or an umlaut, puts the whole argument in quotes:
  // Front gives --map Front=de_word, but Front side gives --map "Front side=de_word". An empty
  // name is quoted too.
  const bool plain = !name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./-") ==
                                          std::string::npos;
  return "--map " + (plain ? name + "=" + target : "\"" + name + "=" + target + "\"");
}

// A target name of --map: a table column or "sound"; -1 when it is neither.
int targetOfName(std::string_view name) {
  // Sound is tested apart from the table's columns because it is no field of the record.
  const std::string lower = lowerAscii(core::trim(name));
  if (lower == "sound") return SoundTarget;
  return fieldOfColumn(lower);
}

// SoundTarget equals FieldCount, one past the last field, so it has to be caught before the target
// serves as an index.
std::string targetName(int target) { return target == SoundTarget ? "sound" : std::string(ColumnNames[target]); }

// The text of an HTML entity name (without & and ;), false when it is none we know.
bool decodeEntity(std::string_view entity, std::string& text) {
  // The names are compared with their case: &AMP; is not found here, and textOfHtml then leaves it
  // in the text as written.
  static const std::map<std::string_view, std::string_view> named = {
      {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
  if (const auto found = named.find(entity); found != named.end()) {
    text = found->second;
    return true;
  }
  if (entity.size() < 2 || entity[0] != '#') return false;
  const bool hex = entity[1] == 'x' || entity[1] == 'X';
  const std::string_view digits = entity.substr(hex ? 2 : 1);
  // Seven digits suffice for the largest code point in decimal, 1114111, and keep cp from
  // overflowing: seven hexadecimal digits reach 0xFFFFFFF at most.
  if (digits.empty() || digits.size() > 7) return false;
  char32_t cp = 0;
  for (const char c : digits) {
    // Letters count as digits after an x and nowhere else. &#x41; gives 4 * 16 + 1 = 65, the same
    // A as &#65;.
    const int digit = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return false;
    cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(digit);
  }
  // Zero, the surrogate halves and numbers beyond Unicode are refused, which leaves the entity
  // standing in the text.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  // appendUtf8 adds to what is there, hence the clearing. It waits until here so that a refused
  // entity leaves text untouched.
  text.clear();
  // A no-break space has no place in the Thai code page; a blank does the same in a field.
  core::appendUtf8(text, cp == 0xA0 ? U' ' : cp);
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
      // A < opens a tag when a letter, / or ! follows directly and a > comes later. So "a < b"
      // keeps its sign, as does a < at the very end of the field.
      if (close != std::string_view::npos && (std::isalpha(static_cast<unsigned char>(next)) || next == '/' || next == '!')) {
        // The name starts after the slash of a closing tag and stops at the first character that
        // is no letter or digit. Thus <br/> and </div> both leave a blank, while Gu<b>t</b>
        // becomes Gut.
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
      // At most nine characters fit between & and ;, just enough for #x and seven digits. The
      // limit keeps an ordinary & from being paired with a semicolon far along the text.
      if (semicolon != std::string_view::npos && semicolon - i <= 10 &&
          decodeEntity(html.substr(i + 1, semicolon - i - 1), decoded)) {
        text += decoded;
        // Reading goes on behind the semicolon, so decoded text is not decoded a second time:
        // &amp;lt; becomes &lt; and not <.
        i = semicolon + 1;
        continue;
      }
    }
    text += html[i++];
  }
  return text;
}

// Relies on the group numbers running without a gap from German to Dutch.
bool isPhoneticField(int field) {
  for (int group = lessons::German; group <= lessons::Dutch; ++group)
    if (field == lessons::LessonEntry::phoneticField(group)) return true;
  return false;
}

// How the lessons write the tones of a transcription, said where a list writes them otherwise.
constexpr const char* ToneScheme =
    "the lessons mark the tones with \xC3\xA0 low, \xC3\xA2 falling, \xC3\xA1 high, a diaeresis (\xC3\xA4 \xC3\xAB "
    "\xC3\xAF \xC3\xB6 \xC3\xBC) rising and no mark for mid, in the Windows-1252 code page";

// A transcription's tone marks as the lessons write them: the code page has no caron, so the
// rising tone's caron (ǎ, as many Thai lists write it) becomes the diaeresis the lessons
// use, and a macron (mid tone in some schemes) goes, since the lessons leave mid unmarked.
// Marks written as combining characters are joined to their letters. True when a mark changed.
bool inLessonsToneMarks(std::string& utf8) {
  // Form D splits letters from their marks, so the loop meets the caron as U+030C whether the list
  // wrote one character or two.
  const QString decomposed = QString::fromStdString(utf8).normalized(QString::NormalizationForm_D);
  QString marked;
  bool changed = false;
  for (const QChar c : decomposed) {
    if (c.unicode() == 0x030C) {
      marked += QChar(0x0308);
      changed = true;
    } else if (c.unicode() == 0x0304) {
      changed = true;
    } else {
      marked += c;
    }
  }
  // The marks are joined to their letters again because the code page holds a letter with its
  // diaeresis as one character.
  const std::string composed = marked.normalized(QString::NormalizationForm_C).toStdString();
  // Text that was already whole and composed stays byte for byte as it was.
  if (changed || composed != utf8) utf8 = composed;
  // Joining loose marks alone may rewrite the text but still returns false, so entriesOf does not
  // count it as a changed transcription.
  return changed;
}

// The first n characters of a UTF-8 text.
std::string firstCharacters(const std::string& utf8, std::size_t n) {
  // Bytes of the form 10xxxxxx continue a character, so the cut falls between characters: two
  // characters of "äbc" are the three bytes of "äb". A combining mark, such as a Thai vowel sign
  // above its consonant, counts as a character of its own. A shorter text comes back whole.
  std::size_t i = 0;
  for (std::size_t count = 0; i < utf8.size() && count < n; ++count) {
    ++i;
    while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
  }
  return utf8.substr(0, i);
}

}  // namespace

// The bytes of longer UTF-8 characters lie outside A to Z and pass unchanged, so the text keeps
// its length and its encoding, whatever the locale of the process.
std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string where(const std::string& name, int line) { return name + ": line " + std::to_string(line); }

// A mark left in place would stick to the first name or tag read from the list. The view returned
// points into the caller's text, which has to outlive it.
std::string_view withoutByteOrderMark(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

std::string languageOf(std::string_view name) {
  std::string lower = lowerAscii(core::trim(name));
  // A locale: the language before its country, script or encoding ("de_AT", "en-GB", "th_TH.UTF-8").
  const std::string code = lower.substr(0, lower.find_first_of("_-.@"));
  if (code == "th" || code == "de" || code == "fr" || code == "nl") return code;
  // Locales say en where the lessons' columns say gb, so "en-US" comes out as "gb".
  if (code == "en" || code == "gb") return "gb";
  // The languages' names in English, German, French and Dutch, and in their own language.
  static const std::map<std::string, std::string, std::less<>> names = {
      {"thai", "th"},          {"thail\xC3\xA4ndisch", "th"}, {"tha\xC3\xAF", "th"},        {"thais", "th"},
      {"\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2", "th"},  // ไทย
      {"\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2", "th"},  // ภาษาไทย
      {"german", "de"},        {"deutsch", "de"},         {"allemand", "de"},        {"duits", "de"},
      {"french", "fr"},        {"franz\xC3\xB6sisch", "fr"}, {"fran\xC3\xA7" "ais", "fr"}, {"francais", "fr"},
      {"frans", "fr"},         {"english", "gb"},         {"englisch", "gb"},        {"anglais", "gb"},
      {"engels", "gb"},        {"dutch", "nl"},           {"niederl\xC3\xA4ndisch", "nl"},
      {"n\xC3\xA9" "erlandais", "nl"}, {"neerlandais", "nl"}, {"nederlands", "nl"}, {"holl\xC3\xA4ndisch", "nl"},
  };
  // Here the whole trimmed name is looked up, not the part before a separator, so "thai_word"
  // gives "". The keys have to be in lower case, since the name has been lowered by now.
  const auto found = names.find(lower);
  return found == names.end() ? std::string() : found->second;
}

std::vector<int> targetsOfColumnName(std::string_view name) {
  // A name from the lesson table wins over the name of a language. An empty result means the
  // column has no default target; entriesOf then mentions it in a note unless it is quiet.
  const int target = targetOfName(name);
  if (target >= 0) return {target};
  // A column named by its language: the Thai script, or the word in that language.
  const std::string language = languageOf(name);
  if (language.empty()) return {};
  // Thai has its script in the column thai, the other languages their word in a _word column:
  // "English" gives gb and so gb_word.
  return {fieldOfColumn(language == "th" ? "thai" : language + "_word")};
}

bool parseTargets(std::string_view text, std::vector<int>& targets, std::string& why) {
  // Success with no targets at all is how "-" is told: applyMaps takes it as leaving the column
  // out.
  targets.clear();
  if (core::trim(text) == "-") return true;
  std::size_t start = 0;
  for (;;) {
    const std::size_t plus = text.find('+', start);
    const std::string_view name = text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
    const int target = targetOfName(name);
    // On failure targets still holds the names before the wrong one, so a caller must go by the
    // result and not by the vector.
    if (target < 0) {
      why = "--map: " + inQuotes(name) + " is no column of a lesson (thai, de_phonetic, de_word, ..., nl_remark, sound) nor -";
      return false;
    }
    targets.push_back(target);
    if (plus == std::string_view::npos) return true;
    start = plus + 1;
  }
}

ListCell cellOf(std::string_view raw, int line, bool html) {
  ListCell cell;
  cell.line = line;
  // Markup goes before the sound references are sought, so that [sound:a&amp;b.mp3] names the file
  // a&b.mp3.
  const std::string text = html ? textOfHtml(raw) : std::string(raw);
  std::string rest;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t open = text.find("[sound:", pos);
    const std::size_t close = open == std::string::npos ? open : text.find(']', open);
    // close is npos when no reference is left and also when one lacks its ], so an unfinished
    // reference stays in the text.
    if (close == std::string::npos) {
      rest += text.substr(pos);
      break;
    }
    rest += text.substr(pos, open - pos);
    // 7 is the length of "[sound:". From "[sound:a.mp3] Hund" the file a.mp3 goes to sounds and "
    // Hund" to rest, trimmed at the end. A reference without a file name leaves the text but adds
    // no sound.
    const std::string file = core::trim(text.substr(open + 7, close - open - 7));
    if (!file.empty()) cell.sounds.push_back(file);
    pos = close + 1;
  }
  std::string cleaned;
  for (char c : rest) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    // The characters turned into blanks just above count here too, so a line break next to a blank
    // collapses in HTML. Plain text keeps its runs: CR LF inside it becomes two blanks.
    if (html && c == ' ' && !cleaned.empty() && cleaned.back() == ' ') continue;
    cleaned += c;
  }
  cell.text = core::trim(cleaned);
  return cell;
}

// Applies --map: the columns it names go where it says, and nowhere else.
void applyMaps(WordList& list, const std::vector<std::string>& maps, Problems& problems) {
  std::vector<bool> mapped(list.columns.size());
  for (const std::string& map : maps) {
    // Split at the last =, because a column's name may contain one and a target's does not:
    // a=b=thai sends the column a=b to thai.
    const std::size_t equals = map.rfind('=');
    const std::string source = map.substr(0, equals);
    std::size_t column = list.columns.size();
    // column equal to the number of columns means not found yet. The search ends at the first
    // column with the name, so of two columns named alike the first is mapped.
    for (std::size_t c = 0; c < list.columns.size() && column == list.columns.size(); ++c)
      for (const std::string& name : list.columns[c].names)
        if (sameName(name, source)) column = c;
    if (column == list.columns.size()) {
      std::string names;
      for (const ListColumn& c : list.columns) names += (names.empty() ? "" : ", ") + inQuotes(c.names[0]);
      problems.push_back("--map " + map + ": the list has no column " + inQuotes(source) + "; its columns are " + names);
      continue;
    }
    // A column is mapped once; several targets for it belong in one argument, joined with +, as in
    // NAME=thai+sound.
    if (mapped[column]) {
      problems.push_back("--map " + map + ": " + list.columns[column].label + " is mapped twice");
      continue;
    }
    mapped[column] = true;
    std::string why;
    parseTargets(std::string_view(map).substr(equals + 1), list.columns[column].targets, why);  // checked on the command line
    // Sent to "-", the column was left out on purpose and entriesOf need not mention it. A column
    // that was quiet before loses that when it gets a target.
    list.columns[column].quiet = list.columns[column].targets.empty();
  }
}

// The entries of a list as build's rows, with their clip references; every cell checked as
// build checks it.
void entriesOf(const WordList& list, const std::string& name, std::vector<SourceEntry>& entries, std::vector<Clip>& clips,
               std::vector<std::size_t>& rowOfEntry, Problems& problems, std::vector<std::string>& notes, BadCells badCells) {
  // For each target the columns that fill it, in list order; the extra place is for SoundTarget.
  std::array<std::vector<std::size_t>, FieldCount + 1> sources;
  for (std::size_t c = 0; c < list.columns.size(); ++c)
    for (const int target : list.columns[c].targets) sources[target].push_back(c);
  for (int target = 0; target <= SoundTarget; ++target) {
    // With two columns on one target the later cell would overwrite the earlier one, so this is a
    // problem and not a choice made silently. The hint names the second column as the one to move.
    if (sources[target].size() < 2) continue;
    std::string labels;
    for (const std::size_t c : sources[target]) labels += (labels.empty() ? "" : " and ") + list.columns[c].label;
    problems.push_back(name + ": " + labels + " all go to " + targetName(target) + "; send all but one elsewhere, as with " +
                       mapHint(list.columns[sources[target][1]].names[0], "COLUMN") + ", or leave it out with =-");
  }
  // A missing column is recorded and the rows are still gone through, so problems in the cells
  // show up in the same run.
  if (sources[GermanWordField].empty()) {
    std::string names;
    for (const ListColumn& c : list.columns)
      if (!c.quiet) names += (names.empty() ? "" : ", ") + inQuotes(c.names[0]);
    problems.push_back(name + ": no column goes to de_word, and every entry needs its German word (Vocarro ends a lesson "
                       "at the first entry without one); send one there with --map SOURCE=de_word, SOURCE one of " + names);
  }
  const auto columnNames = [&list] {
    std::string names;
    for (const ListColumn& c : list.columns)
      if (!c.quiet) names += (names.empty() ? "" : ", ") + inQuotes(c.names[0]);
    return names;
  };
  if (sources[ThaiField].empty())
    problems.push_back(name + ": no column goes to thai, and a lesson without the Thai script asks blank questions; "
                       "send the Thai words there with --map SOURCE=thai, SOURCE one of " + columnNames());
  // A transcription for readers of one language is enough to keep the note away.
  bool transcribed = false;
  for (const char* language : Languages)
    transcribed = transcribed || !sources[fieldOfColumn(std::string(language) + "_phonetic")].empty();
  if (!sources[ThaiField].empty() && !transcribed)
    notes.push_back(name + ": the list has no transcription, so Vocarro shows the Thai script where it would show one; "
                    "--map SOURCE=de_phonetic (or fr_, gb_, nl_phonetic) takes a column of it in");
  // A left-out column gets one note, at its first cell with text. A column that holds nothing, or
  // sounds alone, gets none.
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

  int toneMarksChanged = 0;
  for (std::size_t r = 0; r < list.rows.size(); ++r) {
    const ListRow& row = list.rows[r];
    // Kept apart until the row is done, since under BadCells::Skip these become notes and the row
    // is dropped.
    Problems rowProblems;
    bool empty = true;
    // A row without text or sound is passed over in silence and takes no entry number; a sound
    // alone makes it an entry to be checked.
    for (const ListCell& cell : row.cells) empty = empty && cell.text.empty() && cell.sounds.empty();
    if (empty) continue;
    SourceEntry entry;
    entry.line = row.line;
    Clip clip;
    // The number the entry will have if it is taken. After two good entries a third that is left
    // out is called entry 3, and so is the one following it.
    const std::string number = std::to_string(entries.size() + 1);
    const auto at = [&](std::size_t c, int target) {
      return where(name, row.cells[c].line) + " (entry " + number + "), " + list.columns[c].label + " (" + targetName(target) + ")";
    };
    for (std::size_t c = 0; c < list.columns.size(); ++c) {
      const ListCell& cell = row.cells[c];
      for (const int target : list.columns[c].targets) {
        if (target == SoundTarget) {
          // cellOf has moved a [sound:FILE] reference out of the text, so text is used when there
          // is none: then the cell is taken as a bare file name.
          const std::string reference = cell.sounds.empty() ? cell.text : cell.sounds[0];
          if (!reference.empty()) clip = {cell.line, at(c, target), reference};
          continue;
        }
        // A copy for each target, as the changes below depend on it: a cell sent to a
        // transcription and a remark gets the lessons' tone marks in the first and keeps its own
        // in the second.
        std::string text = cell.text;
        const bool phonetic = isPhoneticField(target);
        // Has to come before cellProblem, which would otherwise judge a caron the code page lacks.
        if (phonetic && inLessonsToneMarks(text)) ++toneMarksChanged;
        std::string bad = cellProblem(text, target);
        if (!bad.empty() && badCells == BadCells::Truncate) {
          // Cut to what a field holds, when length is all that is wrong with it.
          const std::string cut = core::trim(firstCharacters(text, lessons::FieldWidth));
          // The cut is taken if it shortens the text and passes the same check. A wrong character
          // in the part that remains therefore still makes a problem.
          if (cut != text && cellProblem(cut, target).empty()) {
            notes.push_back(at(c, target) + ": " + bad + "; cut to " + inQuotes(cut));
            text = cut;
            bad.clear();
          }
        }
        if (!bad.empty()) {
          // The hint hangs on these words in cellProblem's message; were they changed, it would go
          // missing without an error.
          if (phonetic && bad.find(" is not in ") != std::string::npos) bad += "; " + std::string(ToneScheme);
          rowProblems.push_back(at(c, target) + ": " + bad);
        }
        // Stored even when bad, so that the tests for empty cells below do not report the same
        // cell again as empty.
        entry.cells[target] = text;
      }
    }
    if (sources[SoundTarget].empty()) {
      // No column says where the sound is: the Thai word's own, else the first of the entry.
      std::vector<std::size_t> order;
      // The Thai column turns up again in the loop below; it was passed over for want of a sound
      // by then, so the repeat changes nothing.
      if (thaiColumn >= 0) order.push_back(static_cast<std::size_t>(thaiColumn));
      for (std::size_t c = 0; c < row.cells.size(); ++c) order.push_back(c);
      for (const std::size_t c : order) {
        if (row.cells[c].sounds.empty()) continue;
        clip = {row.cells[c].line, where(name, row.cells[c].line) + " (entry " + number + "), " + list.columns[c].label + " (sound)",
                row.cells[c].sounds[0]};
        break;
      }
    }
    // Tested when some column goes to de_word; without one the list already has its problem, which
    // need not be repeated for each row.
    if (!sources[GermanWordField].empty() && core::trim(entry.cells[GermanWordField]).empty())
      rowProblems.push_back(at(sources[GermanWordField][0], GermanWordField) + ": empty German word; Vocarro would end the lesson here");
    // Without the Thai script and without a transcription the entry's Thai side is a blank button.
    if (!sources[ThaiField].empty() && core::trim(entry.cells[ThaiField]).empty() &&
        core::trim(entry.cells[GermanPhoneticField]).empty())
      rowProblems.push_back(at(sources[ThaiField][0], ThaiField) + ": empty Thai script and no transcription; "
                            "Vocarro would ask a blank question");
    // Skipping jumps past all three push_backs below, which keeps entries, clips and rowOfEntry in
    // step.
    if (!rowProblems.empty() && badCells == BadCells::Skip) {
      for (const std::string& p : rowProblems) notes.push_back(p + "; the entry is left out (--skip-bad)");
      continue;
    }
    // Outside skip mode an entry with problems is added all the same, so the numbers in later
    // messages stay right. The caller has to look at problems before building from the entries.
    problems.insert(problems.end(), rowProblems.begin(), rowProblems.end());
    entries.push_back(std::move(entry));
    // An entry without sound gets a clip with an empty reference, so that clips[i] belongs to
    // entries[i].
    clips.push_back(std::move(clip));
    rowOfEntry.push_back(r);
  }
  if (toneMarksChanged > 0)
    notes.push_back(name + ": " + std::to_string(toneMarksChanged) +
                    (toneMarksChanged == 1 ? " transcription has" : " transcriptions have") +
                    " its tone marks written as the lessons write them: a caron as a diaeresis (\xC7\x8E as \xC3\xA4), "
                    "a macron left out; " + ToneScheme);
  // Also reached when --skip-bad has left out all the rows: an empty list is a problem in that
  // mode too.
  if (entries.empty()) problems.push_back(name + ": no entries");
}

}  // namespace lessontool
