// What writing lessons into a folder does to what is already there: the numbers a new lesson
// may take, the old lesson files kept before they are replaced, and the dictionary index that
// goes stale with every changed lesson.
#pragma once

#include <ostream>
#include <string>

namespace lessontool {

// The first lesson number from 1 without its NNN.DAT in dir: where Vocarro stops listing.
int firstFreeNumber(const std::string& dir);

// Whether lessons first .. last (import's parts) may be written into dir: no part after the
// first missing number, where Vocarro would never list it, and none over a lesson that is
// there unless replace is set. Otherwise says why on err, naming the number to use, and
// gives false.
bool numbersAreFree(const std::string& dir, int first, int last, bool replace, const std::string& path,
                    std::ostream& err);

// Keeps lesson number's files in dir under backup names beside them (NNN.DAT.BAK, ... or with
// ".2", ".3", ... when taken) and says so on out; false, said on err, when one cannot be kept.
bool keepOldLesson(const std::string& dir, int number, std::ostream& out, std::ostream& err);

// Removes the dictionary index files of dir, which were built from the lessons before a write:
// Vocarro builds them anew at the next lookup instead of finding words that are no longer
// there. Says what was removed; false, said on err, when one cannot be removed.
bool removeDictionaryIndex(const std::string& dir, std::ostream& out, std::ostream& err);

}  // namespace lessontool
