#include "trainer/typed_answer.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/text.h"

namespace trainer {

namespace {

using Byte = unsigned char;

bool thai(AnswerKind kind) { return kind.script == AnswerKind::Thai; }

// Lower case of a Windows-1252 letter; the Thai code page has no case above ASCII.
Byte lower(Byte b, AnswerKind kind) {
  if (b >= 'A' && b <= 'Z') return static_cast<Byte>(b + 32);
  if (thai(kind)) return b;
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<Byte>(b + 32);
  switch (b) {
    case 0x8A: return 0x9A;  // Š
    case 0x8C: return 0x9C;  // Œ
    case 0x8E: return 0x9E;  // Ž
    case 0x9F: return 0xFF;  // Ÿ
    default: return b;
  }
}

// The letter without its accent, for a lower-case Windows-1252 letter.
Byte bare(Byte b) {
  if (b >= 0xE0 && b <= 0xE5) return 'a';
  if (b == 0xE7) return 'c';
  if (b >= 0xE8 && b <= 0xEB) return 'e';
  if (b >= 0xEC && b <= 0xEF) return 'i';
  if (b == 0xF1) return 'n';
  if (b >= 0xF2 && b <= 0xF6) return 'o';
  if (b >= 0xF9 && b <= 0xFC) return 'u';
  if (b == 0xFD || b == 0xFF) return 'y';
  if (b == 0x9A) return 's';
  if (b == 0x9E) return 'z';
  return b;
}

// Mai ek, mai tho, mai tri and mai chattawa in the Thai code page.
bool thaiToneMark(Byte b) { return b >= 0xE8 && b <= 0xEB; }
// Vowels and marks written above or below their consonant: not letters of their own.
bool thaiCombining(Byte b) { return b == 0xD1 || (b >= 0xD4 && b <= 0xDA) || (b >= 0xE7 && b <= 0xEE); }

// A typed letter that is the expected one without its accent.
bool accentLeftOut(Byte typed, Byte expected, AnswerKind kind) {
  return !thai(kind) && expected != bare(expected) && typed == bare(expected);
}

const std::vector<std::string_view>& articles(int group) {
  static const std::array<std::vector<std::string_view>, 4> byGroup = {{
      {"der ", "die ", "das "},
      {"les ", "le ", "la ", "l'", "l\x92"},
      {"the ", "an ", "a "},
      {"het ", "een ", "de "},
  }};
  static const std::vector<std::string_view> none;
  return group >= 0 && group < 4 ? byGroup[static_cast<std::size_t>(group)] : none;
}

std::string folded(std::string_view text, AnswerKind kind) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(lower(static_cast<Byte>(c), kind));
  return out;
}

// Where the words to compare begin and end in text: blanks around them and, for a native
// word, a leading article left out.
struct Span {
  std::size_t begin = 0, end = 0;
};

Span compared(std::string_view text, AnswerKind kind) {
  Span s{0, text.size()};
  while (s.begin < s.end && text[s.begin] == ' ') ++s.begin;
  while (s.end > s.begin && text[s.end - 1] == ' ') --s.end;
  if (kind.script != AnswerKind::Native) return s;
  const std::string words = folded(text.substr(s.begin, s.end - s.begin), kind);
  for (std::string_view article : articles(kind.group)) {
    if (words.size() <= article.size() || words.compare(0, article.size(), article) != 0) continue;
    s.begin += article.size();
    while (s.begin < s.end && text[s.begin] == ' ') ++s.begin;
    break;
  }
  return s;
}

enum class Step { Same, AccentOut, Other, Extra, Missing, MarkOut, Swapped };

struct Cost {
  int edits = 0, marks = 0;  // typos, and accents or tone marks left out
  bool operator<(const Cost& o) const { return edits != o.edits ? edits < o.edits : marks < o.marks; }
};

struct Alignment {
  Cost cost;
  std::vector<Step> steps;  // from the start of both texts
};

// The cheapest way from the typed text to the expected one, with two letters swapped as one
// typo.
Alignment align(const std::string& t, const std::string& e, AnswerKind kind) {
  const std::size_t n = t.size(), m = e.size();
  std::vector<std::vector<Cost>> cost(n + 1, std::vector<Cost>(m + 1));
  std::vector<std::vector<Step>> step(n + 1, std::vector<Step>(m + 1, Step::Same));
  for (std::size_t i = 1; i <= n; ++i) cost[i][0] = {static_cast<int>(i), 0}, step[i][0] = Step::Extra;
  for (std::size_t j = 1; j <= m; ++j) {
    const bool mark = thai(kind) && thaiToneMark(static_cast<Byte>(e[j - 1]));
    cost[0][j] = mark ? Cost{cost[0][j - 1].edits, cost[0][j - 1].marks + 1} : Cost{cost[0][j - 1].edits + 1, cost[0][j - 1].marks};
    step[0][j] = mark ? Step::MarkOut : Step::Missing;
  }
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      const Byte tc = static_cast<Byte>(t[i - 1]), ec = static_cast<Byte>(e[j - 1]);
      auto consider = [&](Cost c, Step s) {
        if (c < cost[i][j]) cost[i][j] = c, step[i][j] = s;
      };
      const Cost diagonal = cost[i - 1][j - 1];
      cost[i][j] = {diagonal.edits + 1, diagonal.marks};
      step[i][j] = Step::Other;
      if (tc == ec) consider(diagonal, Step::Same);
      if (accentLeftOut(tc, ec, kind)) consider({diagonal.edits, diagonal.marks + 1}, Step::AccentOut);
      consider({cost[i - 1][j].edits + 1, cost[i - 1][j].marks}, Step::Extra);
      const Cost up = cost[i][j - 1];
      if (thai(kind) && thaiToneMark(ec)) consider({up.edits, up.marks + 1}, Step::MarkOut);
      consider({up.edits + 1, up.marks}, Step::Missing);
      if (i > 1 && j > 1 && tc == static_cast<Byte>(e[j - 2]) && static_cast<Byte>(t[i - 2]) == ec && tc != ec)
        consider({cost[i - 2][j - 2].edits + 1, cost[i - 2][j - 2].marks}, Step::Swapped);
    }
  }
  Alignment a{cost[n][m], {}};
  for (std::size_t i = n, j = m; i > 0 || j > 0;) {
    const Step s = step[i][j];
    a.steps.insert(a.steps.begin(), s);
    if (s == Step::Swapped) i -= 2, j -= 2;
    else if (s == Step::Extra) --i;
    else if (s == Step::Missing || s == Step::MarkOut) --j;
    else --i, --j;
  }
  return a;
}

