#include "progress/progress_file.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace progress {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

bool needsEscape(unsigned char c) { return c < 32 || c == 127; }

void appendText(std::string& line, std::string_view text) {
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      line += "\\\\";
    } else if (needsEscape(c)) {
      line += "\\x";
      line += HexDigits[c >> 4];
      line += HexDigits[c & 15];
    } else {
      line += ch;
    }
  }
}

int hexValue(char c) {
  for (int v = 0; v < 16; ++v)
    if (HexDigits[v] == c) return v;
  return -1;
}

// The text of a field as the writer wrote it, or nullopt for any other form.
std::optional<std::string> readText(std::string_view field) {
  std::string text;
  text.reserve(field.size());
  for (std::size_t i = 0; i < field.size();) {
    // The plain run up to the next backslash goes over at once.
    const std::size_t plainEnd = std::min(field.find('\\', i), field.size());
    for (std::size_t k = i; k < plainEnd; ++k)
      if (needsEscape(static_cast<unsigned char>(field[k]))) return std::nullopt;
    text.append(field.data() + i, plainEnd - i);
    i = plainEnd;
    if (i == field.size()) break;
    if (i + 1 < field.size() && field[i + 1] == '\\') {
      text += '\\';
      i += 2;
      continue;
    }
    if (i + 3 >= field.size() || field[i + 1] != 'x') return std::nullopt;
    const int high = hexValue(field[i + 2]), low = hexValue(field[i + 3]);
    if (high < 0 || low < 0 || !needsEscape(static_cast<unsigned char>(high * 16 + low))) return std::nullopt;
    text += static_cast<char>(high * 16 + low);
    i += 4;
  }
  return text;
}

// A count as the writer writes it: decimal, no sign, no leading zero, at most INT_MAX.
std::optional<int> readCount(std::string_view field) {
  if (field.empty() || field.size() > 10 || (field.size() > 1 && field[0] == '0')) return std::nullopt;
  long long value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

// Counts as the file holds them end at the largest it can.
int sumOf(int a, int b) { return a > std::numeric_limits<int>::max() - b ? std::numeric_limits<int>::max() : a + b; }

// The N fields of a line, separated by single tabs; nullopt for more or fewer.
template <std::size_t N>
std::optional<std::array<std::string_view, N>> tabFields(std::string_view line) {
  std::array<std::string_view, N> fields;
  std::size_t start = 0;
  for (std::size_t f = 0; f < N; ++f) {
    const std::size_t tab = line.find('\t', start);
    const bool last = f + 1 == N;
    if (last != (tab == std::string_view::npos)) return std::nullopt;
    fields[f] = line.substr(start, last ? std::string_view::npos : tab - start);
    start = tab + 1;
  }
  return fields;
}

// One line's record and its two texts, or nullopt when the line is not in the writer's form.
struct Line {
  EntryRecord record;
  std::string first, second;
};

std::optional<Line> readLine(std::string_view line) {
  const auto split = tabFields<6>(line);
  if (!split) return std::nullopt;
  const auto& fields = *split;
  const auto box = readCount(fields[0]);
  const auto due = parseDay(fields[1]);
  const auto right = readCount(fields[2]), wrong = readCount(fields[3]);
  auto first = readText(fields[4]), second = readText(fields[5]);
  if (!box || *box < 1 || *box > TopBox || !due || !right || !wrong || !first || !second) return std::nullopt;
  return Line{EntryRecord{*box, *due, *right, *wrong}, std::move(*first), std::move(*second)};
}

// Adds a line's record under its key; false when the line names no word or one already read.
bool addLine(ParsedProgress& parsed, Line&& line) {
  if (parsed.oldForm) {
    if (line.second.empty()) return false;
    return parsed.old.emplace(OldKey{std::move(line.first), std::move(line.second)}, line.record).second;
  }
  // A word is named by its German word; a list without Thai script leaves the Thai empty.
  if (line.second.empty()) return false;
  // The writer writes the records in key order, so each one goes in at the end.
  const std::size_t before = parsed.records.size();
  parsed.records.emplace_hint(parsed.records.end(), EntryKey{std::move(line.first), std::move(line.second)}, line.record);
  return parsed.records.size() != before;
}

constexpr std::string_view AnswersLineStart = "answers\t";

// One day's answers: the day and its counts; nullopt for any other form.
std::optional<std::pair<Day, DayAnswers>> readAnswersLine(std::string_view line) {
  const auto fields = tabFields<3>(line.substr(AnswersLineStart.size()));
  if (!fields) return std::nullopt;
  const auto day = parseDay((*fields)[0]);
  const auto right = readCount((*fields)[1]), wrong = readCount((*fields)[2]);
  // The writer leaves out a day without answers.
  if (!day || !right || !wrong || *right + static_cast<long long>(*wrong) == 0) return std::nullopt;
  return std::pair{*day, DayAnswers{*right, *wrong}};
}

// The tone count lines' names of the five tones, in their order.
constexpr const char* ToneWords[5] = {"mid", "low", "falling", "high", "rising"};
constexpr std::string_view ToneLineStart = "tones\t";

constexpr std::string_view SaidWord = "said";

// Five counts in the writer's form; nullopt for any other.
std::optional<std::array<int, 5>> readFiveCounts(const std::string_view* fields) {
  std::array<int, 5> counts{};
  for (int t = 0; t < 5; ++t) {
    const auto n = readCount(fields[t]);
    if (!n) return std::nullopt;
    counts[t] = *n;
  }
  return counts;
}

// One tone count line: the tone asked, its five counts heard and its five counts said (zero
// in a line without them); nullopt for any other form.
struct ToneLine {
  int asked = -1;
  std::array<int, 5> heard{}, said{};
};
std::optional<ToneLine> readToneLine(std::string_view line) {
  if (line.substr(0, ToneLineStart.size()) != ToneLineStart) return std::nullopt;
  line.remove_prefix(ToneLineStart.size());
  std::array<std::string_view, 12> fields;
  bool withSaid = false;
  if (const auto shortForm = tabFields<6>(line)) {
    std::copy(shortForm->begin(), shortForm->end(), fields.begin());
  } else if (const auto longForm = tabFields<12>(line); longForm && (*longForm)[6] == SaidWord) {
    fields = *longForm;
    withSaid = true;
  } else {
    return std::nullopt;
  }
  ToneLine tone;
  for (int t = 0; t < 5; ++t)
    if (fields[0] == ToneWords[t]) tone.asked = t;
  if (tone.asked < 0) return std::nullopt;
  const auto heard = readFiveCounts(&fields[1]);
  if (!heard) return std::nullopt;
  tone.heard = *heard;
  if (withSaid) {
    const auto said = readFiveCounts(&fields[7]);
    if (!said) return std::nullopt;
    tone.said = *said;
    // The writer gives the said counts only where there are any.
    if (tone.said == std::array<int, 5>{}) return std::nullopt;
  }
  // The writer leaves out a tone never asked.
  if (tone.heard == std::array<int, 5>{} && tone.said == std::array<int, 5>{}) return std::nullopt;
  return tone;
}

}  // namespace

