/*
 * Splits delimited text into records and supplies the steps the list readers share around that. A
 * reader first calls refusedAsNotUtf8, picks a separator, by guessSeparator if nothing names one,
 * and then calls splitRecords. namedColumn and rowOf turn the result into the columns and rows of
 * a WordList, with anyText telling whether cells beyond the columns hold text. The functions keep
 * no state; failures are added to the caller's problems.
 */
#include "import/delimited_text.h"

#include <map>

#include "core/text.h"

namespace lessontool {

namespace {

// A line ends with LF, CR LF, or a CR alone (as old Mac programs and some spreadsheets save).
bool isLineEnd(std::string_view text, std::size_t i) { return text[i] == '\n' || text[i] == '\r'; }

// The length of the line end at i.
std::size_t lineEndLength(std::string_view text, std::size_t i) {
  return text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
}

}  // namespace

// On false, the records finished before the failure stay in records, so the caller must go by the
// result.
bool splitRecords(std::string_view text, char separator, int firstLine, bool comments, const std::string& name,
                  std::vector<TextRecord>& records, Problems& problems) {
  int line = firstLine;
  std::size_t i = 0;
  while (i < text.size()) {
    // Tested just where a record would begin, so blank lines and "#" inside a quoted field remain
    // part of it.
    if (isLineEnd(text, i) || (comments && text[i] == '#')) {
      while (i < text.size() && !isLineEnd(text, i)) ++i;
      if (i < text.size()) i += lineEndLength(text, i);
      ++line;
      continue;
    }
    // Bounded before anything is built of it: a list of more rows than 255 lessons hold is
    // refused, not read into memory.
    if (records.size() > MaxListRows) {
      // Reached when MaxListRows + 1 records are held and another begins, so a full list can still
      // have a header row.
      problems.push_back(where(name, line) + ": more than " + std::to_string(MaxListRows) +
                         " rows, more than 255 lessons of 100 entries hold");
      return false;
    }
    TextRecord record;
    record.line = line;
    for (;;) {
      std::string field;
      if (i < text.size() && text[i] == '"') {
        // line moves on through a field of several lines; the message needs the one where the
        // quote stands.
        const int opened = line;
        bool closed = false;
        for (++i; i < text.size(); ++i) {
          if (text[i] == '"') {
            // A doubled quote stands for one: "a""b" in quotes gives a"b.
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              ++i;
              continue;
            }
            closed = true;
            ++i;
            break;
          }
          // CR LF is counted once, at its LF; both characters stay in the field.
          if (text[i] == '\n' || (text[i] == '\r' && lineEndLength(text, i) == 1)) ++line;
          field += text[i];
        }
        if (!closed) {
          problems.push_back(where(name, opened) + ": the quoted field that begins here is never closed");
          return false;
        }
      }
      while (i < text.size() && text[i] != separator && !isLineEnd(text, i)) field += text[i++];
      // Text after a closing quote is joined to the field, so "ab"cd gives abcd. A quote inside an
      // unquoted field is plain text.
      record.fields.push_back(std::move(field));
      if (record.fields.size() > MaxListColumns) {
        problems.push_back(where(name, record.line) + ": more than " + std::to_string(MaxListColumns) +
                           " cells in one row; a lesson has 17 fields");
        return false;
      }
      if (i < text.size() && text[i] == separator) {
        // The loop runs again even at the end of the text, so "a," gives two fields, the second
        // empty.
        ++i;
        continue;
      }
      if (i < text.size()) {
        i += lineEndLength(text, i);
        ++line;
      }
      break;
    }
    records.push_back(std::move(record));
  }
  return true;
}

// Counts characters outside quotes in the first record, which may span lines; a doubled quote
// flips quoting twice and changes nothing. A tab wins a tie with the comma, a semicolon must
// outnumber it, and with none of them the comma stands.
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

// A column answers to its title and its number from 1: index 1 titled "de" gets the names "de" and
// "2".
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

// Gives exactly as many cells as there are columns: short records are filled up with empty cells,
// longer ones cut.
ListRow rowOf(const TextRecord& record, std::size_t columns, bool html) {
  ListRow row;
  row.line = record.line;
  for (std::size_t c = 0; c < columns; ++c)
    row.cells.push_back(cellOf(c < record.fields.size() ? std::string_view(record.fields[c]) : std::string_view(), record.line, html));
  return row;
}

// Catches both UTF-16 byte order marks, and by the zero byte also unmarked UTF-16 holding ASCII
// characters. True means refused, with the problem already added.
bool refusedAsNotUtf8(std::string_view text, const std::string& name, Problems& problems) {
  if (!text.starts_with("\xFF\xFE") && !text.starts_with("\xFE\xFF") && text.find('\0') == std::string_view::npos) return false;
  problems.push_back(name + ": UTF-16 or binary, not UTF-8 text; save the list as UTF-8 (CSV, or Anki's plain text)");
  return true;
}

// Cells that trim to nothing do not count, and a from beyond the last field gives false.
bool anyText(const std::vector<std::string>& fields, std::size_t from) {
  for (std::size_t c = from; c < fields.size(); ++c)
    if (!core::trim(fields[c]).empty()) return true;
  return false;
}

}  // namespace lessontool
