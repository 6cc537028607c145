#include "tones/tones.h"

#include <algorithm>
#include <cctype>

namespace tones {
namespace {

// Thai letters by their place in the Thai block (U+0E00 + n), which the Thai code page
// keeps as byte n + 0xA0.
constexpr int KoKai = 0x01, HoHip = 0x2B, OAng = 0x2D, YoYak = 0x22, WoWaen = 0x27, RoRuea = 0x23, LoLing = 0x25;
constexpr int SaraA = 0x30, MaiHanAkat = 0x31, SaraAa = 0x32, SaraAm = 0x33, SaraI = 0x34, SaraIi = 0x35,
              SaraUe = 0x36, SaraUee = 0x37, SaraU = 0x38, SaraUu = 0x39;
constexpr int SaraE = 0x40, SaraAe = 0x41, SaraO = 0x42, SaraAiMaimuan = 0x43, SaraAiMaimalai = 0x44;
constexpr int MaiTaikhu = 0x47, MaiEk = 0x48, MaiChattawa = 0x4B, Thanthakhat = 0x4C;

bool isConsonant(int c) { return c >= KoKai && c <= 0x2E && c != 0x24 && c != 0x26; }
bool isToneMark(int c) { return c >= MaiEk && c <= MaiChattawa; }

ConsonantClass classOf(int c) {
  switch (c) {
    case 0x01: case 0x08: case 0x0E: case 0x0F: case 0x14: case 0x15: case 0x1A: case 0x1B: case OAng:
      return ConsonantClass::Mid;
    case 0x02: case 0x03: case 0x09: case 0x10: case 0x16: case 0x1C: case 0x1D: case 0x28: case 0x29: case 0x2A:
    case HoHip:
      return ConsonantClass::High;
    default:
      return ConsonantClass::Low;
  }
}

// The low consonants a silent ห before them makes high: ง ญ น ม ย ร ล ว.
bool isLowSonorant(int c) {
  return c == 0x07 || c == 0x0D || c == 0x19 || c == 0x21 || c == YoYak || c == RoRuea || c == LoLing || c == WoWaen;
}

// A final consonant that leaves the syllable live: the nasals and the glides (ง, น and
// the letters said n at the end, ม, ย, ว). The others end it in a stop.
bool isSonorantFinal(int c) {
  return c == 0x07 || c == 0x0D || c == 0x13 || c == 0x19 || c == 0x21 || c == YoYak || c == RoRuea ||
         c == LoLing || c == 0x2C || c == WoWaen;
}

// The consonants that begin a cluster with ร, ล or ว (กร, ปล, ขว, and the clusters said
// as one sound such as ทร, จร, สร).
bool beginsCluster(int c) {
  return c == 0x01 || c == 0x02 || c == 0x04 || c == 0x15 || c == 0x1B || c == 0x1C || c == 0x1E || c == 0x17 ||
         c == 0x08 || c == 0x0B || c == 0x28 || c == 0x2A;
}

bool isVowelSign(int c) { return (c >= SaraA && c <= SaraUu) || c == MaiTaikhu || c == 0x45; }

std::vector<int> letters(const std::string& thai) {
  std::vector<int> out;
  for (unsigned char b : thai) out.push_back(b >= 0xA1 && b <= 0xFB ? b - 0xA0 : -1);
  return out;
}

}  // namespace

const char* toneName(Tone t) {
  constexpr const char* names[] = {"mid", "low", "falling", "high", "rising"};
  return names[toneIndex(t)];
}

std::optional<Tone> toneByRule(ConsonantClass initial, int mark, bool live, bool longVowel) {
  if (mark < NoMark || mark > 4) return std::nullopt;
  if (initial == ConsonantClass::Mid) {
    constexpr Tone marked[] = {Tone::Mid, Tone::Low, Tone::Falling, Tone::High, Tone::Rising};
    return mark == NoMark && !live ? Tone::Low : marked[mark];
  }
  if (mark > 2) return std::nullopt;
  if (initial == ConsonantClass::High) {
    if (mark == 1) return Tone::Low;
    if (mark == 2) return Tone::Falling;
    return live ? Tone::Rising : Tone::Low;
  }
  if (mark == 1) return Tone::Falling;
  if (mark == 2) return Tone::High;
  if (live) return Tone::Mid;
  return longVowel ? Tone::Falling : Tone::High;
}

std::optional<SpelledSyllable> readSyllable(const std::string& thai) {
  std::vector<int> s = letters(thai);
  if (s.empty() || std::count(s.begin(), s.end(), -1) > 0) return std::nullopt;
  // A letter under the silencer is not said: drop it with the mark.
  for (std::size_t i = 1; i < s.size(); ++i)
    if (s[i] == Thanthakhat && isConsonant(s[i - 1])) s.erase(s.begin() + static_cast<long>(i - 1), s.begin() + static_cast<long>(i + 1)), i = 0;
  if (std::count(s.begin(), s.end(), Thanthakhat) > 0) return std::nullopt;
  SpelledSyllable out;
  // The tone mark stands over the initial; where it stands does not change the vowel.
  int marks = 0;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (isToneMark(s[i])) {
      out.mark = s[i] - MaiEk + 1;
      ++marks;
      s.erase(s.begin() + static_cast<long>(i)), --i;
    }
  if (marks > 1) return std::nullopt;

  std::size_t i = 0;
  int lead = 0;
  if (s[i] >= SaraE && s[i] <= SaraAiMaimalai) lead = s[i++];
  if (i >= s.size() || !isConsonant(s[i])) return std::nullopt;
  int initial = s[i++];
  out.initial = classOf(initial);
  auto at = [&](std::size_t k) { return k < s.size() ? s[k] : 0; };
  // A silent ห before a low sonorant makes it high; อ before ย makes it mid (อย่า, อยู่).
  if (initial == HoHip && isLowSonorant(at(i))) {
    initial = s[i++];
  } else if (initial == OAng && at(i) == YoYak && at(i + 1) != 0) {
    initial = s[i++];
  }
  // ร, ล or ว after the initial belongs to it when a vowel follows, or when it ends a word
  // whose vowel came first (ไกล).
  const int second = at(i);
  if ((second == RoRuea || second == LoLing || second == WoWaen) && beginsCluster(initial)) {
    const int next = at(i + 1);
    const bool vowelNext = isVowelSign(next) && !(second == WoWaen && next == 0);
    const bool endsLeadWord = next == 0 && (lead == SaraAiMaimuan || lead == SaraAiMaimalai || lead == SaraO);
    const bool vowelLed = lead != 0 && isConsonant(next);
    // กล้วย: ล, then the vowel -ว- and a final; กลม: ล, then a final after a short o.
    const bool beforeWithoutSign = second != WoWaen && isConsonant(next) &&
                                   ((next == WoWaen && isConsonant(at(i + 2)) && at(i + 3) == 0) || at(i + 2) == 0);
    if (vowelNext || endsLeadWord || vowelLed || beforeWithoutSign) ++i;
  }
  std::vector<int> rest(s.begin() + static_cast<long>(i), s.end());
  auto finalOf = [](const std::vector<int>& r, std::size_t from) -> std::optional<int> {
    if (from == r.size()) return 0;
    if (from + 1 == r.size() && isConsonant(r[from])) return r[from];
    return std::nullopt;
  };
  // Fills live and the vowel's length from the final (0 for none) and a long vowel.
  auto settle = [&out](int final, bool longVowel) {
    out.longVowel = longVowel;
    out.live = final != 0 ? isSonorantFinal(final) : longVowel;
    return out;
  };
  const std::size_t n = rest.size();
  const int r0 = n > 0 ? rest[0] : 0, r1 = n > 1 ? rest[1] : 0;
  switch (lead) {
    case SaraAiMaimuan:
    case SaraAiMaimalai:
      // ไ and ใ end in their own glide: live whatever the length (ไทย: the ย is not said).
      if (n == 0 || (n == 1 && rest[0] == YoYak)) {
        out.longVowel = false;
        out.live = true;
        return out;
      }
      return std::nullopt;
    case SaraE:
    case SaraAe:
    case SaraO: {
      if (n == 0) return settle(0, true);
      if (r0 == SaraA && n == 1) return settle(0, false);
      if (r0 == MaiTaikhu) {
        if (auto f = finalOf(rest, 1); f && *f) return settle(*f, false);
        return std::nullopt;
      }
      if (lead == SaraE && r0 == SaraAa) {
        // เ-า says ao, live; เ-าะ a short open o.
        if (n == 1) {
          out.longVowel = false;
          out.live = true;
          return out;
        }
        if (n == 2 && r1 == SaraA) return settle(0, false);
        return std::nullopt;
      }
      if (lead == SaraE && ((r0 == SaraIi && r1 == YoYak) || (r0 == SaraUee && r1 == OAng))) {
        if (n == 3 && rest[2] == SaraA) return settle(0, false);
        if (auto f = finalOf(rest, 2)) return settle(*f, true);
        return std::nullopt;
      }
      if (lead == SaraE && r0 == SaraI) {
        if (auto f = finalOf(rest, 1); f && *f) return settle(*f, true);  // เดิน, เกิด: a long vowel
        return std::nullopt;
      }
      if (lead == SaraE && r0 == OAng) {
        if (n == 1) return settle(0, true);
        if (n == 2 && r1 == SaraA) return settle(0, false);
        return std::nullopt;
      }
      if (auto f = finalOf(rest, 0)) return settle(*f, true);
      return std::nullopt;
    }
    default:
      break;
  }
  if (n == 0) return std::nullopt;  // a consonant alone: no vowel to read
  switch (r0) {
    case SaraA:
      if (n == 1) return settle(0, false);
      return std::nullopt;
    case MaiHanAkat:
      if (r1 == WoWaen) {
        if (n == 3 && rest[2] == SaraA) return settle(0, false);
        if (auto f = finalOf(rest, 2)) return settle(*f, true);
        return std::nullopt;
      }
      if (auto f = finalOf(rest, 1); f && *f) return settle(*f, false);
      return std::nullopt;
    case SaraAa:
    case SaraIi:
    case SaraUu:
      if (auto f = finalOf(rest, 1)) return settle(*f, true);
      return std::nullopt;
    case SaraAm:
      if (n == 1) {
        out.longVowel = false;
        out.live = true;
        return out;
      }
      return std::nullopt;
    case SaraI:
    case SaraUe:
    case SaraU:
      if (auto f = finalOf(rest, 1)) return settle(*f, false);
      return std::nullopt;
    case SaraUee:
      if (r1 == OAng) {
        if (auto f = finalOf(rest, 2); f && *f == 0) return settle(0, true);
        return std::nullopt;
      }
      if (auto f = finalOf(rest, 1); f && *f) return settle(*f, true);
      return std::nullopt;
    case MaiTaikhu:
      // ก็: a short o, said without a final.
      if (n == 1) return settle(0, false);
      return std::nullopt;
    case OAng:
      // -อ and -อ- say a long open o.
      if (auto f = finalOf(rest, 1)) return settle(*f, true);
      return std::nullopt;
    case WoWaen:
      // -ว- between consonants says a long ua (สวน, ม่วง); ว alone at the end, a final.
      if (n == 2 && isConsonant(r1)) return settle(r1, true);
      if (n == 1) return settle(WoWaen, false);
      return std::nullopt;
    default:
      // Consonants without a vowel sign: a short o between them (คน, นก), or a long open
      // one before ร (พร).
      if (n == 1 && isConsonant(r0)) return settle(r0, r0 == RoRuea);
      return std::nullopt;
  }
}

namespace {

// spelledTones, telling as well whether the spelling is one syllable at all.
std::vector<Tone> spelledTones(const std::string& thai, bool& oneSyllable) {
  // Everyday words said otherwise than spelled: the spoken tone beside the spelled one (a
  // lesson may write either), and ก็, whose spelling gives low, said falling only.
  static const struct {
    const char* thai;  // Thai code page
    Tone spoken;
    bool spelledToo;
  } irregular[] = {
      {"\xE0\xA2\xD2", Tone::High, true},  // เขา he, she
      {"\xA9\xD1\xB9", Tone::High, true},  // ฉัน I
      {"\xE4\xCB\xC1", Tone::High, true},  // ไหม the question word
      {"\xCB\xC3\xD7\xCD", Tone::High, true},  // หรือ or
      {"\xA1\xE7", Tone::Falling, false},   // ก็ also
  };
  std::vector<Tone> out;
  const auto syllable = readSyllable(thai);
  oneSyllable = syllable.has_value();
  if (syllable)
    if (const auto byRule = toneByRule(syllable->initial, syllable->mark, syllable->live, syllable->longVowel))
      out.push_back(*byRule);
  for (const auto& word : irregular)
    if (thai == word.thai) {
      if (!word.spelledToo) out.clear();
      out.insert(out.begin(), word.spoken);
      return out;
    }
  return out;
}

}  // namespace

std::vector<Tone> spelledTones(const std::string& thai) {
  bool oneSyllable = false;
  return spelledTones(thai, oneSyllable);
}

namespace {

// The tone a Windows-1252 letter marks (à low, â falling, á high, ä rising), or none.
std::optional<Tone> markedTone(unsigned char c) {
  if (c < 0xC0 || c == 0xD7 || c == 0xF7) return std::nullopt;
  const unsigned char small = c < 0xE0 ? c + 0x20 : c;
  switch (small) {
    case 0xE0: case 0xE8: case 0xEC: case 0xF2: case 0xF9: return Tone::Low;
    case 0xE1: case 0xE9: case 0xED: case 0xF3: case 0xFA: case 0xFD: return Tone::High;
    case 0xE2: case 0xEA: case 0xEE: case 0xF4: case 0xFB: return Tone::Falling;
    case 0xE4: case 0xEB: case 0xEF: case 0xF6: case 0xFC: case 0xFF: return Tone::Rising;
    default: return std::nullopt;
  }
}

// The plain letter under a marked one (à -> a).
char plainLetter(unsigned char c) {
  static const char base[] = "aaaaaaaceeeeiiiidnooooo/ouuuuyty";
  if (c < 0xC0) return static_cast<char>(std::tolower(c));
  const unsigned char small = c < 0xE0 ? c + 0x20 : c;
  return base[small - 0xE0];
}

bool isLetter(unsigned char c) { return std::isalpha(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7) || c == '\''; }
bool isVowelLetter(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y'; }

std::vector<std::string> syllables(const std::string& phonetic) {
  std::vector<std::string> out;
  std::string current;
  for (unsigned char c : phonetic) {
    if (isLetter(c) && c != '\'') {
      current += static_cast<char>(c);
    } else if (c != '\'') {
      if (!current.empty()) out.push_back(current);
      current.clear();
    }
  }
  if (!current.empty()) out.push_back(current);
  return out;
}

}  // namespace

std::optional<std::vector<Tone>> transcribedTones(const std::string& phonetic) {
  std::vector<Tone> out;
  for (const std::string& syllable : syllables(phonetic)) {
    std::optional<Tone> tone;
    for (std::size_t k = 0; k < syllable.size(); ++k) {
      const auto marked = markedTone(static_cast<unsigned char>(syllable[k]));
      if (!marked) continue;
      // An ï after a vowel is the French final i (tchâï), no tone.
      if (*marked == Tone::Rising && plainLetter(static_cast<unsigned char>(syllable[k])) == 'i' && k > 0 &&
          isVowelLetter(plainLetter(static_cast<unsigned char>(syllable[k - 1]))))
        continue;
      if (tone && *tone != *marked) return std::nullopt;
      tone = marked;
    }
    out.push_back(tone.value_or(Tone::Mid));
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::string toneFreeKey(const std::string& phonetic) {
  std::string key;
  for (unsigned char c : phonetic) {
    if (!isLetter(c) || c == '\'') {
      if (!key.empty() && key.back() != ' ') key += ' ';
      continue;
    }
    key += plainLetter(c);
  }
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

EntryTones entryTones(const std::string& thai, const std::string& phonetic) {
  EntryTones out;
  const auto heard = transcribedTones(phonetic);
  if (!heard) {
    out.problem = phonetic.find_first_not_of(' ') == std::string::npos ? "no transcription"
                                                                         : "a syllable of the transcription has two tone marks";
    return out;
  }
  bool oneSyllable = false;
  const std::vector<Tone> spelled = heard->size() == 1 ? spelledTones(thai, oneSyllable) : std::vector<Tone>{};
  if (oneSyllable) {
    if (spelled.empty()) {
      out.problem = "the spelling gives no tone (a tone mark its consonant is not written with)";
      return out;
    }
    if (std::find(spelled.begin(), spelled.end(), heard->front()) == spelled.end()) {
      out.problem = std::string("the transcription says ") + toneName(heard->front()) + ", the spelling " +
                    toneName(spelled.front());
      return out;
    }
  }
  out.tones = *heard;
  return out;
}

}  // namespace tones
