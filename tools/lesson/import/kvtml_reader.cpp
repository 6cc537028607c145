#include "import/kvtml_reader.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <map>
#include <set>

namespace lessontool {

namespace {

// The elements of a KVTML translation that hold one text (the DTD's #PCDATA children that
// belong to a word); grades, conjugations, images and the like have no place in a lesson.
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
  }
  return {};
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
              if (element == "multimedia") {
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
          entries.emplace_back(std::move(row), std::move(cells));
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