bool letter(Byte b, AnswerKind kind) { return b != ' ' && !(thai(kind) && thaiCombining(b)); }

// The letters of the word of e at position j (a typo between two words counts for the
// longer of them).
int wordLetters(const std::string& e, std::size_t j, AnswerKind kind) {
  auto lettersAround = [&](std::size_t at) {
    if (at >= e.size() || e[at] == ' ') return 0;
    std::size_t b = at, f = at;
    while (b > 0 && e[b - 1] != ' ') --b;
    while (f < e.size() && e[f] != ' ') ++f;
    int count = 0;
    for (std::size_t k = b; k < f; ++k) count += letter(static_cast<Byte>(e[k]), kind);
    return count;
  };
  const int here = lettersAround(j);
  return j > 0 ? std::max(here, lettersAround(j - 1)) : here;
}

// A tone written wrong is another word, not a typo: another accent on the same vowel of a
// transcription, or a Thai tone mark put in, left for another or taken for a letter.
bool wrongTone(Step s, Byte typed, Byte expected, AnswerKind kind) {
  if (kind.script == AnswerKind::Transcription) return s == Step::Other && bare(typed) == bare(expected);
  if (!thai(kind)) return false;
  return (s != Step::Missing && thaiToneMark(typed)) || (s != Step::Extra && thaiToneMark(expected));
}

