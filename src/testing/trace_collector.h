// Keeps every trace line, for tests that look at what a person would have seen and heard.
#pragma once

#include <string>
#include <vector>

#include "core/text.h"
#include "core/trace.h"

namespace fixture {

struct CollectedTrace : core::Trace {
  std::vector<std::string> lines;
  void line(const std::string& text) override { lines.push_back(text); }
  void clear() { lines.clear(); }
  // The lines that begin with the given word (all lines for ""), and forgets everything.
  std::vector<std::string> take(const std::string& word = "") {
    std::vector<std::string> kept;
    for (const std::string& l : lines)
      if (word.empty() || l.rfind(word + " ", 0) == 0) kept.push_back(l);
    lines.clear();
    return kept;
  }
  // The clip numbers of the "play K ..." lines, in order.
  std::vector<int> clips() const {
    std::vector<int> result;
    for (const std::string& l : lines)
      if (l.rfind("play ", 0) == 0) result.push_back(core::toNumber(l.substr(5)));
    return result;
  }
  std::vector<std::string> alerts() const {
    std::vector<std::string> result;
    for (const std::string& l : lines)
      if (l.rfind("alert ", 0) == 0) result.push_back(l);
    return result;
  }
};

}  // namespace fixture
