/*
 * Turns an Anki plain text export into a WordList. The header lines are read first, since they
 * settle the separator, the HTML flag, the titles and the columns Anki keeps for itself. The rest
 * then goes through splitRecords, and namedColumn and rowOf shape the records into columns and
 * rows. Bad header values are collected in problems while reading goes on, but a failed split or a
 * file without notes ends it at once.
 */
#include "import/anki_reader.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/text.h"
#include "import/delimited_text.h"

namespace lessontool {

namespace {

// The name a deck is shown by: the last part of "Thai::Animals".
std::string deckTitle(std::string_view deck) {
  const std::size_t last = deck.rfind("::");
  // Both colons are skipped; a name without "::" is taken whole.
  return core::trim(last == std::string_view::npos ? deck : deck.substr(last + 2));
}

}  // namespace

// The list is emptied first, so nothing of an earlier read stays in it. False can also come with a
// filled list, when a header was bad but the notes could be split.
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
        // The untrimmed value is tested for a single character, so that white space can be a
        // separator too. A quote is refused because splitRecords takes it as the start of a quoted
        // field.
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
        // Headers count columns from 1, the map from 0: "tags column" with 3 becomes
        // bookkeeping[2] = "tags", the 7 characters of " column" cut off.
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
    // Presence decides, not number: "a;b,c,d" is split at the semicolon. A line with none of the
    // three becomes one field.
    separator = firstLine.find('\t') != std::string_view::npos ? '\t'
                : firstLine.find(';') != std::string_view::npos ? ';'
                : firstLine.find(',') != std::string_view::npos ? ','
                                                                 : '\t';
  }
  std::vector<TextRecord> records;
  // line has counted the headers, so problems and records carry line numbers of the whole file.
  if (!splitRecords(data, separator, line, true, name, records, problems)) return false;
  std::vector<std::string> titles;
  if (!columnsLine.empty()) {
    std::vector<TextRecord> header;
    // Comments are off here, so a first title beginning with "#" is kept. The result is not
    // tested, but a problem added here still makes the final return false.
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
      // The targets its title may have given the column are dropped, so Anki's own data is not
      // sent to a lesson field.
      column.targets.clear();
      column.quiet = true;
    }
    list.columns.push_back(std::move(column));
  }
  // Notes exported from one deck make a lesson of that name.
  if (const auto deck = std::find_if(bookkeeping.begin(), bookkeeping.end(), [](const auto& b) { return b.second == "deck"; });
      deck != bookkeeping.end() && list.title.empty()) {
    // Full deck names are compared, so "Thai::Animals" and "Food::Animals" are two decks and give
    // no title. A note too short to have the column counts as an empty name.
    std::set<std::string> decks;
    for (const TextRecord& record : records) decks.insert(deck->first < record.fields.size() ? record.fields[deck->first] : "");
    if (decks.size() == 1) list.title = deckTitle(*decks.begin());
  }
  int longer = 0, firstLonger = 0;
  for (const TextRecord& record : records) {
    // longer goes up just for notes with text beyond the last column, so trailing empty cells pass
    // unnoticed.
    if (anyText(record.fields, columns) && longer++ == 0) firstLonger = record.line;
    list.rows.push_back(rowOf(record, columns, html));
  }
  // This goes to notes, not problems, so longer notes do not make the read fail.
  if (longer > 0)
    list.notes.push_back(where(name, firstLonger) + ": " + std::to_string(longer) + (longer == 1 ? " note has" : " notes have") +
                         " more than " + std::to_string(columns) + " fields; as in Anki, the rest is not imported");
  // Compared with the count on entry, because the caller's problems may already hold some from
  // elsewhere.
  return problems.size() == before;
}

}  // namespace lessontool