// The one typo of an alignment lies in a word of five letters or more and is no wrong tone.
bool typoInLongWord(const Alignment& a, const std::string& t, const std::string& e, AnswerKind kind) {
  std::size_t i = 0, j = 0;
  for (Step s : a.steps) {
    switch (s) {
      case Step::Same:
      case Step::AccentOut: ++i, ++j; break;
      case Step::MarkOut: ++j; break;
      case Step::Extra:
      case Step::Swapped:
      case Step::Other:
      case Step::Missing: {
        const Byte tc = i < t.size() ? static_cast<Byte>(t[i]) : 0, ec = j < e.size() ? static_cast<Byte>(e[j]) : 0;
        return !wrongTone(s, tc, ec, kind) && wordLetters(e, j, kind) >= 5;
      }
    }
  }
  return false;
}

// The expected words with what the typed text got wrong in brackets. A Thai vowel or tone
// mark stays with its consonant inside the brackets, since a mark alone cannot be drawn.
std::string marked(std::string_view shown, std::size_t offset, const Alignment& a, const std::string& typed,
                   AnswerKind kind) {
  std::string out(shown.substr(0, offset));
  bool open = false;
  auto combining = [&](char c) { return thai(kind) && thaiCombining(static_cast<Byte>(c)); };
  auto plain = [&](char c) {
    if (open && !combining(c)) out += ']', open = false;
    out += c;
  };
  auto flagged = [&](std::string_view text) {
    if (!open) {
      std::size_t at = out.size();
      if (combining(text[0])) {
        while (at > offset && combining(out[at - 1])) --at;
        if (at > offset) --at;
      }
      out.insert(at, 1, '[');
      open = true;
    }
    out += text;
  };
  std::size_t i = 0, j = offset;
  for (Step s : a.steps) {
    switch (s) {
      case Step::Same: plain(shown[j]), ++i, ++j; break;
      case Step::AccentOut:
      case Step::Other: flagged(shown.substr(j, 1)), ++i, ++j; break;
      case Step::Missing:
      case Step::MarkOut: flagged(shown.substr(j, 1)), ++j; break;
      case Step::Swapped: flagged(shown.substr(j, 2)), i += 2, j += 2; break;
      case Step::Extra:
        if (open) out += ']', open = false;
        out += "[-";
        out += typed[i];
        out += ']';
        ++i;
        break;
    }
  }
  if (open) out += ']';
  out += shown.substr(j);
  return out;
}

}  // namespace

TypedVerdict judgeTypedAnswer(std::string_view typed, std::string_view expected, AnswerKind kind) {
  const Span typedSpan = compared(typed, kind);
  const std::string t = folded(typed.substr(typedSpan.begin, typedSpan.end - typedSpan.begin), kind);
  TypedVerdict best{TypedMatch::Wrong, core::trim(expected)};
  if (t.empty()) return best;
  std::size_t from = 0;
  while (from <= expected.size()) {
    std::size_t to = expected.find_first_of(";,", from);
    if (to == std::string_view::npos) to = expected.size();
    const std::string_view raw = expected.substr(from, to - from);
    from = to + 1;
    const Span whole = compared(raw, AnswerKind{AnswerKind::Transcription, 0});
    const std::string_view shown = raw.substr(whole.begin, whole.end - whole.begin);
    const Span words = compared(shown, kind);
    const std::string e = folded(shown.substr(words.begin, words.end - words.begin), kind);
    if (e.empty()) continue;
    const Alignment a = align(t, e, kind);
    TypedMatch match = TypedMatch::Wrong;
    if (a.cost.edits == 0) match = a.cost.marks == 0 ? TypedMatch::Right : TypedMatch::Almost;
    else if (a.cost.edits == 1 && typoInLongWord(a, t, e, kind)) match = TypedMatch::Almost;
    if (match == TypedMatch::Right) return {match, std::string(shown)};
    if (match == TypedMatch::Almost && best.match == TypedMatch::Wrong) {
      const std::string typedWords(typed.substr(typedSpan.begin, typedSpan.end - typedSpan.begin));
      best = {match, marked(shown, words.begin, a, typedWords, kind)};
    }
  }
  return best;
}

}  // namespace trainer
