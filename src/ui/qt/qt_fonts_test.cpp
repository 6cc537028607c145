// The program's two fonts on this machine's faces, and Thai script shown and typed.
#include "ui/qt/qt_fonts.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <memory>

#include "app/shell.h"
#include "ui/qt/qt_services.h"
#include "testing/qt_test_application.h"

namespace ui {
namespace {

struct QtFonts : ::testing::Test {
  static void SetUpTestSuite() { testing::testApplication(); }
  testing::ScriptedQt s;
  sound::SilentSound sound;
  std::unique_ptr<program::Program> p = std::make_unique<program::Program>(s, sound, 7);
};

// The four rows of the font table, each taken at its own screen width.
TEST_F(QtFonts, CellHeightsOfEveryRowOfTheFontTable) {
  std::vector<std::string> unmet;
  for (int W : {640, 800, 1024, 1280}) {
    p->W = static_cast<std::int16_t>(W);
    p->H = static_cast<std::int16_t>(W * 3 / 4);
    app::createFonts(*p);
    const std::pair<FontId, const FontDesc*> fonts[] = {{FontId::Ui, &p->UiFont}, {FontId::Thai, &p->ThaiFont}};
    for (const auto& [id, desc] : fonts) {
      const QFont& font = s.font(id);
      const int cell = QFontMetrics(font).height();
      if (std::abs(cell - desc->height) > 1)
        unmet.push_back(QFontInfo(font).family().toStdString() + " at W " + std::to_string(W) + ": cell " +
                        std::to_string(cell) + " for " + std::to_string(desc->height));
      EXPECT_EQ(font.weight(), desc->weight) << W;
      if (desc->width > 0) {
        EXPECT_NEAR(QFontMetrics(font).averageCharWidth(), desc->width, 1) << W;
      }
    }
    EXPECT_EQ(QFontInfo(s.font(FontId::Ui)).family(), "Liberation Sans");
    EXPECT_TRUE(QFontDatabase::families(QFontDatabase::Thai).contains(QFontInfo(s.font(FontId::Thai)).family()))
        << QFontInfo(s.font(FontId::Thai)).family().toStdString();
  }
  for (const std::string& face : unmet) ADD_FAILURE() << "cell height not met by " << face;
}

// The size is found by measuring one loaded font scaled to other sizes; at every cell height
// it must be as good as the best of fonts loaded at every size, as they are then drawn.
TEST_F(QtFonts, EachCellHeightGetsThePixelSizeNearestToIt) {
  struct Face {
    const char* face;
    int weight;
    bool variablePitch, swissFamily;
  };
  for (const Face& face : {Face{"arial", 400, true, true}, Face{"arial", 600, true, true},
                           Face{"VOCA212", 400, false, false}, Face{"VOCA212", 500, false, false}}) {
    QFont loaded(familyFor(face.face));
    loaded.setWeight(static_cast<QFont::Weight>(face.weight));
    if (!face.variablePitch) loaded.setFixedPitch(true);
    if (face.swissFamily) loaded.setStyleHint(QFont::SansSerif);
    std::vector<int> heights = {0};  // by pixel size
    for (int px = 1; px <= 150; ++px) {
      loaded.setPixelSize(px);
      heights.push_back(QFontMetrics(loaded).height());
    }
    for (int cell = 6; cell <= 72; ++cell) {
      const QFont f = fontFor(FontDesc{cell, 0, face.weight, face.face, 0, face.variablePitch, face.swissFamily});
      int best = 1000;
      for (int h : heights) best = std::min(best, std::abs(h - cell));
      EXPECT_EQ(std::abs(QFontMetrics(f).height() - cell), best)
          << face.face << " " << face.weight << " cell " << cell << " got pixel size " << f.pixelSize();
      EXPECT_EQ(QFontMetrics(f).height(), heights[f.pixelSize()]) << face.face << " cell " << cell;
    }
  }
}

TEST_F(QtFonts, FacesStandForTheProgramsNames) {
  EXPECT_EQ(familyFor("arial"), "Liberation Sans");
  EXPECT_EQ(familyFor("VOCA212"), "Loma");
  EXPECT_EQ(familyFor("DejaVu Sans"), "DejaVu Sans");
  // An empty description still gives a usable font.
  EXPECT_GT(QFontMetrics(fontFor(FontDesc{})).height(), 0);
}

// "ที่น้ำ": two consonants, each with marks stacked above it, as lesson files store it.
const std::string ThaiBytes = "\xB7\xD5\xE8\xB9\xE9\xD3";
const char* const ThaiUtf8 = "\xE0\xB8\x97\xE0\xB8\xB5\xE0\xB9\x88\xE0\xB8\x99\xE0\xB9\x89\xE0\xB8\xB3";

TEST_F(QtFonts, ThaiBytesShowAsThaiScriptWithTheirMarksStacked) {
  p->W = 640;
  p->H = 480;
  app::createFonts(*p);
  s.createWindow(2, "Learn", {0, 0, 400, 200});
  s.addControl(2, 210, ControlKind::Static, ThaiBytes, {10, 10, 300, 40}, false);
  s.showWindow(2);
  auto* label = static_cast<QLabel*>(s.controlWidget(2, 210));
  const QImage blank = label->grab().toImage();
  // With the system font the bytes are Western letters; the Thai font turns them into Thai.
  EXPECT_EQ(label->text().size(), 6);
  EXPECT_NE(label->text(), QString::fromUtf8(ThaiUtf8));
  s.setFont(2, 210, FontId::Thai);
  EXPECT_EQ(label->text(), QString::fromUtf8(ThaiUtf8));
  const QFontMetrics metrics(label->font());
  for (char32_t c : label->text().toUcs4()) EXPECT_TRUE(metrics.inFontUcs4(c)) << std::hex << static_cast<int>(c);
  // Vowel and tone marks take no room of their own: they stack on their consonant.
  EXPECT_EQ(metrics.horizontalAdvance(QString::fromUtf8("\xE0\xB8\x97\xE0\xB8\xB5\xE0\xB9\x88")),
            metrics.horizontalAdvance(QString::fromUtf8("\xE0\xB8\x97")));
  const QImage image = label->grab().toImage();
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += image.pixelColor(x, y) != blank.pixelColor(x, y) ? 1 : 0;
  EXPECT_GT(ink, 100);
  EXPECT_EQ(s.text(2, 210), ThaiBytes);
  s.setFont(2, 210, FontId::Ui);  // the same bytes, read the Western way again
  EXPECT_NE(label->text(), QString::fromUtf8(ThaiUtf8));
}

TEST_F(QtFonts, ThaiTypedIntoAThaiFieldReadsBackAsItsBytes) {
  p->W = 640;
  p->H = 480;
  app::createFonts(*p);
  s.createWindow(8, "Dictionary", {0, 0, 400, 200});
  s.addControl(8, 804, ControlKind::Edit, "", {10, 10, 300, 30}, true);
  s.addControl(8, 2, ControlKind::Button, "Ende", {10, 50, 100, 30}, true);
  s.showWindow(8);
  s.setFont(8, 804, FontId::Thai);
  s.setFocus(8, 2);
  s.type(804, ThaiBytes);
  EXPECT_EQ(s.text(8, 804), ThaiBytes);
  EXPECT_EQ(static_cast<QLineEdit*>(s.controlWidget(8, 804))->text(), QString::fromUtf8(ThaiUtf8));
  int changes = 0;
  s.setIdleHandler([] { return false; });
  for (Event e = s.waitEvent(); e.kind != EventKind::Other; e = s.waitEvent())
    changes += e.notify == Notify::Change ? 1 : 0;
  EXPECT_EQ(changes, 6);     // one per key, marks included
  s.paste(804, "\xA1\xD2");  // "กา"
  EXPECT_EQ(s.text(8, 804), "\xA1\xD2");
}

}  // namespace
}  // namespace ui
