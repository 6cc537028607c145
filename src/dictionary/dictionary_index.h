// The dictionary index: nine sorted text files built from every word lesson, one line per
// entry, each text followed by the five digits of the lesson and entry it came from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "program/program.h"

namespace dictionary {

// Lesson number × 100 + entry number.
using EntryReference = std::int32_t;

constexpr int MaxIndexEntries = 15000;
constexpr int MaxLessonNumber = 255;
constexpr int MaxEntryNumber = 99;

// The largest index file read: a build writes at most 15,001 lines of up to 71 bytes (a
// 64-byte text, five digits, the line end), about 1 MiB; twice that leaves room for files
// made by hand. A larger file is damaged and is built again.
constexpr std::size_t MaxIndexFileBytes = std::size_t{2} << 20;

// One index file: its name and the lesson record field (from 0) whose text it holds.
struct IndexFile {
  const char* name;
  int field;
};
// In the order in which the files are written.
inline constexpr std::array<IndexFile, 9> IndexFiles = {{{"TH.DIC", 0},
                                                         {"D.DIC", 2},
                                                         {"D-PH.DIC", 1},
                                                         {"F.DIC", 6},
                                                         {"F-PH.DIC", 5},
                                                         {"GB.DIC", 10},
                                                         {"GB-PH.DIC", 9},
                                                         {"NL.DIC", 14},
                                                         {"NL-PH.DIC", 13}}};

struct IndexSlot {
  std::string text;
  EntryReference reference = 0;
};

// The working tables of one build: per index file, slot 0 the empty first line, then the
// entries in the order in which they were read.
using IndexColumn = std::vector<IndexSlot>;
using IndexColumns = std::array<IndexColumn, IndexFiles.size()>;

// Whether a German lesson title, as stored, marks a word lesson: it contains "wörter" once
// the ASCII capitals are made small (the capital Ö stays as it is).
bool isWordLesson(const std::string& germanTitle);

// The three-digit lesson text and the two-digit entry text of a reference.
struct FormattedReference {
  std::string lesson, entry;
};
FormattedReference formatEntryReference(EntryReference reference);

// Shows the progress notice, collects and writes the index, closes the notice.
void buildDictionaryIndex(program::Program& p);

// Reads the word lessons 001, 002, ... up to the first missing number.
IndexColumns collectIndexEntries(program::Program& p);

// Sorts each column by its texts (unsigned bytes, equal texts in reading order), writes the
// nine files, and clears the remembered hit so that the speak button stays silent.
void writeIndexFiles(program::Program& p, IndexColumns& columns);

// The bytes of one index file for a sorted column.
std::string indexFileBytes(const IndexColumn& column);

// Orders the entries of a column (slot 0 stays first).
void sortIndexColumn(IndexColumn& column);

}  // namespace dictionary
