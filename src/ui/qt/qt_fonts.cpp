#include "ui/qt/qt_fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <algorithm>
#include <cstdlib>

namespace ui {

QString familyFor(const std::string& face) {
  const QStringList installed = QFontDatabase::families();
  const QString name = QString::fromStdString(face);
  if (face == "arial") {
    for (const char* twin : {"Liberation Sans", "Arimo"})
      if (installed.contains(twin)) return twin;
    return name;
  }
  if (face == "VOCA212" && !installed.contains(name)) {
    for (const char* thai : {"Loma", "Garuda"})
      if (installed.contains(thai)) return thai;
    const QStringList any = QFontDatabase::families(QFontDatabase::Thai);
    if (!any.isEmpty()) return any.first();
  }
  return name;
}

namespace {

QFont sized(const QString& family, int weight, int pixels) {
  QFont f(family);
  f.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
  f.setPixelSize(pixels);
  return f;
}

}  // namespace

int pixelSizeForCellHeight(const QString& family, int weight, int cellHeight) {
  int best = 1, bestMiss = -1;
  // Cell height grows with the pixel size; a face's cell is rarely under half or over twice
  // its pixel size, so that range holds the answer.
  for (int px = std::max(1, cellHeight / 2); px <= 2 * cellHeight; ++px) {
    const int miss = std::abs(QFontMetrics(sized(family, weight, px)).height() - cellHeight);
    if (bestMiss < 0 || miss < bestMiss) {
      best = px;
      bestMiss = miss;
    }
    if (miss == 0) break;
  }
  return best;
}

QFont fontFor(const FontDesc& desc) {
  const QString family = familyFor(desc.face);
  if (desc.height <= 0) {
    // An empty description: the platform's choice at the default size.
    QFont f = family.isEmpty() ? QFont() : QFont(family);
    f.setWeight(static_cast<QFont::Weight>(std::clamp(desc.weight, 1, 1000)));
    return f;
  }
  QFont f = sized(family, desc.weight, pixelSizeForCellHeight(family, desc.weight, desc.height));
  if (!desc.variablePitch) f.setFixedPitch(true);
  if (desc.swissFamily) f.setStyleHint(QFont::SansSerif);
  if (desc.width > 0) {
    const int natural = QFontMetrics(f).averageCharWidth();
    if (natural > 0) f.setStretch(std::clamp((200 * desc.width + natural) / (2 * natural), 50, 200));
  }
  return f;
}

}  // namespace ui
