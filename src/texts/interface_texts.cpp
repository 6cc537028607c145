// The interface texts of the four languages, written as readable UTF-8 and turned into the
// program's Windows-1252 bytes once, when the table is first used.
#include "texts/interface_texts.h"

#include <array>
#include <cstring>
#include <vector>

#include "core/codepage.h"
#include "lessonfile/lesson_entry.h"

namespace texts {
namespace {

using Key = TextKey;

struct CommonText {
  Key key;
  const char* utf8;
};

// A key either has its own text per language or copies another key's text once that is set.
struct LanguageText {
  Key key;
  std::array<const char*, 4> utf8;  // D, F, GB, NL
  Key sameAs = nullptr;
};

const CommonText commonTexts[] = {
    {&InterfaceTexts::txtLangChoiceD, "D (DEUTSCH / THAI bzw. THAI /DEUTSCH)"},
    {&InterfaceTexts::txtLangChoiceF, "F (FRANÇAIS / THAI ou THAI / FRANÇAIS)"},
    {&InterfaceTexts::txtLangChoiceGB, "GB (ENGLISH / THAI or/and THAI / ENGLISH)"},
    {&InterfaceTexts::txtLangChoiceNL, "NL (NEDERLANDS / THAI of THAI / NEDERLANDS)"},
    {&InterfaceTexts::txtLanguageLabel, " language : "},
    {&InterfaceTexts::txtThaiLabel, " Thai : "},
    {&InterfaceTexts::txtVersionLine, "Vocarro212 - Version " VOCARRO_VERSION},
};

const LanguageText languageTexts[] = {
    {&InterfaceTexts::txtLanguageName, {"Deutsch", "Français", "English", "Nederlands"}},
    {&InterfaceTexts::txtLessonComplete, {"Sie haben soeben alle Fragen der Lektion beantwortet", "vous avez repondu tous les questions de cette leçon", "you have answered all the questions of this lesson", "U heeft alle vragen van deze les beantwoord"}},
    {&InterfaceTexts::txtFunctionsLabel, {" Programmfunktionen : ", " fonctions de programme : ", " program functions : ", " program funkties : "}},
    {&InterfaceTexts::txtLearnButton, {"Vokabel lernen", "apprendre", "to learn", "leren"}},
    {&InterfaceTexts::txtQuizButton, {"Vokabel abfragen", "interrogation", "interrogation", "ondervraging"}},
    {&InterfaceTexts::txtExitButton, {"Ende", "Sortie", "Exit", "UIT"}},
    {&InterfaceTexts::txtLearnTitle, {"Vocarro212 (Vokabel lernen)", "Vocarro212 (apprendre)", "Vocarro212 (to learn)", "Vocarro212 (leren)"}},
    {&InterfaceTexts::txtThaiScript, {"Thaischrift", "thai alfabet", "thai alfabet", "thai's alfabet"}},
    {&InterfaceTexts::txtThaiPhonetic, {"Thai-Lautschrift", "thai phonetic", "thai phonetic", "thai phonetisch"}},
    {&InterfaceTexts::txtOrdered, {"geordnet", "en succession", "in succession", "geordend"}},
    {&InterfaceTexts::txtUnordered, {"ungeordnet", "désorganisée", "arbitrarily", "ongeordend"}},
    {&InterfaceTexts::txtLoadLesson, {"Lektion Laden", "charger leçon", "load lesson", "les laden"}},
    {&InterfaceTexts::txtNativeLabel, {" Deutsch : ", " Français : ", " English : ", " Nederlands: "}},
    {&InterfaceTexts::txtLiteralLabel, {" wörtlich : ", " literallement : ", " literally : ", " woordelijk : "}},
    {&InterfaceTexts::txtRemarkLabel, {" Bemerkung : ", " notice : ", " notice : ", " opmerking : "}},
    {&InterfaceTexts::txtLessonLabel, {" Lektion : ", " leçon : ", " lesson : ", " les : "}},
    {&InterfaceTexts::txtQuizTitle, {"Vocarro212 (Vokabel abfragen)", "Vocarro212 (interrogation)", "Vocarro212 (interrogation)", "Vocarro212 (ondervraging)"}},
    {&InterfaceTexts::txtSolution, {"Lösung", "réponse", "answer", "antwoord"}},
    {&InterfaceTexts::txtQuestionLabel, {" Frage :  ", " question :  ", " question :  ", " vraag :  "}},
    {&InterfaceTexts::txtAnswerLabel, {" Antwort : ", " réponse : ", " answer : ", " antwoord : "}},
    {&InterfaceTexts::txtCorrectLabel, {" Richtig : ", " correct : ", " correct : ", " juist : "}},
    {&InterfaceTexts::txtWrongLabel, {" Falsch : ", " faux : ", " wrong : ", " fout : "}},
    {&InterfaceTexts::txtNumbersButton, {"Zahlen lernen", "apprendre les chiffres", "learning the numbers", "Cijfers leren"}},
    {&InterfaceTexts::txtTimeButton, {"Uhrzeit lernen", "apprendre dire le temps", "telling time", "De Tijd leren"}},
    {&InterfaceTexts::txtNumbersTitle, {"Vocarro212 (Zahlen lernen)", "Vocarro212 (apprendre les chiffres)", "Vocarro212 (learning the numbers)", "Vocarro212 (Cijfers leren)"}},
    {&InterfaceTexts::txtNumbersLabel, {" Zahlen : ", " Chiffres : ", " numbers : ", " Cijfers : "}},
    {&InterfaceTexts::txtRandom, {"Zufall", "par chance", "accidentally", "Toeval"}},
    {&InterfaceTexts::txtSpeak, {"Sprachausgabe", "écouter", "listening", "Geluidsweergave"}},
    {&InterfaceTexts::txtLessonChoiceTitle, {"Vocarro212 (Lektion laden)", "Vocarro212 (Charger Leçon)", "Vocarro212 (load lesson)", "Vocarro212 (Les laden)"}},
    {&InterfaceTexts::txtCancel, {"Abbruch", "échapper", "escape", "afbreken"}},
    {&InterfaceTexts::txtTimeTitle, {"Vocarro212 (Uhrzeit lernen)", "Vocarro212 (apprendre dire le temps)", "Vocarro212 (telling time)", "Vocarro212 (De Tijd leren)"}},
    {&InterfaceTexts::txtHourLabel, {"Std", "HR", "Hr", "UUR"}},
    {&InterfaceTexts::txtMinuteLabel, {"Min", "Min", "Min", "MIN"}},
    {&InterfaceTexts::txtTimeRandom, {"Zufall", "par chance", "accidentally", "Toeval"}},
    {&InterfaceTexts::txtSpeakTraditional, {"Sprachausgabe traditionell", "mot parlant traditionelle", "traditional spoken Thai", "Traditioneel gesproken Thai"}},
    {&InterfaceTexts::txtSpeakModern, {"Sprachausgabe modern", "mot parlant moderne", "modern spoken Thai", "Modern gesproken Thai"}},
    {&InterfaceTexts::txtDictionaryButton, {"Wörterbuch", "lexicon", "dictionary", "woordenboek"}},
    {&InterfaceTexts::txtDictionaryTitle, {"Vocarro212 (Wörterbuch)", "Vocarro212 (lexicon)", "Vocarro212 (dictionary)", "Vocarro212 (woordenboek)"}},
    {&InterfaceTexts::txtSearchLabel, {" Suchbegriff ", " mot a traduire ", " word to translate ", " te vertalen woord "}},
    {&InterfaceTexts::txtSearchNative, {" Deutsch ", " Français ", " English ", " Nederlands "}},
    {&InterfaceTexts::txtSearchPhonetic, {" Thai-Lautschrift ", " thai phonetic ", " thai phonetic ", " thai phonetisch "}},
    {&InterfaceTexts::txtSearchThai, {" Thaischrift ", " thai alfabet ", " thai alfabet ", " thai's alfabet "}},
    {&InterfaceTexts::txtResultNative, {" Deutsch : ", " Français : ", " English : ", " Nederlands: "}},
    {&InterfaceTexts::txtResultPhonetic, {" Thai-Lautschrift : ", " thai phonetic : ", " thai phonetic ", " thai phonetisch : "}},
    {&InterfaceTexts::txtResultThai, {" Thaischrift : ", " thai alfabet : ", " thai alfabet : ", " thai's alfabet : "}},
    {&InterfaceTexts::txtRebuildIndex, {"Index neu erstellen", "faire data lexicon", "make dictonarydata", "woordenboekdata samenstellen"}},
    {&InterfaceTexts::txtIndexBuilding, {"       Index für Wörterbuch wird erstellt", "         data du lexicon en preparation", "          dictonary under construction", "    woordenboek wordt nu samengesteld"}},
    {&InterfaceTexts::txtPleaseWait, {"                         Bitte warten !", "                        attendre s.v.p.", "                         please wait", "                        wachten a.u.b."}},
    {&InterfaceTexts::txtReviewButton, {"Wiederholen", "révision", "review", "herhalen"}},
    {&InterfaceTexts::txtReviewTitle, {"Vocarro212 (Wiederholen)", "Vocarro212 (révision)", "Vocarro212 (review)", "Vocarro212 (herhalen)"}},
    {&InterfaceTexts::txtDueLabel, {" fällig : ", " à revoir : ", " due : ", " herhalen : "}},
    {&InterfaceTexts::txtLearnedLabel, {" gelernt : ", " appris : ", " learned : ", " geleerd : "}},
    {&InterfaceTexts::txtNothingDue, {"Zur Zeit ist keine Vokabel zum Wiederholen fällig", "aucun mot n'est à revoir pour le moment", "no word is due for review now", "er zijn nu geen woorden te herhalen"}},
    {&InterfaceTexts::txtTypeAnswers, {"Eintippen", "taper", "type", "intypen"}},
    {&InterfaceTexts::txtChooseAnswers, {"Auswählen", "choisir", "choose", "kiezen"}},
    {&InterfaceTexts::txtCheckAnswer, {"Prüfen", "vérifier", "check", "controleren"}},
    {&InterfaceTexts::txtAlmostRight, {"fast richtig", "presque juste", "almost right", "bijna juist"}},
    {&InterfaceTexts::txtReviewSummary, {"Wörter wiederholt: %1, sofort richtig: %2, nach Wiederholung richtig: %3.", "mots révisés : %1, justes du premier coup : %2, justes après répétition : %3.", "words reviewed: %1, right at once: %2, right after a repeat: %3.", "woorden herhaald: %1, meteen juist: %2, juist na herhaling: %3."}},
    {&InterfaceTexts::txtReviewNext, {"Nächste Wiederholung: %1, fällige Wörter: %2.", "prochaine révision : %1, mots à revoir : %2.", "next review: %1, words due: %2.", "volgende herhaling: %1, te herhalen woorden: %2."}},
    {&InterfaceTexts::txtReviewNoneLater, {"Später ist kein Wort fällig.", "aucun mot n'est à revoir plus tard.", "no word is due later.", "er zijn later geen woorden te herhalen."}},
    {&InterfaceTexts::txtStatisticsButton, {"Statistik", "statistiques", "statistics", "statistieken"}},
    {&InterfaceTexts::txtStatisticsTitle, {"Vocarro212 (Statistik)", "Vocarro212 (statistiques)", "Vocarro212 (statistics)", "Vocarro212 (statistieken)"}},
    {&InterfaceTexts::txtForecastLabel, {" fällig in 30 Tagen : ", " à revoir sur 30 jours : ", " due in the next 30 days : ", " te herhalen in 30 dagen : "}},
    {&InterfaceTexts::txtBoxesLabel, {" Fächer je Lektion : ", " niveaux par leçon : ", " boxes per lesson : ", " vakken per les : "}},
    {&InterfaceTexts::txtAnswersLabel, {" Antworten der letzten 90 Tage : ", " réponses des 90 derniers jours : ", " answers of the last 90 days : ", " antwoorden van de laatste 90 dagen : "}},
    {&InterfaceTexts::txtBoxName, {"Fach", "niveau", "box", "vak"}},
    {&InterfaceTexts::txtDaysAxis, {"Tage", "jours", "days", "dagen"}},
    {&InterfaceTexts::txtWordsAxis, {"Wörter", "mots", "words", "woorden"}},
    {&InterfaceTexts::txtLessonsAxis, {"Lektion", "leçon", "lesson", "les"}},
    {&InterfaceTexts::txtSayForecast, {"%1 Wörter heute fällig, %2 morgen, %3 in den nächsten 30 Tagen", "%1 mots à revoir aujourd'hui, %2 demain, %3 dans les 30 jours", "%1 words due today, %2 tomorrow, %3 in the next 30 days", "%1 woorden vandaag te herhalen, %2 morgen, %3 in de komende 30 dagen"}},
    {&InterfaceTexts::txtSayBoxes, {"%1 Wörter in %2 Lektionen: Fach 1 %3, Fach 2 %4, Fach 3 %5, Fach 4 %6, Fach 5 %7", "%1 mots dans %2 leçons : niveau 1 %3, niveau 2 %4, niveau 3 %5, niveau 4 %6, niveau 5 %7", "%1 words in %2 lessons: box 1 %3, box 2 %4, box 3 %5, box 4 %6, box 5 %7", "%1 woorden in %2 lessen: vak 1 %3, vak 2 %4, vak 3 %5, vak 4 %6, vak 5 %7"}},
    {&InterfaceTexts::txtSayAnswers, {"%1 Antworten in 90 Tagen, %2 richtig, %3 falsch; heute %4", "%1 réponses en 90 jours, %2 justes, %3 fausses ; aujourd'hui %4", "%1 answers in 90 days, %2 right, %3 wrong; today %4", "%1 antwoorden in 90 dagen, %2 juist, %3 fout; vandaag %4"}},
    {&InterfaceTexts::txtToneButton, {"Töne", "tons", "tones", "tonen"}},
    {&InterfaceTexts::txtToneTitle, {"Vocarro212 (Töne)", "Vocarro212 (tons)", "Vocarro212 (tones)", "Vocarro212 (tonen)"}},
    {&InterfaceTexts::txtToneMid, {"mittel", "moyen", "mid", "midden"}},
    {&InterfaceTexts::txtToneLow, {"tief", "bas", "low", "laag"}},
    {&InterfaceTexts::txtToneFalling, {"fallend", "descendant", "falling", "dalend"}},
    {&InterfaceTexts::txtToneHigh, {"hoch", "haut", "high", "hoog"}},
    {&InterfaceTexts::txtToneRising, {"steigend", "montant", "rising", "stijgend"}},
    {&InterfaceTexts::txtToneExerciseLabel, {" Übung : ", " exercice : ", " exercise : ", " oefening : "}},
    {&InterfaceTexts::txtToneNameExercise, {"Welcher Ton?", "quel ton ?", "which tone?", "welke toon?"}},
    {&InterfaceTexts::txtToneSetExercise, {"Welches Wort?", "quel mot ?", "which word?", "welk woord?"}},
    {&InterfaceTexts::txtToneHearAgain, {"&Hören", "é&couter", "&hear", "&horen"}},
    {&InterfaceTexts::txtToneHearAll, {"&Alle hören", "&tous", "&all", "&alle"}},
    {&InterfaceTexts::txtToneShownLabel, {" richtig / gewählt ", " juste / choisi ", " right / chosen ", " juist / gekozen "}},
    {&InterfaceTexts::txtToneConfusionLabel, {" gehört als ", " entendu comme ", " heard as ", " gehoord als "}},
    {&InterfaceTexts::txtToneWordLabel, {" Wort : ", " mot : ", " word : ", " woord : "}},
    {&InterfaceTexts::txtNoTonedEntry, {"In den Lektionen ist kein Wort, dessen Ton Vocarro kennt.", "aucun mot des leçons n'a un ton que Vocarro connaît", "no word of the lessons has a tone Vocarro knows", "geen woord in de lessen heeft een toon die Vocarro kent"}},
    {&InterfaceTexts::txtNoToneSet, {"In den Lektionen sind keine Wörter, die sich nur im Ton unterscheiden.", "aucun mot des leçons ne diffère d'un autre par le ton seul", "no words of the lessons differ by their tone alone", "geen woorden in de lessen verschillen alleen in toon"}},
    {&InterfaceTexts::txtToneSayExercise, {"Sag es!", "dis-le", "say it", "zeg het"}},
    {&InterfaceTexts::txtToneRecord, {"&Sprechen", "&parler", "&speak", "&spreek"}},
    {&InterfaceTexts::txtToneStop, {"&Stopp", "sto&p", "&stop", "&stop"}},
    {&InterfaceTexts::txtToneSaidLabel, {" gesagt als ", " dit comme ", " said as ", " gezegd als "}},
    {&InterfaceTexts::txtToneSayLabel, {" Vorbild / du ", " modèle / vous ", " model / you ", " voorbeeld / jij "}},
    {&InterfaceTexts::txtToneModel, {"Vorbild", "modèle", "model", "voorbeeld"}},
    {&InterfaceTexts::txtToneYou, {"du", "vous", "you", "jij"}},
    {&InterfaceTexts::txtToneVerdictLabel, {" Ergebnis : ", " résultat : ", " result : ", " uitslag : "}},
    {&InterfaceTexts::txtToneYouSaid, {"gesagt", "dit", "said", "gezegd"}},
    {&InterfaceTexts::txtToneTooShort, {"zu kurz", "trop court", "too short", "te kort"}},
    {&InterfaceTexts::txtToneScore, {"Punkte", "points", "score", "score"}},
    {&InterfaceTexts::txtToneListening, {"Ich höre zu ...", "j'écoute ...", "listening ...", "ik luister ..."}},
    {&InterfaceTexts::txtNoMicrophone, {"kein Mikrofon gefunden", "aucun micro trouvé", "no microphone found", "geen microfoon gevonden"}},
    {&InterfaceTexts::txtNothingHeard, {"nichts gehört", "rien entendu", "nothing heard", "niets gehoord"}},
    {&InterfaceTexts::txtTooLoud, {"zu laut", "trop fort", "too loud", "te luid"}},
    {&InterfaceTexts::txtMicrophoneGone, {"das Mikrofon ist verstummt", "le micro s'est tu", "the microphone went away", "de microfoon is weggevallen"}},
    {&InterfaceTexts::txtSayContour, {"Tonverlauf", "courbe du ton", "tone contour", "toonverloop"}},
    {&InterfaceTexts::txtSayRightTone, {"richtig", "juste", "right", "juist"}},
    {&InterfaceTexts::txtSayChosenTone, {"gewählt", "choisi", "chosen", "gekozen"}},
    {&InterfaceTexts::txtSayAnswered, {"Antworten je Ton", "réponses par ton", "answers by tone", "antwoorden per toon"}},
    {&InterfaceTexts::txtNoSound, {"Vocarro findet kein Tonausgabegerät; die Wörter bleiben stumm, bis eines bereit ist.",
                                   "Vocarro ne trouve aucune sortie son ; les mots restent muets jusqu'à ce qu'elle soit prête.",
                                   "Vocarro finds no sound device; the words stay silent until one is ready.",
                                   "Vocarro vindt geen geluidsapparaat; de woorden blijven stil tot er een klaar is."}},
    {&InterfaceTexts::txtLessonTooShort,
     {"Die Lektionsdatei \"%1\" ist beschädigt: sie ist kürzer als ihr Titelsatz. Vocarro zeigt nur die Lektionen davor an.",
      "Le fichier de leçon \"%1\" est endommagé : il est plus court que son enregistrement de titre. Vocarro n'affiche que les leçons qui le précèdent.",
      "The lesson file \"%1\" is damaged: it is shorter than its title record. Vocarro lists only the lessons before it.",
      "Het lesbestand \"%1\" is beschadigd: het is korter dan zijn titelrecord. Vocarro toont alleen de lessen ervoor."}},
    {&InterfaceTexts::txtLessonNotAFile,
     {"Die Lektionsdatei \"%1\" ist beschädigt: sie ist keine gewöhnliche Datei. Vocarro zeigt nur die Lektionen davor an.",
      "Le fichier de leçon \"%1\" est endommagé : ce n'est pas un fichier ordinaire. Vocarro n'affiche que les leçons qui le précèdent.",
      "The lesson file \"%1\" is damaged: it is not a regular file. Vocarro lists only the lessons before it.",
      "Het lesbestand \"%1\" is beschadigd: het is geen gewoon bestand. Vocarro toont alleen de lessen ervoor."}},
    {&InterfaceTexts::txtLessonUnreadable,
     {"Die Lektionsdatei \"%1\" kann nicht gelesen werden: %2 (Fehler %3). Vocarro zeigt nur die Lektionen davor an.",
      "Le fichier de leçon \"%1\" ne peut pas être lu : %2 (erreur %3). Vocarro n'affiche que les leçons qui le précèdent.",
      "The lesson file \"%1\" cannot be read: %2 (error %3). Vocarro lists only the lessons before it.",
      "Het lesbestand \"%1\" kan niet worden gelezen: %2 (fout %3). Vocarro toont alleen de lessen ervoor."}},
    {&InterfaceTexts::txtFolderReadOnly,
     {"Vocarro kann nicht in den Ordner \"%1\" schreiben. Ihre Einstellungen werden nicht gespeichert, und ein jetzt erstellter Wörterbuch-Index und Ihr Lernfortschritt bleiben nur erhalten, bis Vocarro endet.",
      "Vocarro ne peut pas écrire dans le dossier \"%1\". Vos réglages ne seront pas enregistrés, et un index du lexique créé maintenant ainsi que vos progrès ne sont conservés que jusqu'à la fin de Vocarro.",
      "Vocarro cannot write into the folder \"%1\". Your settings will not be saved, and a dictionary index built now and your progress are kept only until Vocarro ends.",
      "Vocarro kan niet schrijven in de map \"%1\". Uw instellingen worden niet bewaard, en een nu samengestelde woordenboekindex en uw voortgang blijven alleen bewaard tot Vocarro stopt."}},
    {&InterfaceTexts::txtNoSoundFolder,
     {"Die Wörter bleiben stumm: es gibt keinen Ordner für ihre Tondateien.",
      "Les mots restent muets : il n'y a aucun dossier pour leurs fichiers son.",
      "Words cannot be spoken: there is no folder for their sound.",
      "De woorden blijven stil: er is geen map voor hun geluidsbestanden."}},
    {&InterfaceTexts::txtProgressDamaged,
     {"Die Fortschrittsdatei %1 ist beschädigt oder stammt nicht von Vocarro (Zeile %2).",
      "Le fichier de progression %1 est endommagé ou ne vient pas de Vocarro (ligne %2).",
      "Vocarro's progress file %1 is damaged or is not Vocarro's (line %2).",
      "Het voortgangsbestand %1 is beschadigd of is niet van Vocarro (regel %2)."}},
    {&InterfaceTexts::txtProgressTooLarge,
     {"Die Fortschrittsdatei %1 ist größer, als eine Fortschrittsdatei sein kann.",
      "Le fichier de progression %1 est plus grand qu'un fichier de progression ne peut l'être.",
      "Vocarro's progress file %1 is larger than a progress file can be.",
      "Het voortgangsbestand %1 is groter dan een voortgangsbestand kan zijn."}},
    {&InterfaceTexts::txtProgressNotAFile,
     {"Die Fortschrittsdatei %1 ist keine gewöhnliche Datei.",
      "Le fichier de progression %1 n'est pas un fichier ordinaire.",
      "Vocarro's progress file %1 is not a regular file.",
      "Het voortgangsbestand %1 is geen gewoon bestand."}},
    {&InterfaceTexts::txtProgressUnreadable,
     {"Vocarro kann seine Fortschrittsdatei %1 nicht lesen: %2.",
      "Vocarro ne peut pas lire son fichier de progression %1 : %2.",
      "Vocarro cannot read its progress file %1: %2.",
      "Vocarro kan zijn voortgangsbestand %1 niet lezen: %2."}},
    {&InterfaceTexts::txtProgressUsedNow,
     {"Die lesbaren Einträge werden in dieser Sitzung verwendet.",
      "Les entrées lisibles sont utilisées pendant cette session.",
      "The entries that could be read are used in this session.",
      "De leesbare gegevens worden in deze sessie gebruikt."}},
    {&InterfaceTexts::txtProgressSessionOnly,
     {"Ihr Lernfortschritt bleibt nur erhalten, bis Sie Vocarro beenden.",
      "Vos progrès ne sont conservés que jusqu'à ce que vous quittiez Vocarro.",
      "Your progress is kept only until you leave Vocarro.",
      "Uw voortgang blijft alleen bewaard tot u Vocarro verlaat."}},
    {&InterfaceTexts::txtProgressNotSetAside,
     {"Die Datei kann nicht beiseitegelegt werden: %1.",
      "Il ne peut pas être mis de côté : %1.",
      "It cannot be set aside: %1.",
      "Het kan niet opzij worden gezet: %1."}},
    {&InterfaceTexts::txtProgressPartlyUsed,
     {"Die lesbaren Einträge werden verwendet, aber Ihr Lernfortschritt bleibt nur erhalten, bis Sie Vocarro beenden.",
      "Les entrées lisibles sont utilisées, mais vos progrès ne sont conservés que jusqu'à ce que vous quittiez Vocarro.",
      "The entries that could be read are used, but your progress is kept only until you leave Vocarro.",
      "De leesbare gegevens worden gebruikt, maar uw voortgang blijft alleen bewaard tot u Vocarro verlaat."}},
    {&InterfaceTexts::txtProgressSetAsideKept,
     {"Die Datei wurde als %1 beiseitegelegt; die lesbaren Einträge bleiben erhalten.",
      "Il a été mis de côté sous le nom %1 ; les entrées lisibles sont conservées.",
      "It was set aside as %1; the entries that could be read are kept.",
      "Het is opzijgezet als %1; de leesbare gegevens blijven bewaard."}},
    {&InterfaceTexts::txtProgressSetAsideAnew,
     {"Die Datei wurde als %1 beiseitegelegt; Ihr Lernfortschritt beginnt neu.",
      "Il a été mis de côté sous le nom %1 ; vos progrès repartent de zéro.",
      "It was set aside as %1; your progress starts anew.",
      "Het is opzijgezet als %1; uw voortgang begint opnieuw."}},
    {&InterfaceTexts::txtProgressWriteFailed,
     {"Vocarro kann die Datei \"%1\" nicht schreiben: %2. Ihr Lernfortschritt bleibt erhalten, bis Sie Vocarro beenden.",
      "Vocarro ne peut pas écrire le fichier \"%1\" : %2. Vos progrès sont conservés jusqu'à ce que vous quittiez Vocarro.",
      "Vocarro cannot write the file \"%1\": %2. Your progress is kept until you leave Vocarro.",
      "Vocarro kan het bestand \"%1\" niet schrijven: %2. Uw voortgang blijft bewaard tot u Vocarro verlaat."}},
    {&InterfaceTexts::txtSettingsWriteFailed,
     {"Vocarro kann die Datei \"%1\" nicht schreiben: %2. Die Einstellungen dieser Sitzung werden nicht gespeichert; die Datei behält die zuvor gespeicherten.",
      "Vocarro ne peut pas écrire le fichier \"%1\" : %2. Les réglages de cette session ne sont pas enregistrés ; le fichier garde ceux d'avant.",
      "Vocarro cannot write the file \"%1\": %2. The settings of this session are not saved; the file keeps the ones saved before.",
      "Vocarro kan het bestand \"%1\" niet schrijven: %2. De instellingen van deze sessie worden niet bewaard; het bestand houdt de eerder bewaarde."}},
    {&InterfaceTexts::txtCannotOpenFile,
     {"Vocarro kann die Datei \"%1\" nicht öffnen: %2 (Fehler %3).",
      "Vocarro ne peut pas ouvrir le fichier \"%1\" : %2 (erreur %3).",
      "Vocarro cannot open the file \"%1\": %2 (error %3).",
      "Vocarro kan het bestand \"%1\" niet openen: %2 (fout %3)."}},
    {&InterfaceTexts::txtCannotReadFile,
     {"Vocarro kann die Datei \"%1\" nicht lesen: %2 (Fehler %3).",
      "Vocarro ne peut pas lire le fichier \"%1\" : %2 (erreur %3).",
      "Vocarro cannot read the file \"%1\": %2 (error %3).",
      "Vocarro kan het bestand \"%1\" niet lezen: %2 (fout %3)."}},
    {&InterfaceTexts::txtCannotCreateFile,
     {"Vocarro kann die Datei \"%1\" nicht anlegen: %2 (Fehler %3).",
      "Vocarro ne peut pas créer le fichier \"%1\" : %2 (erreur %3).",
      "Vocarro cannot create the file \"%1\": %2 (error %3).",
      "Vocarro kan het bestand \"%1\" niet aanmaken: %2 (fout %3)."}},
    {&InterfaceTexts::txtCannotWriteFile,
     {"Vocarro kann die Datei \"%1\" nicht schreiben: %2 (Fehler %3).",
      "Vocarro ne peut pas écrire le fichier \"%1\" : %2 (erreur %3).",
      "Vocarro cannot write the file \"%1\": %2 (error %3).",
      "Vocarro kan het bestand \"%1\" niet schrijven: %2 (fout %3)."}},
    {&InterfaceTexts::txtSayPreviousPage, {"vorige Seite", "page précédente", "previous page", "vorige pagina"}},
    {&InterfaceTexts::txtSayNextPage, {"nächste Seite", "page suivante", "next page", "volgende pagina"}},
    {&InterfaceTexts::txtSayNextQuestion, {"nächste Frage", "question suivante", "next question", "volgende vraag"}},
    {&InterfaceTexts::txtSayNumberDown, {"eins weniger", "un de moins", "one less", "een minder"}},
    {&InterfaceTexts::txtSayNumberUp, {"eins mehr", "un de plus", "one more", "een meer"}},
    {&InterfaceTexts::txtSayRight, {"richtig", "correct", "correct", "juist"}},
    {&InterfaceTexts::txtSayWrong, {"falsch", "faux", "wrong", "fout"}},
    {&InterfaceTexts::txtSayOpenQuestion, {"offene Frage", "question ouverte", "open question", "open vraag"}},
    {&InterfaceTexts::txtSayLessonList, {"Lektionen", "leçons", "lessons", "lessen"}},
    {&InterfaceTexts::txtQuizLoadLesson, {}, &InterfaceTexts::txtLoadLesson},
    {&InterfaceTexts::txtQuizLessonLabel, {}, &InterfaceTexts::txtLessonLabel},
    {&InterfaceTexts::txtResultRemark, {}, &InterfaceTexts::txtRemarkLabel},
    {&InterfaceTexts::txtDictSpeak, {}, &InterfaceTexts::txtSpeak},
};

}  // namespace

std::vector<TextKey> languageDependentKeys() {
  std::vector<TextKey> keys;
  for (const LanguageText& l : languageTexts) keys.push_back(l.key);
  return keys;
}

void loadInterfaceTexts(InterfaceTexts& t, const std::string& uiLanguage) {
  for (const CommonText& c : commonTexts) t.*c.key = core::fromUtf8(c.utf8, core::CodePage::Western);
  const int group = lessons::languageGroup(uiLanguage);
  if (group >= 0) {
    for (const LanguageText& l : languageTexts)
      t.*l.key = l.sameAs ? t.*l.sameAs : core::fromUtf8(l.utf8[group], core::CodePage::Western);
  }
  t.txtDirNativeThai = t.txtLanguageName + "/Thai";
  t.txtDirThaiNative = "Thai/" + t.txtLanguageName;
}

std::string spokenText(const std::string& text) { return core::toUtf8(text, core::CodePage::Western); }

std::string fromSystem(const std::string& utf8) { return core::fromUtf8(utf8, core::CodePage::Western); }

std::string systemReason(int error) { return fromSystem(std::strerror(error)); }

std::string withValues(std::string text, const std::vector<std::string>& values) {
  // From the last, so that "%1" does not take the front of "%12".
  for (std::size_t k = values.size(); k >= 1; --k) {
    const std::string mark = "%" + std::to_string(k);
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + values[k - 1].size()))
      text.replace(at, mark.size(), values[k - 1]);
  }
  return text;
}

}  // namespace texts
