// The import's reader of Anki's notes exported as plain text, on any bytes; word_list_fuzz.h says what is checked.
#include "testing/word_list_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::fuzzWordList(fuzz::ListKind::Anki, std::string_view(reinterpret_cast<const char*>(data), size));
}
