// The interface texts in German, French, English and Dutch, and the switch between them.
#pragma once

#include "core/program.h"

#include <string>
#include <vector>

namespace texts {

using TextKey = std::string core::InterfaceTexts::*;

// Every key whose text depends on the language, the derived captions excepted.
std::vector<TextKey> languageDependentKeys();

// Sets every text for UiLanguage, the two direction captions made from the language name,
// resets the translation direction and re-captions the start panel when it is open.
void loadInterfaceTexts(core::Program& p);

}  // namespace texts
