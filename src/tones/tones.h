// The tone of a Thai syllable, found two ways: from the marks of a transcription (the scheme
// of the bundled lessons: à low, â falling, á high, ä rising, no mark mid, on the first vowel
// letter of the syllable) and from the Thai spelling of one syllable (the initial consonant's
// class, whether the syllable is live or dead, the vowel's length and the tone mark). Pure:
// bytes in, tones out; the tone trainer, the lesson check and the pitch judging share it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tones {

enum class Tone { Mid = 0, Low = 1, Falling = 2, High = 3, Rising = 4 };
constexpr int ToneCount = 5;
constexpr Tone AllTones[ToneCount] = {Tone::Mid, Tone::Low, Tone::Falling, Tone::High, Tone::Rising};
inline int toneIndex(Tone t) { return static_cast<int>(t); }
// English names, for messages of the tools ("mid", "low", "falling", "high", "rising").
const char* toneName(Tone t);

enum class ConsonantClass { Mid, High, Low };
// The four tone marks by number: 0 none, 1 mai ek, 2 mai tho, 3 mai tri, 4 mai chattawa.
constexpr int NoMark = 0;

// The tone the rules give a syllable: its initial's class, its mark, live (ending in a long
// vowel or a sonorant) or dead (a short vowel or a stop), and, for a dead syllable, its
// vowel's length. None for a mark the class is never written with (high and low consonants
// take only the first two).
std::optional<Tone> toneByRule(ConsonantClass initial, int mark, bool live, bool longVowel);

// What the spelling of one syllable says: its class, mark, live or dead, vowel length.
struct SpelledSyllable {
  ConsonantClass initial = ConsonantClass::Mid;
  int mark = NoMark;
  bool live = true;
  bool longVowel = true;
};
// Reads Thai bytes (the Thai code page) as exactly one syllable; none when they are not one
// syllable the rules cover (several syllables, no vowel to read, two tone marks).
std::optional<SpelledSyllable> readSyllable(const std::string& thai);

// The tones a one-syllable Thai word may be said with: the one the rules give, and for the
// everyday words said otherwise than spelled the tone of speech as well (เขา, ฉัน, ไหม and
// หรือ high in speech; ก็ falling only). Empty when the rules give none.
std::vector<Tone> spelledTones(const std::string& thai);

// The tones of a transcription's syllables (Windows-1252 bytes; syllables are the runs of
// letters, so blanks, hyphens and punctuation part them). None when a syllable carries two
// different marks or there is no syllable.
std::optional<std::vector<Tone>> transcribedTones(const std::string& phonetic);

// A transcription without its tone marks, in small letters: two words the tone alone tells
// apart have the same key (ไกล klai and ใกล้ klâi; ขาว khäao and ข้าว khâao, but not เข่า
// khào, whose vowel is short).
std::string toneFreeKey(const std::string& phonetic);

// An entry's tones: those of its transcription, checked against the spelling when the word
// is one syllable. problem is "" when the tones are found and agree; else it says why the
// entry has none.
struct EntryTones {
  std::vector<Tone> tones;
  std::string problem;
};
EntryTones entryTones(const std::string& thai, const std::string& phonetic);

}  // namespace tones
