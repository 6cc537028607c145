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
  // A face's ascent and descent are fixed fractions of its pixel size, so one measurement
  // gives the pixel size for any cell height; measured at the asked height, close to the
  // answer, whole-pixel rounding weighs about the same in both. One font engine is loaded
  // for it, where a search would load one per size tried.
  const int probe = std::max(cellHeight, 1);
  const qreal height = QFontMetricsF(sized(family, weight, probe)).height();
  if (height <= 0) return probe;
  return std::max(1, qRound(probe * probe / height));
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
