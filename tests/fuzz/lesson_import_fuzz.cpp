// The lesson tool's word-list readers, the first byte choosing which (KVTML, Anki notes, a
// CSV table), so that one corpus moves between them; word_list_fuzz.h says what is checked.
#include "testing/word_list_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto kind = static_cast<fuzz::ListKind>(data[0] % 3);
  return fuzz::fuzzWordList(kind, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
}
