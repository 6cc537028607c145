// The text lists, CSV and TSV tables and Anki's notes: records of fields split at a separator,
// quoted as spreadsheets and Anki quote them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/word_list.h"

namespace lessontool {

struct TextRecord {
  int line = 0;
  std::vector<std::string> fields;
};

// Splits text into records of fields. A field that begins with a double quote runs to the
// closing one ("" inside stands for one quote) and may hold separators and line breaks, as
// spreadsheets and Anki write them. Empty lines are skipped, and with comments so are lines
// beginning with #.
bool splitRecords(std::string_view text, char separator, int firstLine, bool comments, const std::string& name,
                  std::vector<TextRecord>& records, Problems& problems);
// The separator of a table: whichever of tab, comma and semicolon its first row holds most
// often outside quotes.
char guessSeparator(std::string_view text);
// Column index (from 0) of a list, named by its header's text when it has one.
ListColumn namedColumn(std::size_t index, const std::string& title);
// The cells of a record, as many as the list has columns.
ListRow rowOf(const TextRecord& record, std::size_t columns, bool html);
// Text lists are UTF-8, as Anki and spreadsheets write them when asked; a spreadsheet's
// "Unicode text" is UTF-16, whose zero bytes would make every cell unreadable. True, with the
// problem noted, when text is not.
bool refusedAsNotUtf8(std::string_view text, const std::string& name, Problems& problems);
// Whether any field from from on holds more than blanks.
bool anyText(const std::vector<std::string>& fields, std::size_t from);

}  // namespace lessontool
