// Every text Vocarro shows fits its control, measured with the real fonts on the real
// widgets: at the screen size of this run ($VOCARRO_TEST_SCREEN), in all four interface
// languages, with the bundled lessons, every window, every page of every lesson in both
// display modes and both directions, every word's details, every entry as a quiz question
// and answer and as a dictionary hit.
//
// What fits: a single-line control (push button, option button, edit field, list row) has
// its text's advance within the room its style leaves for the text, and the ink of its
// glyphs (Thai marks above and below included) inside the control. A static text wraps at
// word boundaries by design; its wrapped lines fit the rectangle's height and no word is
// wider than it. A group box's title fits its width and its ink stays clear of the ink of
// the texts inside the box; its frame stays clear of the other boxes of the window.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "app/shell.h"
#include "app/start_panel.h"
#include "core/text.h"
#include "dictionary/dictionary_window.h"
#include "lessons/lesson_choice.h"
#include "lessons/lesson_file.h"
#include "numbers/numbers_window.h"
#include "numbers/time_window.h"
#include "trainer/entry_sides.h"
#include "trainer/learn_window.h"
#include "trainer/quiz_window.h"
#include "trainer/review_window.h"
#include "trainer/statistics_window.h"
#include "trainer/tone_window.h"
#include "testing/temp_dir.h"
#include "ui/qt/qt_script_input.h"
#include "ui/qt/qt_services.h"
#include "testing/qt_test_application.h"

