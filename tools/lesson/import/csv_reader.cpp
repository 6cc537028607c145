#include "import/csv_reader.h"

#include "import/delimited_text.h"

namespace lessontool {

namespace {

// Whether UTF-8 text holds a letter of the Thai block (U+0E01 to U+0E5B).
bool hasThaiLetters(const std::string& utf8) {
  for (std::size_t i = 0; i + 2 < utf8.size(); ++i) {
    const auto a = static_cast<unsigned char>(utf8[i]), b = static_cast<unsigned char>(utf8[i + 1]);
    if (a == 0xE0 && (b == 0xB8 || b == 0xB9)) return true;
  }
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
  // A first row with Thai words in it (other than a language's name) is an entry, not column
  // names: the columns are then known by their numbers, and the one with the Thai goes to thai.
  std::vector<std::size_t> thaiColumns;
  for (std::size_t c = 0; c < header.fields.size(); ++c) {
    const std::string text = cellOf(header.fields[c], header.line, false).text;
    if (hasThaiLetters(text) && languageOf(text).empty()) thaiColumns.push_back(c);
  }
  const bool headerless = !thaiColumns.empty();
  for (std::size_t c = 0; c < header.fields.size(); ++c)
    list.columns.push_back(namedColumn(c, headerless ? std::string() : cellOf(header.fields[c], header.line, false).text));
  if (headerless) {
    if (thaiColumns.size() == 1) list.columns[thaiColumns[0]].targets = {0};
    list.notes.push_back(where(name, header.line) + ": the first row holds words, not the columns' names, so it is read "
                         "as an entry and the columns are known by their numbers from 1" +
                         (thaiColumns.size() == 1 ? ", column " + std::to_string(thaiColumns[0] + 1) + " (Thai script) going to thai"
                                                  : std::string()) +
                         "; send the others with --map, as --map 2=de_word, or give the list a header row");
  }
  for (std::size_t r = headerless ? 0 : 1; r < records.size(); ++r) {
    if (anyText(records[r].fields, list.columns.size()))
      problems.push_back(where(name, records[r].line) + ": " + std::to_string(records[r].fields.size()) +
                         " cells, the header row names " + std::to_string(list.columns.size()) + " columns");
    list.rows.push_back(rowOf(records[r], list.columns.size(), false));
  }
  return problems.size() == before;
}

}  // namespace lessontool
