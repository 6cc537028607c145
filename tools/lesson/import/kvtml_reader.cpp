#include "import/kvtml_reader.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <map>
#include <set>

namespace lessontool {

namespace {

// The elements of a KVTML translation that hold one text (the DTD's #PCDATA children that
// belong to a word); conjugations, images and the like have no place in a lesson. (Grades
// become progress, apart from the texts.)
const std::set<std::string> TranslationTexts = {"text", "pronunciation", "comment", "example",
                                                "paraphrase", "synonym", "antonym", "sound"};

constexpr const char* KvtmlOne =
    "KVTML 1, KVocTrain's format, which import does not read; open the file in Parley and save it, which writes "
    "KVTML 2, the version import reads";

// The text of the current element and of everything inside it, read in one loop: Qt's own
// reading of child elements recurses once per level, and a list nested 100,000 deep would
// overflow the stack.
std::string textOf(QXmlStreamReader& xml) {
  QString text;
  for (int depth = 1; depth > 0 && !xml.atEnd();) {
    switch (xml.readNext()) {
      case QXmlStreamReader::StartElement: ++depth; break;
      case QXmlStreamReader::EndElement: --depth; break;
      case QXmlStreamReader::Characters:
      case QXmlStreamReader::EntityReference: text += xml.text(); break;
      default: break;
    }
  }
  return text.toStdString();
}

// Where a language's elements go without --map, by the identifier's locale ("en_GB" is en),
// else by its name (KWordQuiz names its columns "English", "Deutsch", ... without a locale).
std::vector<int> kvtmlTargets(const std::string& locale, const std::string& name, const std::string& element) {
  std::string language = languageOf(locale);
  if (language.empty()) language = languageOf(name);
  if (language == "th") {
    if (element == "text") return {fieldOfColumn("thai")};
    if (element == "sound") return {SoundTarget};
    return {};
  }
  for (const char* lang : Languages) {
    if (language != lang) continue;
    if (element == "text") return {fieldOfColumn(language + "_word")};
    if (element == "comment") return {fieldOfColumn(language + "_remark")};
    // Where export puts a lesson's transcription for readers of that language and its literal
    // translation, so that a lesson comes back whole.
    if (element == "pronunciation") return {fieldOfColumn(language + "_phonetic")};
    if (element == "paraphrase") return {fieldOfColumn(language + "_literal")};
  }
  return {};
}

// A number of a grade: digits only, and no more than a count can be.
bool gradeNumber(const std::string& text, int& number) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  number = std::stoi(text);
  return true;
}

// The children of a <grade>: the box, the times asked and answered wrongly, the last day.
// False when one of the numbers is no number.
bool readGrade(QXmlStreamReader& xml, ListGrade& grade) {
  bool read = true;
  while (xml.readNextStartElement()) {
    const std::string name = xml.name().toString().toStdString();
    const std::string text = cellOf(textOf(xml), 0, false).text;
    if (name == "currentgrade")
      read = gradeNumber(text, grade.grade) && read;
    else if (name == "count")
      read = gradeNumber(text, grade.count) && read;
    else if (name == "errorcount")
      read = gradeNumber(text, grade.errors) && read;
    else if (name == "date")
      grade.date = text;
  }
  return read;
}

}  // namespace