namespace app {
namespace {

using ui::ControlKind;

// The text as drawn: "&x" shows x underlined, "&&" one ampersand.
QString drawnText(const QString& text) {
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// The ink of one line of text, relative to the top of its line box, found by drawing it:
// the font's bounding boxes leave out Thai marks stacked above and below their consonants.
// An antialiased edge faint enough to be seen as background (alpha under a quarter) is not ink.
QRect lineInk(const QFont& font, const QString& text) {
  static std::map<std::pair<QString, QString>, QRect> known;
  const auto key = std::make_pair(font.key(), text);
  if (auto it = known.find(key); it != known.end()) return it->second;
  const QFontMetrics fm(font);
  const int pad = fm.height();
  QImage image(fm.horizontalAdvance(text) + 2 * pad, 3 * fm.height(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(pad, pad + fm.ascent(), text);
  }
  int top = image.height(), bottom = -1, left = image.width(), right = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) >= 64) {
        top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
      }
  const QRect ink = bottom < 0 ? QRect() : QRect(QPoint(left - pad, top - pad), QPoint(right - pad, bottom - pad));
  return known[key] = ink;
}

struct Measure {
  std::string where;  // window, state and control, for the message
  std::vector<std::string>* misfits;
  void fail(const std::string& what) const { misfits->push_back(where + ": " + what); }
};

std::string px(int n) { return std::to_string(n); }

// A line of text drawn centred (vertically) in room; its ink must stay inside bounds.
void checkLine(const Measure& m, const QFont& font, const QString& text, const QRect& room, const QRect& bounds) {
  if (text.trimmed().isEmpty()) return;
  const QFontMetrics fm(font);
  const int advance = fm.horizontalAdvance(text);
  if (advance > room.width())
    m.fail("\"" + text.toStdString() + "\" is " + px(advance) + " px wide, room for " + px(room.width()));
  const int top = room.top() + (room.height() - fm.height()) / 2;
  const QRect ink = lineInk(font, text).translated(0, top);
  if (ink.top() < bounds.top() || ink.bottom() > bounds.bottom())
    m.fail("\"" + text.toStdString() + "\" has ink from y " + px(ink.top()) + " to " + px(ink.bottom()) +
           ", the control shows " + px(bounds.top()) + " to " + px(bounds.bottom()));
}

void checkButton(const Measure& m, QPushButton* b) {
  QStyleOptionButton option;
  option.initFrom(b);
  option.text = b->text();
  const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
  // The bevel takes a pixel on each side.
  checkLine(m, b->font(), drawnText(b->text()), room, b->rect().adjusted(0, 1, 0, -1));
}

void checkOption(const Measure& m, QRadioButton* r) {
  QStyleOptionButton option;
  option.initFrom(r);
  option.text = r->text();
  const QRect room = r->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, r);
  checkLine(m, r->font(), drawnText(r->text()), room, r->rect());
}

void checkEdit(const Measure& m, QLineEdit* e) {
  const int frame = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
  // QLineEdit keeps two pixels left and right and one above and below inside its frame.
  const QRect room = e->rect().adjusted(frame + 2, frame + 1, -frame - 2, -frame - 1);
  checkLine(m, e->font(), e->text(), room, e->rect().adjusted(frame, frame, -frame, -frame));
}

void checkList(const Measure& m, QListWidget* list) {
  const QFontMetrics fm(list->font());
  const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
  const int room = list->viewport()->width() - 2 * margin;
  for (int i = 0; i < list->count(); ++i) {
    const QString text = list->item(i)->text();
    if (text.trimmed().isEmpty()) continue;
    const int advance = fm.horizontalAdvance(text);
    if (advance > room)
      m.fail("row \"" + text.toStdString() + "\" is " + px(advance) + " px wide, room for " + px(room));
  }
}

// The rectangle a static text's wrapped lines take; its first line's ink top is returned in inkTop.
QRect staticText(QLabel* l, int* inkTop = nullptr) {
  const QFontMetrics fm(l->font());
  const QRect room = l->contentsRect();
  const QRect used = fm.boundingRect(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, l->text());
  if (inkTop) *inkTop = room.top() + lineInk(l->font(), l->text()).top();
  return used;
}

void checkStatic(const Measure& m, QLabel* l) {
  if (l->text().trimmed().isEmpty()) return;
  const QFontMetrics fm(l->font());
  const QRect room = l->contentsRect();
  const QRect used = staticText(l);
  if (used.height() <= fm.lineSpacing()) {
    // One line: what counts is that its glyphs show, whatever room the font keeps below them.
    // Blanks at its end (record fields are padded) wrap away unseen.
    QString text = l->text();
    while (text.endsWith(u' ')) text.chop(1);
    checkLine(m, l->font(), text, QRect(room.left(), room.top(), room.width(), fm.height()), room);
    return;
  }
  if (used.width() > room.width() || used.height() > room.height())
    m.fail("\"" + l->text().toStdString() + "\" wraps to " + px(used.width()) + " x " + px(used.height()) +
           " px, room for " + px(room.width()) + " x " + px(room.height()));
}

// The ink of a group box's title, in the group box's coordinates, found by drawing the box
// without its children: within the title's place the frame line leaves a gap, so the dark
// pixels there are the title's.
QRect titleInk(QGroupBox* g) {
  static std::map<std::tuple<QString, QString, int, int>, QRect> known;
  const auto key = std::make_tuple(g->title(), g->font().key(), g->width(), g->height());
  if (auto it = known.find(key); it != known.end()) return it->second;
  QStyleOptionGroupBox option;
  option.initFrom(g);
  option.text = g->title();
  option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
  option.textAlignment = g->alignment();
  const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
  QImage image(g->size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  g->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  // Dark pixels: the text's colour and its stronger antialiased edges; the frame line is lighter.
  int top = -1, bottom = -1;
  for (int y = 0; y <= label.bottom() && y < image.height(); ++y)
    for (int x = std::max(label.left(), 0); x <= label.right() && x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        if (top < 0) top = y;
        bottom = y;
      }
  return known[key] = top < 0 ? QRect() : QRect(label.left(), top, label.width(), bottom - top + 1);
}

void checkGroup(const Measure& m, QGroupBox* g, QWidget* window) {
  const QString text = drawnText(g->title());
  if (text.trimmed().isEmpty()) return;
  const QFontMetrics fm(g->font());
  if (fm.horizontalAdvance(text) > g->width() - 10)
    m.fail("title \"" + text.toStdString() + "\" is " + px(fm.horizontalAdvance(text)) + " px wide, the box " +
           px(g->width()));
  const QRect title = titleInk(g).translated(g->mapTo(window, QPoint(0, 0)));
  // Boxes side by side or one below the other: a frame that reaches into the next box runs
  // through its title.
  const QRect frame(g->mapTo(window, QPoint(0, 0)), g->size());
  for (QGroupBox* other : window->findChildren<QGroupBox*>()) {
    if (other == g || other->isAncestorOf(g) || g->isAncestorOf(other)) continue;
    const QRect next(other->mapTo(window, QPoint(0, 0)), other->size());
    if (frame.intersects(next) && std::pair(frame.top(), frame.left()) < std::pair(next.top(), next.left()))
      m.fail("box \"" + text.toStdString() + "\" (to y " + px(frame.bottom()) + ") runs into box \"" +
             drawnText(other->title()).toStdString() + "\" (from y " + px(next.top()) + ")");
  }
  for (QLabel* inside : window->findChildren<QLabel*>()) {
    if (!g->geometry().intersects(inside->geometry()) || inside->text().trimmed().isEmpty()) continue;
    int inkTop = 0;
    QRect used = staticText(inside, &inkTop);
    used.setTop(inkTop);
    used.translate(inside->mapTo(window, QPoint(0, 0)));
    if (used.intersects(title))
      m.fail("title \"" + text.toStdString() + "\" (ink to y " + px(title.bottom()) + ") runs into \"" +
             inside->text().toStdString() + "\" (ink from y " + px(used.top()) + ")");
  }
}

// A plot's texts: its labels each within their share of the plot's width and height, the
// row labels within a third of its width, a cell's text within its cell, the key on one line.
void checkPlot(const Measure& m, QWidget* w, const ui::Plot* plot, ui::FontId font) {
  if (!plot) return;
  const QFontMetrics fm(w->font());
  auto advance = [&](const std::string& bytes) { return fm.horizontalAdvance(ui::shownText(bytes, font)); };
  auto tooWide = [&](const std::string& bytes, double room, const char* what) {
    if (advance(bytes) > room)
      m.fail(std::string(what) + " \"" + ui::shownText(bytes, font).toStdString() + "\" is " + px(advance(bytes)) +
             " px wide, room for " + px(static_cast<int>(room)));
  };
  int left = 0, key = 0;
  for (const std::string& l : plot->rowLabels) {
    tooWide(l, w->width() / 3.0, "row label");
    left = std::max(left, advance(l) + 8);
  }
  const double width = w->width() - left - 8;
  for (const std::string& l : plot->columnLabels)
    tooWide(l, width / static_cast<double>(plot->columnLabels.size()), "column label");
  for (const ui::PlotSeries& s : plot->series)
    if (!s.label.empty()) key += advance(s.label) + fm.horizontalAdvance(QStringLiteral("  "));
  if (key > width) m.fail("the key is " + px(key) + " px wide, room for " + px(static_cast<int>(width)));
  if (plot->columns > 0 && plot->rows > 0) {
    const int lines = (plot->columnLabels.empty() ? 0 : 1) + (plot->xLabel.empty() ? 0 : 1) + (key > 0 ? 1 : 0);
    const double cellHeight = (w->height() - 8 - lines * fm.height()) / static_cast<double>(plot->rows);
    if (cellHeight < fm.height())
      m.fail("grid cells " + px(static_cast<int>(cellHeight)) + " px high, the text " + px(fm.height()));
    for (const ui::PlotCell& c : plot->cells) tooWide(c.text, width / plot->columns, "cell text");
  }
}

// A program on the real widgets in a copy of the bundled lessons.
struct ProgramOnWidgets {
  ProgramOnWidgets() {
    for (const auto& f : std::filesystem::directory_iterator(VOCARRO_SAMPLE_DIR))
      if (f.is_regular_file()) std::filesystem::copy_file(f.path(), std::filesystem::path(dir.path()) / f.path().filename());
    input.setIdleHandler([] { return false; });
    startUp(*p);
  }
  fixture::TempDir dir;
  ui::QtServices services;
  ui::QtScriptInput input{services};
  sound::SilentSound sound;
  std::unique_ptr<program::Program> p = std::make_unique<program::Program>(services, sound, 7);
  std::vector<std::string> misfits;
  std::set<std::string> seen;  // one message per misfit, however often the state recurs

  // Handles what the user did, as the main loop would.
  void settle() {
    for (ui::Event e = services.waitEvent(); e.kind != ui::EventKind::Other; e = services.waitEvent())
      dispatchEvent(*p, e);
  }
  void click(int id) {
    ASSERT_TRUE(input.click(id)) << "no control " << id << " in window " << services.activeWindow();
    settle();
  }
  void measure(const std::string& state) {
    const int n = services.activeWindow();
    QWidget* window = services.windowWidget(n);
    ASSERT_NE(window, nullptr);
    std::vector<std::string> found;
    for (const ui::ControlState& c : services.windowState(n).controls) {
      QWidget* w = services.controlWidget(n, c.id);
      const Measure m{p->UiLanguage + " window " + std::to_string(n) + " " + state + ", control " + std::to_string(c.id),
                      &found};
      switch (c.kind) {
        case ControlKind::Button: checkButton(m, static_cast<QPushButton*>(w)); break;
        case ControlKind::Radio: checkOption(m, static_cast<QRadioButton*>(w)); break;
        case ControlKind::Edit: checkEdit(m, static_cast<QLineEdit*>(w)); break;
        case ControlKind::List: checkList(m, static_cast<QListWidget*>(w)); break;
        case ControlKind::Static: checkStatic(m, static_cast<QLabel*>(w)); break;
        case ControlKind::Group: checkGroup(m, static_cast<QGroupBox*>(w), window); break;
        case ControlKind::Picture: break;  // a picture, no text
        case ControlKind::Plot: checkPlot(m, w, services.plot(n, c.id), c.font); break;
      }
    }
    for (const std::string& f : found)
      if (seen.insert(f).second) misfits.push_back(f);
  }
};

const ui::testing::TestScreen Screen = ui::testing::testScreen();

struct TextFit : ::testing::TestWithParam<std::string> {
  static void SetUpTestSuite() { ui::testing::testApplication(); }
  void TearDown() override {
    for (const std::string& f : run.misfits) ADD_FAILURE() << Screen.width << "x" << Screen.height << " " << f;
  }
  ProgramOnWidgets run;

  void chooseLanguage() {
    const std::string& language = GetParam();
    const int option = language == "D"  ? GermanOption
                       : language == "F"  ? FrenchOption
                       : language == "GB" ? EnglishOption
                                          : DutchOption;
    run.click(option);
    ASSERT_EQ(run.p->UiLanguage, language);
  }
  // The lessons of the lesson choice, by row; the choice window stays open.
  int lessonRows() {
    int rows = 0;
    const ui::WindowState choice = run.services.windowState(lessons::LessonChoiceWindow);
    for (const std::string& row : choice.controls.at(0).rows) rows += row.empty() ? 0 : 1;
    return rows;
  }
  void forEachLesson(int button, int loadLesson, const std::function<void(int)>& inLesson) {
    run.click(button);
    const int lessons = lessonRows();
    ASSERT_GE(lessons, 6);
    run.measure("lesson choice");
    for (int row = 1; row <= lessons; ++row) {
      if (row > 1) run.click(loadLesson);  // back to the choice
      ASSERT_TRUE(run.input.select(lessons::LessonList, row));
      run.settle();
      inLesson(row);
    }
  }
};

TEST_P(TextFit, StartPanelNumbersTimeAndDictionary) {
  chooseLanguage();
  run.measure("start panel");
  run.click(NumbersButton);
  run.measure("as opened");
  ASSERT_TRUE(run.input.paste(numbers::NumberField, "9999999"));
  run.settle();
  run.measure("9999999");
  run.click(ui::LeaveButton);
  run.click(TimeButton);
  ASSERT_TRUE(run.input.paste(numbers::HourField, "23"));
  ASSERT_TRUE(run.input.paste(numbers::MinuteField, "59"));
  run.settle();
  run.measure("23:59");
  run.click(ui::LeaveButton);
  run.click(DictionaryButton);
  run.measure("as opened");
  // Every entry of every lesson as a hit, found by its native word and by its Thai script.
  const std::pair<int, int> ways[] = {{dictionary::NativeOption, 0}, {dictionary::ThaiOption, 1}};
  const int group = GetParam() == "D" ? 0 : GetParam() == "F" ? 1 : GetParam() == "GB" ? 2 : 3;
  for (const auto& [option, way] : ways) {
    run.click(option);
    for (int stem = 1; stem <= 6; ++stem) {
      auto file = lessons::openLessonFile("00" + std::to_string(stem));
      ASSERT_TRUE(file) << stem;
      lessons::Record r;
      for (int e = 1; e <= lessons::MaxEntries && file->readRecord(e, r); ++e) {
        const std::string term = core::trim(way == 0 ? r[lessons::LessonEntry::nativeWordField(group)] : r[0]);
        if (term.empty()) continue;
        ASSERT_TRUE(run.input.paste(dictionary::SearchField, term));
        run.settle();
        run.measure(way == 0 ? "native hit" : "Thai hit");
      }
    }
  }
}

TEST_P(TextFit, LearnModeEveryPageEveryWord) {
  chooseLanguage();
  run.p->EntryOrder = "geordnet";
  forEachLesson(LearnButton, trainer::learn::LoadLesson, [&](int lesson) {
    for (int mode = 0; mode < 4; ++mode) {
      if (mode == 1 || mode == 3) run.click(trainer::learn::DisplayToggle);  // script, then back
      if (mode == 2) run.click(trainer::learn::DirectionToggle);
      const std::string state = "lesson " + std::to_string(lesson) + " mode " + std::to_string(mode);
      run.p->PageStart = 1;
      trainer::composePage(*run.p);
      for (int page = 1;; ++page) {
        run.measure(state + " page " + std::to_string(page));
        for (int k = 1; k <= 7; ++k) {
          run.click(trainer::learn::WordGroup + k);
          run.measure(state + " page " + std::to_string(page) + " word " + std::to_string(k));
        }
        if (run.p->PageStart + 7 > run.p->entryCount) break;
        run.click(trainer::learn::NextPage);
      }
    }
    run.click(trainer::learn::DirectionToggle);  // the direction as it was
  });
}

TEST_P(TextFit, QuizEveryEntryAsQuestionAndAnswer) {
  chooseLanguage();
  forEachLesson(QuizButton, trainer::quiz::LoadLesson, [&](int lesson) {
    for (int mode = 0; mode < 4; ++mode) {
      if (mode == 1 || mode == 3) run.click(trainer::quiz::DisplayToggle);
      if (mode == 2) run.click(trainer::quiz::DirectionToggle);
      const std::string state = "lesson " + std::to_string(lesson) + " mode " + std::to_string(mode);
      run.measure(state);
      // Each entry in the question button and in each answer button, as the quiz writes them.
      for (int e = 1; e <= run.p->entryCount; ++e) {
        trainer::writeSide(*run.p, trainer::QuizWindow, trainer::quiz::QuestionButton, trainer::upperSide(*run.p), e);
        for (int b = trainer::quiz::FirstAnswer; b <= trainer::quiz::LastAnswer; ++b)
          trainer::writeSide(*run.p, trainer::QuizWindow, b, trainer::lowerSide(*run.p), e);
        run.measure(state + " entry " + std::to_string(e));
      }
    }
    run.click(trainer::quiz::DirectionToggle);
  });
}

// The review both ways, every entry of every lesson written where the typed answer's verdict
// shows it, and the statistics over a learner who has answered every entry.
TEST_P(TextFit, ReviewChosenAndTypedAndTheStatistics) {
  chooseLanguage();
  program::Program& p = *run.p;
  for (int stem = 1; stem <= 255; ++stem) {
    auto file = lessons::openLessonFile(core::zeroPadded(stem, 3));
    if (!file) break;
    lessons::Record r;
    // Named by Thai script and German word, as the quiz records them.
    for (int e = 1; e <= lessons::MaxEntries && file->readRecord(e, r); ++e)
      if (!core::trim(r[2]).empty())
        p.LearnerProgress.records[{core::trim(r[0]), core::trim(r[2])}] = {1 + e % 5, p.Today - e % 3, 1, 1};
  }
  for (int d = 0; d < trainer::statistics::AnswerDays; ++d) p.LearnerProgress.days[p.Today - d] = {d * 7 % 40, d % 9};
  run.click(ReviewButton);
  run.measure("review");
  run.click(trainer::review::AnswerModeToggle);
  for (int mode = 0; mode < 4; ++mode) {
    if (mode == 1 || mode == 3) run.click(trainer::review::DisplayToggle);
    if (mode == 2) run.click(trainer::review::DirectionToggle);
    const std::string state = "typed review mode " + std::to_string(mode);
    run.measure(state);
    for (int lesson = 1; lesson <= 255 && core::fileExists(lessons::lessonFileName(core::zeroPadded(lesson, 3)));
         ++lesson) {
      p.LessonStem = core::zeroPadded(lesson, 3);
      lessons::loadLesson(p);
      for (int e = 1; e <= p.entryCount; ++e) {
        trainer::writeSide(p, trainer::ReviewWindow, trainer::review::QuestionButton, trainer::upperSide(p), e);
        trainer::writeSide(p, trainer::ReviewWindow, trainer::review::ExpectedField, trainer::lowerSide(p), e);
        // A nearly right answer marks what differs: two brackets more.
        const std::string expected = run.services.text(trainer::ReviewWindow, trainer::review::ExpectedField);
        run.services.setText(trainer::ReviewWindow, trainer::review::ExpectedField, "[" + expected + "]");
        run.services.setText(trainer::ReviewWindow, trainer::review::VerdictField, p.texts.txtAlmostRight);
        run.measure(state + " lesson " + std::to_string(lesson) + " entry " + std::to_string(e));
      }
    }
  }
  run.click(ui::LeaveButton);
  run.click(StatisticsButton);
  run.measure("statistics");
  run.click(ui::LeaveButton);
}

// The tone trainer: both exercises, every set of words that differ only by tone with its
// words under their buttons, before and after the answer, and the grid of answers.
TEST_P(TextFit, ToneTrainerBothExercisesEverySet) {
  using namespace trainer::tone;
  chooseLanguage();
  run.click(ToneButton);
  ASSERT_EQ(run.services.activeWindow(), trainer::ToneWindow);
  run.measure("exercise 1");
  for (int k = 0; k < 5; ++k) run.click(FirstAnswer + k);
  run.measure("exercise 1 answered");
  run.click(SetOption);
  ASSERT_FALSE(run.p->ToneSets.empty());
  std::set<int> seen;
  for (int i = 0; i < 400 && seen.size() < run.p->ToneSets.size(); ++i) {
    if (seen.insert(run.p->ToneSetAsked).second) {
      const std::string state = "set " + std::to_string(run.p->ToneSetAsked);
      run.measure(state);
      run.click(FirstAnswer);
      run.measure(state + " answered");
    }
    run.click(NextButton);
  }
  EXPECT_EQ(seen.size(), run.p->ToneSets.size());
}

// The third exercise: every word it can ask in the question's fields, the record button's
// two captions, each message of the line, and the longest verdict (three syllables, each
// with the longest tone name or said too short).
TEST_P(TextFit, ToneTrainerSayItEveryWordAndMessage) {
  using namespace trainer::tone;
  chooseLanguage();
  run.click(ToneButton);
  run.click(SayOption);
  ASSERT_EQ(run.p->ToneExercise, 3);
  run.measure("exercise 3");
  const texts::InterfaceTexts& t = run.p->texts;
  for (const std::string* message : {&t.txtNoMicrophone, &t.txtToneListening, &t.txtNothingHeard, &t.txtTooLoud,
                                     &t.txtMicrophoneGone}) {
    run.services.setText(trainer::ToneWindow, MessageField, *message);
    run.measure("message " + *message);
  }
  run.services.setText(trainer::ToneWindow, RecordButton, t.txtToneStop);
  run.measure("recording");
  int longest = 0;
  for (int tone = 1; tone < 5; ++tone)
    if (trainer::verdictText(*run.p, {pitch::Hearing::Voice, {{tone, tone, 100}}, 100, {}}).size() >
        trainer::verdictText(*run.p, {pitch::Hearing::Voice, {{longest, longest, 100}}, 100, {}}).size())
      longest = tone;
  const pitch::Verdict verdict{pitch::Hearing::Voice, {{longest, -1, 0}, {longest, longest, 100}, {longest, longest, 100}}, 100, {}};
  run.services.setText(trainer::ToneWindow, VerdictField, trainer::verdictText(*run.p, verdict));
  run.measure("verdict of three syllables");
  // The words as the question shows them: Thai script, and transcription and word.
  const int group = std::max(0, lessons::languageGroup(run.p->UiLanguage));
  ASSERT_FALSE(run.p->ToneSayItems.empty());
  for (const program::ToneItem& item : run.p->ToneSayItems) {
    auto file = lessons::openLessonFile(core::zeroPadded(item.lesson, 3));
    lessons::Record record;
    ASSERT_TRUE(file && file->readRecord(item.entry, record));
    lessons::LessonEntry e;
    for (int f = 0; f < lessons::LessonEntry::FieldCount; ++f) e.field[f] = core::trim(record[f]);
    run.services.setText(trainer::ToneWindow, ThaiField, e.thaiScript());
    run.services.setText(trainer::ToneWindow, WordField, e.phonetic(group) + " - " + e.nativeWord(group));
    run.measure("word " + std::to_string(item.lesson) + "/" + std::to_string(item.entry));
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit, ::testing::Values("D", "F", "GB", "NL"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace app
