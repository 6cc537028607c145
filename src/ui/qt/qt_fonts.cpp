#include "ui/qt/qt_fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QRawFont>
#include <algorithm>
#include <cstdlib>

namespace ui {

namespace {

// Whether the font database holds a family of that name. Asking for its writing systems is
// one look-up in the database; the list of every family, or a check that first resolves
// aliases through fontconfig, costs far more at start-up.
bool installed(const QString& family) { return !QFontDatabase::writingSystems(family).isEmpty(); }

}  // namespace

QString familyFor(const std::string& face) {
  const QString name = QString::fromStdString(face);
  if (face == "arial") {
    for (const char* twin : {"Liberation Sans", "Arimo"})
      if (installed(twin)) return twin;
    return name;
  }
  if (face == "VOCA212" && !installed(name)) {
    for (const char* thai : {"Loma", "Garuda"})
      if (QFontDatabase::writingSystems(thai).contains(QFontDatabase::Thai)) return thai;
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

// A face's metrics at any pixel size from one loaded font: each new size is the same face
// scaled, with the loaded size's rendering settings, where a font of its own at each size
// would have fontconfig match the face again (the dearest step of a font load).
class Measure {
 public:
  explicit Measure(const QFont& font) : raw_(QRawFont::fromFont(font)) {}
  bool valid() const { return raw_.isValid(); }
  // As QFontMetrics gives them: ascent and descent each rounded.
  int height(int px) {
    at(px);
    return qRound(raw_.ascent()) + qRound(raw_.descent());
  }
  qreal exactHeight(int px) {
    at(px);
    return raw_.ascent() + raw_.descent();
  }
  int averageCharWidth(int px) {
    at(px);
    return qRound(raw_.averageCharWidth());
  }

 private:
  void at(int px) {
    if (raw_.pixelSize() != px) raw_.setPixelSize(px);
  }
  QRawFont raw_;
};

// The pixel size at which the face has the cell height nearest to cellHeight.
int pixelSizeFor(Measure& measure, int cellHeight) {
  // A face's ascent and descent are nearly fixed fractions of its pixel size, so one
  // measurement at the asked height gives a size within a pixel of the answer; whole-pixel
  // rounding of the metrics then decides between neighbours.
  const int probe = std::max(cellHeight, 1);
  const qreal measured = measure.exactHeight(probe);
  const int limit = 2 * probe;
  int px = measured > 0 ? std::clamp(qRound(probe * probe / measured), 1, limit) : probe;
  int h = measure.height(px);
  while (h < cellHeight && px < limit) h = measure.height(++px);
  while (h > cellHeight && px > 1) {
    const int smaller = measure.height(px - 1);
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

}  // namespace

QFont fontFor(const FontDesc& desc) {
  const QString family = familyFor(desc.face);
  if (desc.height <= 0) {
    // An empty description: the platform's choice at the default size.
    QFont f = family.isEmpty() ? QFont() : QFont(family);
    f.setWeight(static_cast<QFont::Weight>(std::clamp(desc.weight, 1, 1000)));
    return f;
  }
  QFont f = sized(family, desc.weight, std::max(desc.height, 1));
  if (!desc.variablePitch) f.setFixedPitch(true);
  if (desc.swissFamily) f.setStyleHint(QFont::SansSerif);
  Measure measure(f);
  if (!measure.valid()) return f;
  const int px = pixelSizeFor(measure, desc.height);
  f.setPixelSize(px);
  if (desc.width > 0) {
    const int natural = measure.averageCharWidth(px);
    if (natural > 0) f.setStretch(std::clamp((200 * desc.width + natural) / (2 * natural), 50, 200));
  }
  return f;
}

}  // namespace ui
