#include "import/csv_reader.h"

#include "import/delimited_text.h"

namespace lessontool {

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

}  // namespace lessontool
