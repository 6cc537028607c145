// Judging an answer the learner typed instead of choosing it: what counts as the same word,
// what counts as nearly right, and how the expected answer is shown with the difference
// marked. Texts are the program's bytes: Windows-1252 for the native words and the
// transcriptions, the Thai code page for the Thai script.
#pragma once

#include <string>
#include <string_view>

namespace trainer {

// What the expected text is: a native word of a language group (whose leading articles do
// not matter), a transcription (whose accents are tone marks), or the Thai script.
struct AnswerKind {
  enum Script { Native, Transcription, Thai } script = Native;
  int group = 0;  // the language group of a native word
};

enum class TypedMatch { Right, Almost, Wrong };

struct TypedVerdict {
  TypedMatch match = TypedMatch::Wrong;
  // The expected answer as the lesson writes it: for Almost the alternative that was nearly
  // typed, with what differs in brackets ("Kat[z]e"; a letter typed too many as "[-t]"); for
  // Wrong the whole field.
  std::string shown;
};

// Case, blanks around the answer, a leading article and which of the alternatives the field
// lists (separated by ";" or ",") do not matter. Accents or tone marks left out, or one typo
// (a letter wrong, missing, too many, or two swapped) in a word of five letters or more,
// make the answer nearly right.
TypedVerdict judgeTypedAnswer(std::string_view typed, std::string_view expected, AnswerKind kind);

}  // namespace trainer
