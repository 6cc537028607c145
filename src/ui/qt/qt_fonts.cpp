#include "ui/qt/qt_fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <algorithm>
#include <cstdlib>

namespace ui {

QString familyFor(const std::string& face) {
  // One look at the installed families; asking for each name resolves aliases through
  // fontconfig every time, which costs more.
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
  // A face's ascent and descent are nearly fixed fractions of its pixel size, so one
  // measurement at the asked height gives a size within a pixel of the answer; whole-pixel
  // rounding of the metrics then decides between neighbours, each one more font load.
  auto height = [&](int px) { return QFontMetrics(sized(family, weight, px)).height(); };
  const int probe = std::max(cellHeight, 1);
  const qreal measured = QFontMetricsF(sized(family, weight, probe)).height();
  const int limit = 2 * probe;
  int px = measured > 0 ? std::clamp(qRound(probe * probe / measured), 1, limit) : probe;
  int h = height(px);
  while (h < cellHeight && px < limit) h = height(++px);
  while (h > cellHeight && px > 1) {
    const int smaller = height(px - 1);
    if (smaller < cellHeight) {
      // Between two sizes: take the nearer one.
      if (cellHeight - smaller < h - cellHeight) --px;
      break;
    }
    --px;
    h = smaller;
  }
  return px;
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