bool readKvtml(std::string_view bytes, const std::string& name, WordList& list, Problems& problems) {
  list = WordList{};
  QXmlStreamReader xml(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  const auto line = [&xml] { return static_cast<int>(xml.lineNumber()); };
  const auto is = [&xml](const char* element) { return xml.name() == QLatin1String(element); };

  struct Identifier {
    std::string name, locale;
  };
  std::map<std::string, Identifier> identifiers;
  // Columns by translation id and element, in the order they first appear.
  std::map<std::pair<std::string, std::string>, std::size_t> columnOf;
  std::vector<std::pair<std::string, std::string>> keys;
  std::vector<std::pair<ListRow, std::map<std::size_t, ListCell>>> entries;
  std::map<std::string, std::size_t> rowOfId;  // entries by their id, which the lessons name them by
  struct Container {
    std::string name;
    std::vector<std::string> ids;
  };
  std::vector<Container> containers;  // the file's lessons, each before the lessons inside it
  bool tooMany = false;
  // What a lesson has no place for (grades, images, conjugations, the file's own lessons, ...),
  // counted by element, for the one note that names it.
  std::map<std::string, int> leftOut;
  const auto leaveOut = [&xml, &leftOut] {
    ++leftOut["<" + xml.name().toString().toStdString() + ">"];
    xml.skipCurrentElement();
  };
  const auto take = [&](const std::string& translation, const std::string& element, std::map<std::size_t, ListCell>& cells) {
    const auto key = std::make_pair(translation, element);
    if (!columnOf.count(key)) {
      if (keys.size() == MaxListColumns) {
        tooMany = true;
        xml.skipCurrentElement();
        return;
      }
      columnOf[key] = keys.size();
      keys.push_back(key);
    }
    const int at = line();
    cells[columnOf[key]] = cellOf(textOf(xml), at, false);
  };

  if (xml.readNextStartElement()) {
    if (!is("kvtml")) {
      problems.push_back(where(name, line()) + ": <" + xml.name().toString().toStdString() +
                         "> is not KVTML, which begins with <kvtml>");
      return false;
    }
    const std::string version = xml.attributes().value(QLatin1String("version")).toString().toStdString();
    if (!version.starts_with("2")) {
      // The first KVTML has no version attribute (or "1"): KVocTrain's files of KDE 3.
      problems.push_back(where(name, line()) + (version.empty() || version.starts_with("1")
                                                    ? std::string(": ") + KvtmlOne
                                                    : ": KVTML version " + inQuotes(version) +
                                                          "; import reads version 2, which Parley and KWordQuiz write"));
      return false;
    }
    while (xml.readNextStartElement()) {
      if (is("information")) {
        while (xml.readNextStartElement()) {
          if (is("title"))
            list.title = cellOf(textOf(xml), line(), false).text;
          else
            leaveOut();
        }
      } else if (is("identifiers")) {
        while (xml.readNextStartElement()) {
          if (!is("identifier")) {
            leaveOut();
            continue;
          }
          const std::string id = xml.attributes().value(QLatin1String("id")).toString().toStdString();
          Identifier identifier;
          while (xml.readNextStartElement()) {
            if (is("name"))
              identifier.name = cellOf(textOf(xml), line(), false).text;
            else if (is("locale"))
              identifier.locale = cellOf(textOf(xml), line(), false).text;
            else
              leaveOut();
          }
          identifiers[id] = identifier;
        }
      } else if (is("entries")) {
        while (xml.readNextStartElement()) {
          if (!is("entry")) {
            leaveOut();
            continue;
          }
          if (entries.size() == MaxListRows) {
            problems.push_back(where(name, line()) + ": more than " + std::to_string(MaxListRows) +
                               " entries, more than 255 lessons hold");
            return false;
          }
          const std::string entryId = xml.attributes().value(QLatin1String("id")).toString().toStdString();
          ListRow row;
          row.line = line();
          std::map<std::size_t, ListCell> cells;
          while (xml.readNextStartElement()) {
            if (!is("translation")) {
              leaveOut();
              continue;
            }
            const std::string id = xml.attributes().value(QLatin1String("id")).toString().toStdString();
            while (xml.readNextStartElement()) {
              const std::string element = xml.name().toString().toStdString();
              if (element == "grade") {
                ListGrade grade;
                grade.translation = id;
                grade.from = xml.attributes().value(QLatin1String("fromid")).toString().toStdString();
                if (readGrade(xml, grade))
                  row.grades.push_back(std::move(grade));
                else
                  ++leftOut["<grade> (not a grade: a count that is no number)"];
              } else if (element == "multimedia") {
                while (xml.readNextStartElement()) {
                  if (is("sound"))
                    take(id, "sound", cells);
                  else
                    leaveOut();
                }
              } else if (TranslationTexts.count(element)) {
                take(id, element, cells);
              } else {
                leaveOut();
              }
            }
          }
          if (!entryId.empty() && !rowOfId.count(entryId)) rowOfId[entryId] = entries.size();
          entries.emplace_back(std::move(row), std::move(cells));
        }
      } else if (is("lessons")) {
        // Lessons nest (a unit and its parts); they are read with a stack of their own, not by
        // recursion, so that no depth of nesting runs out of stack.
        std::vector<std::size_t> open;
        for (;;) {
          if (!xml.readNextStartElement()) {
            if (open.empty()) break;
            open.pop_back();
            continue;
          }
          if (is("container")) {
            containers.emplace_back();
            open.push_back(containers.size() - 1);
          } else if (open.empty()) {
            leaveOut();
          } else if (is("name")) {
            containers[open.back()].name = cellOf(textOf(xml), line(), false).text;
          } else if (is("entry") || is("containerentry")) {
            containers[open.back()].ids.push_back(xml.attributes().value(QLatin1String("id")).toString().toStdString());
            xml.skipCurrentElement();
          } else {
            leaveOut();
          }
        }
      } else {
        leaveOut();
      }
    }
  }
  if (tooMany) {
    problems.push_back(name + ": more than " + std::to_string(MaxListColumns) +
                       " kinds of text (translation ids and their elements); a lesson has 17 fields");
    return false;
  }
  if (xml.hasError()) {
    // KVocTrain wrote its files in the encoding of the desktop and its own DTD; such a file is
    // named for what it is rather than by the first XML error in it.
    const bool first = bytes.find("kvoctrain") != std::string_view::npos;
    problems.push_back(where(name, line()) + ", column " + std::to_string(xml.columnNumber()) +
                       ": not well-formed XML: " + xml.errorString().toStdString() +
                       (first ? std::string("; the file is ") + KvtmlOne : ""));
    return false;
  }

  // Each lesson of the file with entries becomes a lesson; an entry it names twice is taken once.
  int unknown = 0;
  for (const Container& container : containers) {
    ListLesson lesson;
    lesson.name = container.name;
    std::set<std::size_t> taken;
    for (const std::string& id : container.ids) {
      const auto found = rowOfId.find(id);
      if (found == rowOfId.end())
        ++unknown;
      else if (taken.insert(found->second).second)
        lesson.rows.push_back(found->second);
    }
    if (!lesson.rows.empty()) list.lessons.push_back(std::move(lesson));
  }
  if (unknown > 0)
    list.notes.push_back(name + ": " + std::to_string(unknown) + (unknown == 1 ? " entry" : " entries") +
                         " named in <lessons> but not in <entries>; left out");
  if (!leftOut.empty()) {
    std::string counted;
    for (const auto& [element, count] : leftOut) counted += (counted.empty() ? "" : ", ") + std::to_string(count) + " " + element;
    list.notes.push_back(name + ": left out, having no place in a lesson: " + counted);
  }
  for (const auto& [translation, element] : keys) {
    const auto found = identifiers.find(translation);
    const Identifier identifier = found == identifiers.end() ? Identifier{} : found->second;
    std::vector<std::string> bases;
    for (const std::string& base : {identifier.locale, identifier.name, translation})
      if (!base.empty()) bases.push_back(base);
    ListColumn column;
    for (const std::string& base : bases) {
      if (element == "text") column.names.push_back(base);
      column.names.push_back(base + "/" + element);
    }
    column.label = "<translation id=" + inQuotes(translation) + ">";
    if (!bases.empty() && bases[0] != translation) column.label += " (" + bases[0] + ")";
    column.label += " <" + element + ">";
    column.targets = kvtmlTargets(identifier.locale, identifier.name, element);
    column.translation = translation;
    list.columns.push_back(std::move(column));
  }
  for (auto& [row, cells] : entries) {
    for (std::size_t c = 0; c < keys.size(); ++c) {
      const auto found = cells.find(c);
      ListCell cell;
      cell.line = row.line;
      row.cells.push_back(found == cells.end() ? cell : found->second);
    }
    list.rows.push_back(std::move(row));
  }
  if (list.rows.empty()) {
    problems.push_back(name + ": no <entry> in <entries>");
    return false;
  }
  return true;
}

}  // namespace lessontool
