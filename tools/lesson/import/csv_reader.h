// CSV and TSV tables whose first row names the columns, as spreadsheets save them.
#pragma once

#include <string>
#include <string_view>

#include "import/word_list.h"

namespace lessontool {

// Reads the list; name prefixes every problem. False when it cannot be read.
bool readCsv(std::string_view text, const std::string& name, WordList& list, Problems& problems);

}  // namespace lessontool
