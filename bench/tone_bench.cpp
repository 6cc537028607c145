// Opening the tone trainer over 255 full lessons beside opening the review over the same
// folder: both read every lesson (the trainer to find each word's tone, the review to find
// what is due) before their window shows its first question.
#include <cstdlib>
#include <string>

#include "bench_table.h"
#include "core/codepage.h"
#include "core/files.h"
#include "core/text.h"
#include "lessons/lesson_file.h"
#include "testing/temp_dir.h"
#include "trainer/review_window.h"
#include "trainer/tone_window.h"
#include "ui/headless/headless_services.h"

namespace {

std::string field(const std::string& text) {
  std::string f = text.substr(0, 64);
  f.resize(64, ' ');
  return f;
}

// Words of one syllable and of several, as lessons hold them.
const char* const Words[][2] = {{"ไม่", "mâi"},   {"ใหม่", "mài"},  {"ไหม", "mäi"},     {"ขาว", "khäao"}, {"ข้าว", "khâao"},
                                {"มา", "maa"},    {"ม้า", "máa"},   {"หมา", "mäa"},     {"ปลา", "plaa"},  {"เสือ", "süea"},
                                {"สวัสดี", "sà-wàt-dii"}, {"ขอบคุณ", "khòop-khun"}};

// A lesson of 100 entries, every field filled.
std::string lessonBytes(int n) {
  std::string bytes;
  for (int f = 0; f < 17; ++f) bytes += field(f == 1 ? "lesson " + std::to_string(n) : "title " + std::to_string(f));
  for (int r = 1; r <= 100; ++r) {
    const auto& w = Words[(n + r) % 12];
    bytes += field(core::fromUtf8(w[0], core::CodePage::Thai));
    for (int g = 0; g < 4; ++g) {
      bytes += field(core::fromUtf8(w[1], core::CodePage::Western));
      bytes += field("word " + std::to_string(r) + " of lesson " + std::to_string(n));
      bytes += field("literally " + std::to_string(r));
      bytes += field("remark " + std::to_string(r));
    }
  }
  return bytes;
}

}  // namespace

int main() {
  fixture::TempDir dir;
  for (int n = 1; n <= 255; ++n) fixture::writeFile(core::zeroPadded(n, 3) + ".DAT", lessonBytes(n));
  ui::HeadlessServices services(1024, 768);
  sound::SilentSound sound;
  program::Program p(services, sound, 7);
  p.W = 1024, p.H = 768;
  p.open.startPanel = [](program::Program&) {};
  texts::loadInterfaceTexts(p.texts, p.UiLanguage);
  // One entry in ten of every lesson due.
  for (int n = 1; n <= 255; ++n)
    for (int e = 1; e <= 100; e += 10)
      p.LearnerProgress.records[{core::fromUtf8(Words[(n + e) % 12][0], core::CodePage::Thai),
                                 "word " + std::to_string(e) + " of lesson " + std::to_string(n)}] = {1, 0, 0, 1};

  const double review = bench::medianMs(11, [&] {
    p.ReviewQueue = trainer::dueEntries(p);
    if (p.ReviewQueue.empty()) std::abort();
    trainer::enterReview(p);
    services.closeWindow(trainer::ReviewWindow);
  });
  const double tones = bench::medianMs(11, [&] {
    trainer::enterToneTrainer(p);
    if (p.ToneAsked < 0) std::abort();
    services.closeWindow(trainer::ToneWindow);
  });
  bench::row("opening the tone trainer, 255 lessons", tones, "opening the review over them", review, "ms", "<= 1.3");
  return 0;
}
