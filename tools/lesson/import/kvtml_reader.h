// KVTML 2 files, as KDE's Parley and KWordQuiz write them.
#pragma once

#include <string>
#include <string_view>

#include "import/word_list.h"

namespace lessontool {

// Reads the list; name prefixes every problem. False when it cannot be read.
bool readKvtml(std::string_view bytes, const std::string& name, WordList& list, Problems& problems);

}  // namespace lessontool