std::string formatRecord(const EntryKey& key, const EntryRecord& record) {
  std::string line = std::to_string(record.box) + '\t' + dayText(record.due) + '\t' + std::to_string(record.right) +
                     '\t' + std::to_string(record.wrong) + '\t';
  appendText(line, key.thai);
  line += '\t';
  appendText(line, key.german);
  return line;
}

std::string formatProgress(const Records& records, const ToneCounts& tones, const AnswerDays& days,
                           const ToneCounts& said) {
  std::string bytes(ProgressHeader);
  bytes += "\r\n";
  for (const auto& [key, record] : records) bytes += formatRecord(key, record) + "\r\n";
  for (int asked = 0; asked < 5; ++asked) {
    const bool anySaid = said[asked] != std::array<int, 5>{};
    if (tones[asked] == std::array<int, 5>{} && !anySaid) continue;
    bytes += std::string(ToneLineStart) + ToneWords[asked];
    for (int n : tones[asked]) bytes += '\t' + std::to_string(n);
    if (anySaid) {
      bytes += '\t' + std::string(SaidWord);
      for (int n : said[asked]) bytes += '\t' + std::to_string(n);
    }
    bytes += "\r\n";
  }
  for (const auto& [day, answers] : days) {
    if (answers.right == 0 && answers.wrong == 0) continue;
    bytes += std::string(AnswersLineStart) + dayText(day) + '\t' + std::to_string(answers.right) + '\t' +
             std::to_string(answers.wrong) + "\r\n";
  }
  return bytes;
}

ParsedProgress parseProgress(std::string_view bytes) {
  ParsedProgress parsed;
  std::array<bool, 5> seenTones{};
  const auto bad = [&parsed](int line) {
    if (parsed.firstBad == 0) parsed.firstBad = line;
  };
  std::size_t start = 0;
  for (int number = 1; start < bytes.size(); ++number) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) {
      // Text after the last line end: a line that was cut.
      bad(number);
      break;
    }
    std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    // Carriage return and line feed, or a line feed alone as an editor may save it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (number == 1) {
      if (line == OldProgressHeader)
        parsed.oldForm = true;
      else if (line != ProgressHeader)
        bad(1);
      continue;
    }
    if (line.substr(0, ToneLineStart.size()) == ToneLineStart) {
      // A tone's counts stand once; a second line for it is damage, as a repeated entry is.
      const auto tone = readToneLine(line);
      if (!tone || seenTones[tone->asked]) {
        bad(number);
        continue;
      }
      seenTones[tone->asked] = true;
      parsed.tones[tone->asked] = tone->heard;
      parsed.said[tone->asked] = tone->said;
      continue;
    }
    if (line.substr(0, AnswersLineStart.size()) == AnswersLineStart) {
      // A day stands once; a second line for it is damage, as a repeated word is.
      const auto answers = readAnswersLine(line);
      if (!answers || !parsed.days.insert(*answers).second) bad(number);
      continue;
    }
    auto read = readLine(line);
    if (!read || !addLine(parsed, std::move(*read))) bad(number);
  }
  if (bytes.empty()) bad(1);
  return parsed;
}

Records migrate(const OldRecords& old, const OldKeyPlaces& places) {
  Records records;
  for (const auto& [oldKey, record] : old) {
    const auto found = places.find(oldKey);
    if (found == places.end()) continue;
    for (const EntryKey& key : found->second) {
      auto [at, added] = records.emplace(key, record);
      if (added) continue;
      EntryRecord& kept = at->second;
      const int right = sumOf(kept.right, record.right), wrong = sumOf(kept.wrong, record.wrong);
      if (record.due < kept.due) kept = record;
      kept.right = right;
      kept.wrong = wrong;
    }
  }
  return records;
}

}  // namespace progress
