// What the program tells of files it cannot use, in each interface language, with the
// variable parts the caller gives.
#include "program/program.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "core/codepage.h"
#include "testing/temp_dir.h"
#include "testing/test_program.h"

namespace program {
namespace {

using Notice = progress::ProgressNotice;
using Trouble = Notice::Trouble;
using Fate = Notice::Fate;

// The order is a contract with the case table below: the index of a code here is the index of its
// text in each row's four strings. Swapping two codes, or adding one, means reordering or
// extending every row and the loop bound of 4. The codes themselves go to loadInterfaceTexts
// unchanged.
const char* const Languages[] = {"D", "F", "GB", "NL"};

// Builds a notice in one expression so that a table row can hold it. The arguments are positional,
// and the last two are both int: error is the reason for a failed read or a failed setting aside,
// writeError the reason for a failed save. Exchanging them still compiles, but selects a different
// message. Rows pass 0 for a line or an error that plays no part, and an empty name when nothing
// was set aside.
Notice notice(Trouble trouble, Fate fate, int line, bool partial, const std::string& setAsideAs, int error,
              int writeError) {
  // Starts from the default notice, which the end of the first test expects to give no text at
  // all, so whatever a message says comes from the values assigned here.
  Notice n;
  n.trouble = trouble;
  n.fate = fate;
  n.line = line;
  n.partial = partial;
  n.setAsideAs = setAsideAs;
  n.error = error;
  n.writeError = writeError;
  return n;
}

// The system's wording is fetched at run time, so the expected texts follow the C library and its
// locale instead of fixing them. Returning a std::string matters: strerror may reuse its buffer,
// and one row calls this several times while its strings are being built.
std::string reason(int error) { return std::strerror(error); }

// Every notice the progress store gives, as the user reads it in each language (UTF-8 here,
// the interface's bytes there).
TEST(ProgressNotices, EachNoticeInEachLanguageWithItsValues) {
  // Each row pairs one notice with its complete text, so punctuation and spacing count too, such
  // as the space before a French colon or semicolon. The rows vary fate and partial together
  // because both choose the ending: set aside with partial true says the readable entries are
  // kept, with partial false that progress starts anew; left alone with partial true says the
  // entries are used in this session.
  const struct {
    const char* what;
    // Trouble and writeError are told independently. With Trouble::None and ENOSPC only the failed
    // save is reported; with Trouble::Damaged and EROFS both are, the damage first and the failed
    // save after a line feed, in one string.
    Notice notice;
    // Adjacent literals join before any plus sign applies, so a text broken over several source
    // lines needs its space inside the quotes at the break.
    std::string says[4];  // D, F, GB, NL
  } cases[] = {
      {"damaged, set aside, the rest kept",
       notice(Trouble::Damaged, Fate::SetAside, 3, true, "PROGRESS.BAD.2", 0, 0),
       {"Die Fortschrittsdatei PROGRESS.TXT ist beschädigt oder stammt nicht von Vocarro (Zeile 3). Die Datei wurde als "
        "PROGRESS.BAD.2 beiseitegelegt; die lesbaren Einträge bleiben erhalten.",
        "Le fichier de progression PROGRESS.TXT est endommagé ou ne vient pas de Vocarro (ligne 3). Il a été mis de côté "
        "sous le nom PROGRESS.BAD.2 ; les entrées lisibles sont conservées.",
        "Vocarro's progress file PROGRESS.TXT is damaged or is not Vocarro's (line 3). It was set aside as "
        "PROGRESS.BAD.2; the entries that could be read are kept.",
        "Het voortgangsbestand PROGRESS.TXT is beschadigd of is niet van Vocarro (regel 3). Het is opzijgezet als "
        "PROGRESS.BAD.2; de leesbare gegevens blijven bewaard."}},
      {"too large, set aside", notice(Trouble::TooLarge, Fate::SetAside, 0, false, "PROGRESS.BAD", 0, 0),
       {"Die Fortschrittsdatei PROGRESS.TXT ist größer, als eine Fortschrittsdatei sein kann. Die Datei wurde als "
        "PROGRESS.BAD beiseitegelegt; Ihr Lernfortschritt beginnt neu.",
        "Le fichier de progression PROGRESS.TXT est plus grand qu'un fichier de progression ne peut l'être. Il a été mis "
        "de côté sous le nom PROGRESS.BAD ; vos progrès repartent de zéro.",
        "Vocarro's progress file PROGRESS.TXT is larger than a progress file can be. It was set aside as PROGRESS.BAD; "
        "your progress starts anew.",
        "Het voortgangsbestand PROGRESS.TXT is groter dan een voortgangsbestand kan zijn. Het is opzijgezet als "
        "PROGRESS.BAD; uw voortgang begint opnieuw."}},
      {"no file, in a folder that cannot be written", notice(Trouble::NotAFile, Fate::LeftAlone, 0, false, "", 0, 0),
       {"Die Fortschrittsdatei PROGRESS.TXT ist keine gewöhnliche Datei. Ihr Lernfortschritt bleibt nur erhalten, bis "
        "Sie Vocarro beenden.",
        "Le fichier de progression PROGRESS.TXT n'est pas un fichier ordinaire. Vos progrès ne sont conservés que "
        "jusqu'à ce que vous quittiez Vocarro.",
        "Vocarro's progress file PROGRESS.TXT is not a regular file. Your progress is kept only until you leave "
        "Vocarro.",
        "Het voortgangsbestand PROGRESS.TXT is geen gewoon bestand. Uw voortgang blijft alleen bewaard tot u Vocarro "
        "verlaat."}},
      {"damaged, in a folder that cannot be written", notice(Trouble::Damaged, Fate::LeftAlone, 1, true, "", 0, 0),
       {"Die Fortschrittsdatei PROGRESS.TXT ist beschädigt oder stammt nicht von Vocarro (Zeile 1). Die lesbaren "
        "Einträge werden in dieser Sitzung verwendet.",
        "Le fichier de progression PROGRESS.TXT est endommagé ou ne vient pas de Vocarro (ligne 1). Les entrées lisibles "
        "sont utilisées pendant cette session.",
        "Vocarro's progress file PROGRESS.TXT is damaged or is not Vocarro's (line 1). The entries that could be read "
        "are used in this session.",
        "Het voortgangsbestand PROGRESS.TXT is beschadigd of is niet van Vocarro (regel 1). De leesbare gegevens worden "
        "in deze sessie gebruikt."}},
      {"damaged, cannot be set aside", notice(Trouble::Damaged, Fate::NotSetAside, 12, true, "", EACCES, 0),
       {"Die Fortschrittsdatei PROGRESS.TXT ist beschädigt oder stammt nicht von Vocarro (Zeile 12). Die Datei kann "
        "nicht beiseitegelegt werden: " + reason(EACCES) + ". Die lesbaren Einträge werden verwendet, aber Ihr "
        "Lernfortschritt bleibt nur erhalten, bis Sie Vocarro beenden.",
        "Le fichier de progression PROGRESS.TXT est endommagé ou ne vient pas de Vocarro (ligne 12). Il ne peut pas être "
        "mis de côté : " + reason(EACCES) + ". Les entrées lisibles sont utilisées, mais vos progrès ne sont conservés "
        "que jusqu'à ce que vous quittiez Vocarro.",
        "Vocarro's progress file PROGRESS.TXT is damaged or is not Vocarro's (line 12). It cannot be set aside: " +
            reason(EACCES) + ". The entries that could be read are used, but your progress is kept only until you "
            "leave Vocarro.",
        "Het voortgangsbestand PROGRESS.TXT is beschadigd of is niet van Vocarro (regel 12). Het kan niet opzij worden "
        "gezet: " + reason(EACCES) + ". De leesbare gegevens worden gebruikt, maar uw voortgang blijft alleen bewaard "
        "tot u Vocarro verlaat."}},
      {"no file, cannot be set aside", notice(Trouble::NotAFile, Fate::NotSetAside, 0, false, "", EBUSY, 0),
       {"Die Fortschrittsdatei PROGRESS.TXT ist keine gewöhnliche Datei. Die Datei kann nicht beiseitegelegt werden: " +
            reason(EBUSY) + ". Ihr Lernfortschritt bleibt nur erhalten, bis Sie Vocarro beenden.",
        "Le fichier de progression PROGRESS.TXT n'est pas un fichier ordinaire. Il ne peut pas être mis de côté : " +
            reason(EBUSY) + ". Vos progrès ne sont conservés que jusqu'à ce que vous quittiez Vocarro.",
        "Vocarro's progress file PROGRESS.TXT is not a regular file. It cannot be set aside: " + reason(EBUSY) +
            ". Your progress is kept only until you leave Vocarro.",
        "Het voortgangsbestand PROGRESS.TXT is geen gewoon bestand. Het kan niet opzij worden gezet: " + reason(EBUSY) +
            ". Uw voortgang blijft alleen bewaard tot u Vocarro verlaat."}},
      {"cannot be read", notice(Trouble::Unreadable, Fate::LeftAlone, 0, false, "", EIO, 0),
       {"Vocarro kann seine Fortschrittsdatei PROGRESS.TXT nicht lesen: " + reason(EIO) +
            ". Ihr Lernfortschritt bleibt nur erhalten, bis Sie Vocarro beenden.",
        "Vocarro ne peut pas lire son fichier de progression PROGRESS.TXT : " + reason(EIO) +
            ". Vos progrès ne sont conservés que jusqu'à ce que vous quittiez Vocarro.",
        "Vocarro cannot read its progress file PROGRESS.TXT: " + reason(EIO) +
            ". Your progress is kept only until you leave Vocarro.",
        "Vocarro kan zijn voortgangsbestand PROGRESS.TXT niet lezen: " + reason(EIO) +
            ". Uw voortgang blijft alleen bewaard tot u Vocarro verlaat."}},
      {"a save that failed", notice(Trouble::None, Fate::LeftAlone, 0, false, "", 0, ENOSPC),
       {"Vocarro kann die Datei \"PROGRESS.TXT\" nicht schreiben: " + reason(ENOSPC) +
            ". Ihr Lernfortschritt bleibt erhalten, bis Sie Vocarro beenden.",
        "Vocarro ne peut pas écrire le fichier \"PROGRESS.TXT\" : " + reason(ENOSPC) +
            ". Vos progrès sont conservés jusqu'à ce que vous quittiez Vocarro.",
        "Vocarro cannot write the file \"PROGRESS.TXT\": " + reason(ENOSPC) +
            ". Your progress is kept until you leave Vocarro.",
        "Vocarro kan het bestand \"PROGRESS.TXT\" niet schrijven: " + reason(ENOSPC) +
            ". Uw voortgang blijft bewaard tot u Vocarro verlaat."}},
      {"set aside, and writing what was kept failed",
       notice(Trouble::Damaged, Fate::SetAside, 2, true, "PROGRESS.BAD", 0, EROFS),
       {"Die Fortschrittsdatei PROGRESS.TXT ist beschädigt oder stammt nicht von Vocarro (Zeile 2). Die Datei wurde als "
        "PROGRESS.BAD beiseitegelegt; die lesbaren Einträge bleiben erhalten.\nVocarro kann die Datei \"PROGRESS.TXT\" "
        "nicht schreiben: " + reason(EROFS) + ". Ihr Lernfortschritt bleibt erhalten, bis Sie Vocarro beenden.",
        "Le fichier de progression PROGRESS.TXT est endommagé ou ne vient pas de Vocarro (ligne 2). Il a été mis de côté "
        "sous le nom PROGRESS.BAD ; les entrées lisibles sont conservées.\nVocarro ne peut pas écrire le fichier "
        "\"PROGRESS.TXT\" : " + reason(EROFS) + ". Vos progrès sont conservés jusqu'à ce que vous quittiez Vocarro.",
        "Vocarro's progress file PROGRESS.TXT is damaged or is not Vocarro's (line 2). It was set aside as "
        "PROGRESS.BAD; the entries that could be read are kept.\nVocarro cannot write the file \"PROGRESS.TXT\": " +
            reason(EROFS) + ". Your progress is kept until you leave Vocarro.",
        "Het voortgangsbestand PROGRESS.TXT is beschadigd of is niet van Vocarro (regel 2). Het is opzijgezet als "
        "PROGRESS.BAD; de leesbare gegevens blijven bewaard.\nVocarro kan het bestand \"PROGRESS.TXT\" niet schrijven: " +
            reason(EROFS) + ". Uw voortgang blijft bewaard tot u Vocarro verlaat."}},
  };
  // Language is the outer loop, so each set of texts is loaded once and then serves all nine rows,
  // 36 comparisons in all.
  for (int k = 0; k < 4; ++k) {
    // A new object for each language, so no text loaded for the previous one can stand in for a
    // text this one lacks.
    texts::InterfaceTexts t;
    texts::loadInterfaceTexts(t, Languages[k]);
    // The result is converted to UTF-8 before comparing because the expected literals hold
    // accented letters in that form. EXPECT rather than ASSERT lets the remaining rows and
    // languages run after a mismatch, and the streamed code and description tell which one
    // differed.
    for (const auto& c : cases)
      EXPECT_EQ(core::toUtf8(progressNoticeText(t, c.notice), core::CodePage::Western), c.says[k])
          << Languages[k] << ", " << c.what;
  }
  // A notice with no trouble and no write error must give an empty string, not a blank or
  // half-filled sentence.
  texts::InterfaceTexts t;
  texts::loadInterfaceTexts(t, "GB");
  EXPECT_EQ(progressNoticeText(t, Notice{}), "") << "nothing to tell";
}

// A stop message shows while the progress store is asked to save, then the program ends
// with status 1; the trace goes where a death test can read it.
struct StderrTrace : core::Trace {
  // Standard error is the stream a death test captures. The text is passed as an argument, not as
  // the format, so a percent sign in it is printed as it stands. The line feed added here is the
  // one the patterns below expect between the alert and the exit line.
  void line(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

// The four cases give each language and each kind of file action one turn, with a different error
// each time, rather than trying every combination.
TEST(FatalFileErrors, TheStopMessageIsInTheInterfaceLanguage) {
  const struct {
    // Names a text without its language: the key is fixed in the table, while the wording comes
    // from whichever texts are loaded when the case runs.
    texts::TextKey action;
    const char* language;
    // Unlike the notices above, these patterns spell out the system's wording and number, for
    // example EISDIR as "Is a directory" and 21. They therefore hold only where the C library uses
    // those numbers and English messages.
    int error;
    // Escaped twice, once for C++ and once for the regular expression. Five backslashes and a
    // quote in the source become two backslashes and a quote in the pattern, which match one
    // backslash and a quote in the trace. Parentheses and full stops are escaped so that they
    // match literally. Since "exit 1" follows the alert's line directly, a trace line between the
    // two would fail the case.
    const char* says;  // a regular expression of the trace
  } cases[] = {
      {&texts::InterfaceTexts::txtCannotOpenFile, "GB", ENOENT,
       "alert 3 \"Vocarro cannot open the file \\\\\"004.DAT\\\\\": No such file or directory \\(error 2\\)\\.\"\nexit 1"},
      {&texts::InterfaceTexts::txtCannotReadFile, "NL", EIO,
       "alert 3 \"Vocarro kan het bestand \\\\\"004.DAT\\\\\" niet lezen: Input/output error \\(fout 5\\)\\.\"\nexit 1"},
      {&texts::InterfaceTexts::txtCannotCreateFile, "F", EISDIR,
       "alert 3 \"Vocarro ne peut pas créer le fichier \\\\\"004.DAT\\\\\" : Is a directory \\(erreur 21\\)\\.\"\nexit 1"},
      {&texts::InterfaceTexts::txtCannotWriteFile, "D", ENOSPC,
       "alert 3 \"Vocarro kann die Datei \\\\\"004.DAT\\\\\" nicht schreiben: No space left on device \\(Fehler "
       "28\\)\\.\"\nexit 1"},
  };
  for (const auto& c : cases) {
    // Directory and program are made anew for each case, so nothing carries over from one to the
    // next. The directory is declared first and so outlives the program that uses it.
    fixture::TempDir dir;
    fixture::TestProgram t;
    StderrTrace trace;
    t.services.setTrace(&trace);
    // Must come before the death test, because the message is looked up in these texts when the
    // error is reported.
    texts::loadInterfaceTexts(t.p.texts, c.language);
    // The call runs in a child process, so its exit ends neither the test nor the loop. The case
    // passes only if the child exits by itself with status 1 and its standard error contains the
    // pattern; a call that returned would fail it. The error number is handed over as an argument,
    // so no file has to fail for real.
    EXPECT_EXIT(fatalFileError(t.p, "004.DAT", c.action, c.error), ::testing::ExitedWithCode(1), c.says) << c.language;
  }
}

}  // namespace
}  // namespace program
