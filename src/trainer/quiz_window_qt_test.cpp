// The quiz on the real Qt widgets (offscreen): what the picture field shows while the program
// pauses after a right answer, and afterwards.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QWidget>

#include "trainer/quiz_window.h"
#include "testing/trainer_test_support.h"
#include "ui/qt/qt_script_input.h"
#include "ui/qt/qt_services.h"
#include "testing/temp_dir.h"

namespace trainer {
namespace {

using namespace quiz;

// A 24-bit Windows bitmap of 4 x 4 pixels of one colour.
std::string bitmap(int red, int green, int blue) {
  auto le = [](std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  std::string b = "BM";
  le(b, 102, 4), le(b, 0, 4), le(b, 54, 4);
  le(b, 40, 4), le(b, 4, 4), le(b, 4, 4), le(b, 1, 2), le(b, 24, 2), le(b, 0, 4), le(b, 48, 4);
  le(b, 2835, 4), le(b, 2835, 4), le(b, 0, 4), le(b, 0, 4);
  for (int i = 0; i < 16; ++i) le(b, blue, 1), le(b, green, 1), le(b, red, 1);
  return b;
}

// Grabs the picture field, as a person sees it, when the pause begins.
struct GrabbingTrace : fixture::CollectedTrace {
  ui::QtServices* services = nullptr;
  QImage duringPause;
  void line(const std::string& text) override {
    CollectedTrace::line(text);
    if (text.starts_with("pause ")) duringPause = services->controlWidget(QuizWindow, PictureField)->grab().toImage();
  }
};

// Whether the 4 x 4 bitmap of this colour sits at the top left inside the field's border and
// nowhere else.
bool showsAtTopLeft(const QImage& field, QColor colour) {
  if (field.isNull()) return false;
  for (int y = 0; y < field.height(); ++y)
    for (int x = 0; x < field.width(); ++x) {
      const bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 4;
      if ((field.pixelColor(x, y) == colour) != inside) return false;
    }
  return true;
}

TEST(QuizWindowOnQt, RightAnswerShowsItsPictureDuringThePause) {
  int argc = 1;
  char name[] = "trainer_test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  fixture::TempDir dir;
  const QColor green(0, 160, 0), red(200, 0, 0), grey(192, 192, 192);
  fixture::writeFile("RICHTIG.BMP", bitmap(green.red(), green.green(), green.blue()));
  fixture::writeFile("FALSCH.BMP", bitmap(red.red(), red.green(), red.blue()));
  fixture::writeFile("LEER.BMP", bitmap(grey.red(), grey.green(), grey.blue()));

  ui::QtServices services;
  ui::QtScriptInput input(services);
  sound::SilentSound sound;
  program::Program p(services, sound, 7);
  GrabbingTrace trace;
  trace.services = &services;
  services.setTrace(&trace);
  p.W = 640;
  p.H = 480;
  services.createFont(ui::FontId::Ui, {16, 0, 500, "arial", 0, true, true});
  services.createFont(ui::FontId::Thai, {26, 10, 400, "VOCA212", 2, true, false});
  testing::prepare(p, 10);
  p.CommandWord = program::CmdQuiz;
  enterQuizMode(p);
  QWidget* field = services.controlWidget(QuizWindow, PictureField);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->size(), QSize(180, 180));
  EXPECT_TRUE(showsAtTopLeft(field->grab().toImage(), grey));

  int wrong = FirstAnswer;
  if (wrong == p.CorrectButton) ++wrong;
  input.click(wrong);
  handleQuizEvent(p, services.waitEvent());
  EXPECT_TRUE(showsAtTopLeft(field->grab().toImage(), red));

  const int question = p.QuestionEntry;
  input.click(p.CorrectButton);
  handleQuizEvent(p, services.waitEvent());
  EXPECT_TRUE(showsAtTopLeft(trace.duringPause, green));
  EXPECT_TRUE(showsAtTopLeft(field->grab().toImage(), grey));
  EXPECT_EQ(p.RightCount, 1);
  EXPECT_EQ(services.text(QuizWindow, RightCountField), "1");
  EXPECT_NE(p.QuestionEntry, question);
}

// On the real widgets a word without transcription shows its Thai script, in the Thai font:
// the button's text is the Thai letters, not the bytes read in the Western code page.
TEST(QuizWindowOnQt, AWordWithoutTranscriptionShowsItsThaiLetters) {
  int argc = 1;
  char name[] = "trainer_test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  fixture::TempDir dir;
  ui::QtServices services;
  sound::SilentSound sound;
  program::Program p(services, sound, 7);
  p.W = 640;
  p.H = 480;
  services.createFont(ui::FontId::Ui, {16, 0, 500, "arial", 0, true, true});
  services.createFont(ui::FontId::Thai, {26, 10, 400, "VOCA212", 2, true, false});
  testing::prepare(p, 10);
  // พ่อ, แม่ and ลูก in the Thai code page, the rest as the fixture has them.
  const char* thai[] = {"\xBE\xE8\xCD", "\xE1\xC1\xE8", "\xC5\xD9\xA1"};
  for (int e = 1; e <= 10; ++e) {
    p.LessonEntries[e].field[0] = thai[(e - 1) % 3];
    p.LessonEntries[e].field[1].clear();
  }
  p.CommandWord = program::CmdQuiz;
  enterQuizMode(p);
  const auto* question = qobject_cast<QAbstractButton*>(services.controlWidget(QuizWindow, QuestionButton));
  ASSERT_NE(question, nullptr);
  const QString expected[] = {QString::fromUtf8("พ่อ"), QString::fromUtf8("แม่"), QString::fromUtf8("ลูก")};
  EXPECT_EQ(question->text(), expected[(p.QuestionEntry - 1) % 3]);
  EXPECT_NE(question->font().family(), services.controlWidget(QuizWindow, SkipButton)->font().family())
      << "the Thai face, not the interface font";
}

}  // namespace
}  // namespace trainer
