// Anki's notes exported as plain text, with the file headers Anki writes (#separator:, #html:, ...).
#pragma once

#include <string>
#include <string_view>

#include "import/word_list.h"

namespace lessontool {

// Reads the list; name prefixes every problem. False when it cannot be read.
bool readAnkiNotes(std::string_view text, const std::string& name, WordList& list, Problems& problems);

}  // namespace lessontool
