#include "ui/qt/qt_services.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOption>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/codepage.h"
#include "ui/qt/qt_fonts.h"
#include "ui/qt/qt_keyboard.h"
#include "ui/qt/qt_window_manager.h"
#include "ui/spoken/spoken_names.h"

namespace ui {
namespace {

std::string bytesOf(const QString& text, FontId font) { return core::fromUtf8(text.toStdString(), pageOf(font)); }

// The application's style with a group box frame drawn in lines. The usual style draws that
// frame from a picture, and the first picture loaded has Qt's image reader load every image
// format plugin installed, a cost of every start for one light grey frame; the lines give the
// same frame: a border, a lighter line inside it, a fill a shade darker than the window.
class LinedGroupFrames : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_FrameGroupBox) return QProxyStyle::drawPrimitive(element, option, painter, widget);
    // Below the title, as the usual style places it.
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    const int below = box && !box->isCheckable() && box->title().isEmpty()
                          ? 3
                          : std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                     option->fontMetrics.height()) + 3;
    const QRect frame = option->rect.adjusted(1, below + 1, -1, -1);
    const QColor window = option->palette.window().color();
    const auto shade = [&window](double f) {
      return QColor::fromRgbF(window.redF() * f, window.greenF() * f, window.blueF() * f);
    };
    painter->save();
    painter->fillRect(frame, shade(0.987));
    painter->setPen(shade(0.971));
    painter->drawRect(frame.adjusted(1, 1, -1, -1));
    painter->setPen(shade(0.9));
    painter->drawRect(frame);
    painter->restore();
  }
};

// A numbered window: its close box asks, and the handler decides.
class NumberedWindow : public QWidget {
 public:
  NumberedWindow(QWidget* parent, std::function<void()> onClose)
      : QWidget(parent, Qt::Window), onClose_(std::move(onClose)) {}

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    onClose_();
  }

 private:
  std::function<void()> onClose_;
};

// An option button takes clicks anywhere in its rectangle, not only on its mark and text.
class OptionButton : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;
  // Called when the button is checked by other means than a click: the toggle action a
  // screen reader offers, which checks it without a click.
  std::function<void()> onChecked;

 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
  void nextCheckState() override {
    clicking_ = true;
    QRadioButton::nextCheckState();
    clicking_ = false;
  }
  void checkStateSet() override {
    QRadioButton::checkStateSet();
    if (!clicking_ && isChecked() && onChecked) onChecked();
  }

 private:
  bool clicking_ = false;  // a click checks it, and reports itself
};

// The backdrop is one colour over the whole screen, and the window system fills it: its
// window's background is that colour (wm::setBackgroundColour) and Qt never paints it, so
// there is no screen-sized image of ours (32 MB at 3840 x 2160) and no paint at start-up or
// on exposure. Rendering it (grab) still gives the colour, from the palette.
class Backdrop : public QWidget {
 public:
  Backdrop() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_PaintOnScreen);
  }
  // Without a paint engine on screen, Qt gives the window no backing store to paint into.
  QPaintEngine* paintEngine() const override { return nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {}
};

// The owner-drawn button with a border: a bitmap at the top left of its inside, one pixel
// to one pixel, cut off at the border.
class PictureButton : public QAbstractButton {
 public:
  using QAbstractButton::QAbstractButton;
  void setPicture(const QImage& image) {
    image_ = image;
    repaint();
  }
  const QImage& picture() const { return image_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    p.fillRect(inside, palette().button());
    p.setClipRect(inside);
    if (!image_.isNull()) p.drawImage(inside.topLeft(), image_);
    p.setClipping(false);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  QSize sizeHint() const override { return image_.size() + QSize(2, 2); }

 private:
  QImage image_;
};

// The plot control: it draws the Plot it was given and nothing else.
class PlotWidget : public QWidget {
 public:
  using QWidget::QWidget;
  void setPlot(const Plot& plot) {
    plot_ = plot;
    update();
  }
  // The code page its texts are read in follows the control's font.
  void setTextFont(FontId font) {
    font_ = font;
    update();
  }
  const Plot& plot() const { return plot_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text(const std::string& bytes) const { return shownText(bytes, font_); }
  Plot plot_;
  FontId font_ = FontId::System;
};

QColor plotColour(int colour) {
  static const QColor colours[PlotColourCount] = {{31, 119, 180}, {214, 39, 40},   {44, 160, 44},
                                                  {255, 127, 14}, {148, 103, 189}, {127, 127, 127}};
  return colours[colour >= 0 && colour < PlotColourCount ? colour : 0];
}

// White shaded towards a colour: 0 white, 1 the full colour.
QColor shaded(int colour, double shade) {
  const QColor full = plotColour(colour);
  const double s = std::clamp(shade, 0.0, 1.0);
  auto mix = [s](int c) { return static_cast<int>(255 + (c - 255) * s + 0.5); };
  return QColor(mix(full.red()), mix(full.green()), mix(full.blue()));
}

void PlotWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), Qt::white);
  p.setPen(QColor(96, 96, 96));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const QFontMetrics fm(font());
  const int line = fm.height();
  // Room for what is written around the plot area: the key on top, the row labels or the
  // y label on the left, the column labels and the x label below.
  bool keyed = false;
  for (const PlotSeries& s : plot_.series) keyed = keyed || !s.label.empty();
  int left = 4, bottom = 4;
  for (const std::string& l : plot_.rowLabels) left = std::max(left, fm.horizontalAdvance(text(l)) + 8);
  if (!plot_.yLabel.empty()) left += line;
  if (!plot_.columnLabels.empty()) bottom += line;
  if (!plot_.xLabel.empty()) bottom += line;
  const QRect area = rect().adjusted(left, keyed ? line + 4 : 4, -4, -bottom);
  if (area.width() <= 0 || area.height() <= 0) return;
  const double xSpan = plot_.xMax - plot_.xMin, ySpan = plot_.yMax - plot_.yMin;
  auto px = [&](double x) { return area.left() + (xSpan != 0 ? (x - plot_.xMin) / xSpan : 0.5) * area.width(); };
  auto py = [&](double y) { return area.bottom() - (ySpan != 0 ? (y - plot_.yMin) / ySpan : 0.5) * area.height(); };

  if (plot_.columns > 0 && plot_.rows > 0) {
    const double cw = area.width() / static_cast<double>(plot_.columns), ch = area.height() / static_cast<double>(plot_.rows);
    for (std::size_t i = 0; i < plot_.cells.size() && static_cast<int>(i) < plot_.columns * plot_.rows; ++i) {
      const PlotCell& c = plot_.cells[i];
      const QRectF cell(area.left() + (i % plot_.columns) * cw, area.top() + (i / plot_.columns) * ch, cw, ch);
      p.fillRect(cell, shaded(c.colour, c.shade));
      p.setPen(QColor(160, 160, 160));
      p.drawRect(cell);
      p.setPen(c.shade > 0.6 ? Qt::white : Qt::black);
      p.drawText(cell, Qt::AlignCenter, text(c.text));
    }
  }
  // Bars stand on what earlier series put at the same place.
  std::map<double, double> stacked;
  const double barWidth = xSpan != 0 ? 0.7 * area.width() / std::abs(xSpan) : area.width() * 0.7;
  for (const PlotSeries& s : plot_.series) {
    if (s.style != PlotStyle::Bars) continue;
    for (const PlotPoint& pt : s.points) {
      double& base = stacked[pt.x];
      const QRectF bar(QPointF(px(pt.x) - barWidth / 2, py(base + pt.y)), QPointF(px(pt.x) + barWidth / 2, py(base)));
      p.fillRect(bar.normalized(), plotColour(s.colour));
      base += pt.y;
    }
  }
  // Guides first, thin and pale, so that every other line stands out in front of them.
  for (const PlotSeries& s : plot_.series) {
    if (s.style != PlotStyle::Guide || s.points.empty()) continue;
    p.setPen(QPen(shaded(s.colour, 0.5), 1));
    QPolygonF points;
    for (const PlotPoint& pt : s.points) points << QPointF(px(pt.x), py(pt.y));
    p.drawPolyline(points);
  }
  for (const PlotSeries& s : plot_.series) {
    if (s.style == PlotStyle::Bars || s.style == PlotStyle::Guide || s.points.empty()) continue;
    QPen pen(plotColour(s.colour), std::max(2, area.height() / 40));
    pen.setStyle(s.style == PlotStyle::Dashed ? Qt::DashLine : Qt::SolidLine);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    QPolygonF points;
    for (const PlotPoint& pt : s.points) points << QPointF(px(pt.x), py(pt.y));
    p.drawPolyline(points);
  }
  p.setPen(Qt::black);
  const int columnCount = static_cast<int>(plot_.columnLabels.size());
  for (int k = 0; k < columnCount; ++k) {
    const double w = area.width() / static_cast<double>(columnCount);
    p.drawText(QRectF(area.left() + k * w, area.bottom() + 2, w, line), Qt::AlignCenter,
               text(plot_.columnLabels[k]));
  }
  const int rowCount = static_cast<int>(plot_.rowLabels.size());
  for (int k = 0; k < rowCount; ++k) {
    const double h = area.height() / static_cast<double>(rowCount);
    p.drawText(QRectF(area.left() - left + 2, area.top() + k * h, left - 6, h), Qt::AlignRight | Qt::AlignVCenter,
               text(plot_.rowLabels[k]));
  }
  if (!plot_.xLabel.empty())
    p.drawText(QRect(area.left(), height() - line - 2, area.width(), line), Qt::AlignCenter, text(plot_.xLabel));
  if (!plot_.yLabel.empty()) {
    p.save();
    p.translate(2, area.bottom());
    p.rotate(-90);
    p.drawText(QRect(0, 0, area.height(), line), Qt::AlignCenter, text(plot_.yLabel));
    p.restore();
  }
  // The key: each labelled series' name in its colour, left to right above the plot area.
  int x = area.left();
  for (const PlotSeries& s : plot_.series) {
    if (s.label.empty()) continue;
    const QString label = text(s.label);
    p.setPen(plotColour(s.colour));
    p.drawText(QRect(x, 2, fm.horizontalAdvance(label) + 2, line), Qt::AlignLeft | Qt::AlignVCenter, label);
    x += fm.horizontalAdvance(label) + fm.horizontalAdvance(QStringLiteral("  "));
  }
}

// What a window announces: nothing on screen, and to the accessibility bus an object of the
// notification role named by the text. Qt here has no announcement event, but a screen
// reader speaks a notification whenever one starts showing, wherever the focus is. Each
// announcement is a new one: a listener that keeps the names it has read (as the AT-SPI
// client library does) would otherwise hear the old text again.
class Notice : public QWidget {
 public:
  Notice(QWidget* parent, const QString& text) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    setAccessibleName(text);
  }
};

// A list box: Qt's own list, but a screen reader meets only its rows up to the last one that
// says something. The lesson list shows 255 rows, one per lesson there could be, most of
// them blank; to someone who hears them, they would be 243 empty lessons.
class ListBox : public QListWidget {
 public:
  explicit ListBox(QWidget* parent);
  // How many rows count, from the top: up to the last that is not blank.
  int filledRows() const {
    for (int row = count(); row > 0; --row)
      if (!item(row - 1)->text().trimmed().isEmpty()) return row;
    return 0;
  }
};

// One row of a list box to a screen reader: its text, and whether it is selected and current.
class ListRowAccessible : public QAccessibleInterface {
 public:
  ListRowAccessible(ListBox* list, int row) : list_(list), row_(row) {}
  bool isValid() const override { return list_ && row_ < list_->count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(list_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    return isValid() && t == QAccessible::Name ? list_->item(row_)->text() : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = list_->visualItemRect(list_->item(row_));
    return QRect(list_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) return s;
    s.selectable = s.focusable = true;
    s.selected = list_->item(row_)->isSelected();
    s.focused = list_->hasFocus() && list_->currentRow() == row_;
    s.invisible = !list_->isVisible();
    const QRect r = list_->visualItemRect(list_->item(row_));
    s.offscreen = !list_->viewport()->rect().intersects(r);
    return s;
  }

 private:
  QPointer<ListBox> list_;
  int row_;
};

class ListBoxAccessible : public QAccessibleWidget {
 public:
  explicit ListBoxAccessible(ListBox* list) : QAccessibleWidget(list, QAccessible::List) {}
  ~ListBoxAccessible() override {
    // The rows are registered with Qt's cache, which may have let them go already at exit.
    for (QAccessible::Id id : rows_)
      if (QAccessible::accessibleInterface(id)) QAccessible::deleteAccessibleInterface(id);
  }
  ListBox* list() const { return static_cast<ListBox*>(widget()); }
  int childCount() const override { return list()->filledRows(); }
  // The list's item views report a row's focus and selection by its row number, which is
  // its index here; a blank row has none, and is reported as the list itself.
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    while (static_cast<int>(rows_.size()) <= index)
      rows_.push_back(QAccessible::registerAccessibleInterface(new ListRowAccessible(list(), static_cast<int>(rows_.size()))));
    return QAccessible::accessibleInterface(rows_[index]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (std::size_t i = 0; i < rows_.size(); ++i)
      if (QAccessible::accessibleInterface(rows_[i]) == child) return static_cast<int>(i);
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QModelIndex at = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
    return at.isValid() ? child(at.row()) : nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    return list()->hasFocus() ? child(list()->currentRow()) : nullptr;
  }

 private:
  mutable std::vector<QAccessible::Id> rows_;
};

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
  // With a screen reader listening, Qt has made the list's accessible while the list was
  // being built, before it was one of ours; it is made again, as ours.
  QAccessibleInterface* made = QAccessible::queryAccessibleInterface(this);
  if (made && !dynamic_cast<ListBoxAccessible*>(made)) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

// A plot is a picture to a screen reader, named by what it shows; a notice is a notification;
// a list box says its filled rows.
QAccessibleInterface* ownAccessible(const QString&, QObject* object) {
  if (auto* plot = dynamic_cast<PlotWidget*>(object)) return new QAccessibleWidget(plot, QAccessible::Graphic);
  if (auto* notice = dynamic_cast<Notice*>(object)) return new QAccessibleWidget(notice, QAccessible::Notification);
  if (auto* list = dynamic_cast<ListBox*>(object)) return new ListBoxAccessible(list);
  return nullptr;
}

}  // namespace


QtServices::QtServices(bool withBackdrop) : withBackdrop_(withBackdrop) {
  fonts_[FontId::System] = QApplication::font();
  fonts_[FontId::Ui] = QApplication::font();
  fonts_[FontId::Thai] = QApplication::font();
  fontDescs_[FontId::System] = fontDescs_[FontId::Ui] = fontDescs_[FontId::Thai] = keyboard::systemFont();
  if (!dynamic_cast<LinedGroupFrames*>(QApplication::style())) QApplication::setStyle(new LinedGroupFrames);
  qApp->installEventFilter(this);
  static const bool ownNamed = (QAccessible::installFactory(ownAccessible), true);
  (void)ownNamed;
}

QtServices::~QtServices() {
  qApp->removeEventFilter(this);
  Quiet quiet(*this);
  progress_.reset();
  windows_.clear();
  backdrop_.reset();
}

// The screen the program lays its windows out on is the work area: the screen less the
// panels the desktop reserves, so that no title bar lands under a top panel.
namespace {
QRect workArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }
}  // namespace

int QtServices::screenWidth() const { return workArea().width(); }
int QtServices::screenHeight() const { return workArea().height(); }

void QtServices::createBackdrop(const std::string& title) {
  if (!withBackdrop_) return;
  Quiet quiet(*this);
  // Frameless over the whole usable screen, never focused and never taking input. Under a
  // window manager it is the desktop behind Vocarro's windows: kept below them and out of
  // the taskbar, while each numbered window is transient for it (doShowWindow).
  backdrop_ = std::make_unique<Backdrop>();
  backdrop_->setWindowTitle(shownText(title, FontId::System));
  const QColor darkCyan(0, 128, 128);
  QPalette palette = backdrop_->palette();
  palette.setColor(QPalette::Window, darkCyan);
  palette.setColor(QPalette::Disabled, QPalette::Window, darkCyan);
  backdrop_->setPalette(palette);
  backdrop_->setAutoFillBackground(true);
  backdrop_->setGeometry(workArea());
  backdrop_->setEnabled(false);
  backdrop_->winId();
  wm::markAsBackdrop(backdrop_.get());
  wm::setBackgroundColour(backdrop_.get(), darkCyan);
  backdrop_->show();
}

// The window system keeps the backdrop filled with its colour (Backdrop above).
void QtServices::fillBackdrop() {}

int QtServices::backdropClientWidth() const { return backdrop_ ? backdrop_->width() : screenWidth(); }
int QtServices::backdropClientHeight() const { return backdrop_ ? backdrop_->height() : screenHeight(); }

void QtServices::createFont(FontId which, const FontDesc& desc) {
  // Made when a control first takes it (font()): the start panel shows no Thai, so its first
  // frame does not wait for the Thai face to be loaded and sized.
  fonts_.erase(which);
  fontDescs_[which] = desc;
}

const QFont& QtServices::font(FontId which) const {
  auto it = fonts_.find(which);
  if (it == fonts_.end()) it = fonts_.emplace(which, fontFor(fontDescs_.at(which))).first;
  return it->second;
}

QtServices::Window* QtServices::window(int n) {
  auto it = windows_.find(n);
  return it == windows_.end() ? nullptr : &it->second;
}

const QtServices::Window* QtServices::window(int n) const {
  auto it = windows_.find(n);
  return it == windows_.end() ? nullptr : &it->second;
}

QtServices::Control* QtServices::control(int n, int id) {
  Window* w = window(n);
  if (!w) return nullptr;
  for (Control& c : w->controls)
    if (c.id == id) return &c;
  return nullptr;
}

const QtServices::Control* QtServices::control(int n, int id) const {
  return const_cast<QtServices*>(this)->control(n, id);
}

QWidget* QtServices::windowWidget(int n) const {
  const Window* w = window(n);
  return w ? w->widget.get() : nullptr;
}

QWidget* QtServices::controlWidget(int n, int id) const {
  const Control* c = control(n, id);
  return c ? c->widget : nullptr;
}

QWidget* QtServices::progressWidget() const { return progress_.get(); }

QtServices::Window* QtServices::owner(QObject* object, int* index) {
  if (!object->isWidgetType()) return nullptr;
  QWidget* widget = static_cast<QWidget*>(object);
  QWidget* top = widget->window();
  for (auto& [n, w] : windows_) {
    if (w.widget.get() != top) continue;
    *index = -1;
    for (std::size_t i = 0; i < w.controls.size(); ++i)
      if (w.controls[i].widget == widget) *index = static_cast<int>(i);
    return &w;
  }
  return nullptr;
}

void QtServices::queue(const Window& w, int control, EventKind kind, Notify notify) {
  if (quiet_) return;
  queue_.push_back(Event{kind, w.number, control, notify});
}

void QtServices::createWindow(int n, const std::string& title, Rect outer) {
  closeWindow(n);
  Quiet quiet(*this);
  Window w;
  w.number = n;
  w.title = title;
  w.widget = std::make_unique<NumberedWindow>(backdrop_.get(), [this, n] {
    if (const Window* self = window(n)) queue(*self, 0, EventKind::Close, Notify::Click);
  });
  w.widget->setWindowTitle(shownText(title, FontId::System));
  const QPoint origin = workArea().topLeft();
  w.widget->setGeometry(origin.x() + outer.x, origin.y() + outer.y, outer.w, outer.h);
  windows_[n] = std::move(w);
}

QWidget* QtServices::createWidget(int n, int id, ControlKind kind, QWidget* parent) {
  // What the user does to a control reaches the queue through the widget's own signals.
  auto reportClick = [this, n, id] {
    if (const Window* self = window(n)) queue(*self, id, EventKind::Command, Notify::Click);
  };
  switch (kind) {
    case ControlKind::Static: {
      auto* label = new QLabel(parent);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setWordWrap(true);
      return label;
    }
    case ControlKind::Group:
      return new QGroupBox(parent);
    case ControlKind::Button: {
      auto* button = new QPushButton(parent);
      button->setAutoDefault(false);
      QObject::connect(button, &QPushButton::clicked, this, reportClick);
      return button;
    }
    case ControlKind::Radio: {
      auto* option = new OptionButton(parent);
      auto choose = [this, n, id, reportClick] {
        Window* self = window(n);
        // The program's own check marks are no choice.
        if (!self || quiet_) return;
        {
          // The chosen option carries the only check mark of its window.
          Quiet quiet(*this);
          for (Control& other : self->controls) {
            if (other.kind != ControlKind::Radio) continue;
            auto* r = static_cast<QRadioButton*>(other.widget);
            r->setAutoExclusive(false);
            r->setChecked(other.id == id);
            r->setAutoExclusive(true);
          }
        }
        reportClick();
      };
      QObject::connect(option, &QRadioButton::clicked, this, choose);
      option->onChecked = choose;
      return option;
    }
    case ControlKind::Picture: {
      auto* picture = new PictureButton(parent);
      QObject::connect(picture, &QAbstractButton::clicked, this, reportClick);
      return picture;
    }
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(parent);
      // textEdited is only emitted for the user's changes, never for setText.
      QObject::connect(edit, &QLineEdit::textEdited, this, [this, n, id, edit] {
        Control* self = control(n, id);
        if (!self) return;
        self->bytes = bytesOf(edit->text(), self->font);
        queue(*window(n), id, EventKind::Command, Notify::Change);
      });
      return edit;
    }
    case ControlKind::Plot:
      return new PlotWidget(parent);
    case ControlKind::List: {
      auto* list = new ListBox(parent);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      QObject::connect(list, &QListWidget::clicked, this, reportClick);
      return list;
    }
  }
  return nullptr;
}

void QtServices::addControl(int n, int id, ControlKind kind, const std::string& caption, Rect rect, bool tabStop) {
  Window* w = window(n);
  if (!w) return;
  Quiet quiet(*this);
  Control c;
  c.id = id;
  c.kind = kind;
  c.tabStop = tabStop;
  c.bytes = caption;
  c.widget = createWidget(n, id, kind, w->widget.get());
  c.widget->setFocusPolicy(!keyboard::holdsFocus(kind) ? Qt::NoFocus : tabStop ? Qt::StrongFocus : Qt::ClickFocus);
  c.widget->setFont(font(FontId::System));
  c.widget->setGeometry(rect.x, rect.y, rect.w, rect.h);
  // Later controls lie above earlier ones, so a group box created first never takes the
  // clicks meant for the controls inside it.
  c.widget->raise();
  c.widget->show();
  w->controls.push_back(std::move(c));
  render(w->controls.back());
}

void QtServices::render(Control& c) {
  const QString text = shownText(c.bytes, c.font);
  switch (c.kind) {
    case ControlKind::Static:
      static_cast<QLabel*>(c.widget)->setText(text);
      break;
    case ControlKind::Group:
      static_cast<QGroupBox*>(c.widget)->setTitle(text);
      break;
    case ControlKind::Button:
    case ControlKind::Radio:
      static_cast<QAbstractButton*>(c.widget)->setText(text);
      break;
    case ControlKind::Edit:
      static_cast<QLineEdit*>(c.widget)->setText(text);
      break;
    case ControlKind::List: {
      auto* list = static_cast<QListWidget*>(c.widget);
      for (std::size_t i = 0; i < c.rows.size() && static_cast<int>(i) < list->count(); ++i)
        list->item(static_cast<int>(i))->setText(shownText(c.rows[i], c.font));
      break;
    }
    case ControlKind::Picture:
      break;  // it shows its picture, not its caption
    case ControlKind::Plot:
      static_cast<PlotWidget*>(c.widget)->setTextFont(c.font);
      break;
  }
}

void QtServices::keepCapacity(Control& c) {
  if (c.kind != ControlKind::Edit) return;
  auto* edit = static_cast<QLineEdit*>(c.widget);
  edit->setMaxLength(keyboard::capacity(c.rule, edit->width(), fontDescs_[c.font]));
  if (static_cast<int>(c.bytes.size()) > edit->maxLength()) c.bytes.resize(edit->maxLength());
}

void QtServices::activate(Window& w) {
  // The offscreen platform stacks nothing and says so on every raise.
  if (QGuiApplication::platformName() != "offscreen") w.widget->raise();
  // Without a window manager nobody else gives the window the keyboard.
  w.widget->activateWindow();
  // Let the activation arrive now, so the focus the program set is the focus the user
  // meets; the user's input stays queued. Called outside Quiet: a close request that
  // arrives here is the user's. The X server (or its window manager) answers in its own
  // time, so on a real display wait for it, briefly.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (QGuiApplication::platformName() != "offscreen") {
    QElapsedTimer waited;
    waited.start();
    while (!w.widget->isActiveWindow() && waited.elapsed() < 2000)
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
  }
  // The focused control shows its focus frame from the start, not only after a Tab, so the
  // user sees what Enter and Space will press. Activation clears it, hence afterwards.
  w.widget->setAttribute(Qt::WA_KeyboardFocusChange);
  w.widget->update();
}

void QtServices::doShowWindow(int n) {
  Window* w = window(n);
  if (!w) return;
  {
    Quiet quiet(*this);
    QWidget* widget = w->widget.get();
    const bool firstShow = !widget->isVisible();
    const QRect outer = widget->geometry();
    QMargins m;
    if (firstShow) {
      // The program gives the outer rectangle, title bar included; the client area is what
      // the frame leaves. A window manager tells its frame only when asked, before mapping.
      widget->winId();
      m = wm::frameExtents(widget);
      if (m.isNull()) m = widget->windowHandle()->frameMargins();
      widget->setGeometry(outer.marginsRemoved(m));
    }
    nameControls(n);
    for (Control& c : w->controls) c.widget->clearFocus();
    if (const int first = keyboard::firstTabStop(views(*w)); first >= 0)
      w->controls[first].widget->setFocus(Qt::OtherFocusReason);
    widget->show();
    wm::setTransientFor(widget, backdrop_.get());
    if (firstShow) waitForFrame(*widget, outer, m);
    shownOrder_.erase(std::remove(shownOrder_.begin(), shownOrder_.end(), n), shownOrder_.end());
    shownOrder_.push_back(n);
  }
  activate(*w);
}

void QtServices::waitForFrame(QWidget& widget, const QRect& outer, QMargins placedWith) {
  if (!wm::running()) return;
  // The window manager maps and frames the window in its own time; the window counts as
  // shown once it stands framed at its rectangle, so what follows (a dump, the user's first
  // click) meets it there, run after run. A frame other than the one it was placed with
  // (the manager did not say, or said too late) places it again. Window system work only:
  // input stays queued.
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    if (!widget.windowHandle()->isExposed()) continue;
    if (widget.frameGeometry() == outer) return;
    const QMargins frame = widget.windowHandle()->frameMargins();
    if (!frame.isNull() && frame != placedWith) {
      placedWith = frame;
      widget.setGeometry(outer.marginsRemoved(frame));
    }
  }
}

void QtServices::doCloseWindow(int n) {
  auto it = windows_.find(n);
  if (it == windows_.end()) return;
  {
    Quiet quiet(*this);
    std::unique_ptr<QWidget> widget = std::move(it->second.widget);
    windows_.erase(it);
    shownOrder_.erase(std::remove(shownOrder_.begin(), shownOrder_.end(), n), shownOrder_.end());
    widget.reset();
    // A destroyed window's pending input goes with it.
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [n](const Event& e) { return e.window == n; }),
                 queue_.end());
  }
  if (Window* next = active()) activate(*next);
}

void QtServices::setText(int n, int id, const std::string& text) {
  Control* c = control(n, id);
  if (!c) return;
  Quiet quiet(*this);
  c->bytes = text;
  if (c->kind == ControlKind::Edit) {
    auto* edit = static_cast<QLineEdit*>(c->widget);
    edit->setText(shownText(text, c->font));
    // The field keeps what fits its limit.
    keepCapacity(*c);
  } else {
    render(*c);
  }
  // A group's caption names the texts and fields inside it.
  nameControls(n);
}

std::string QtServices::text(int n, int id) const {
  const Control* c = control(n, id);
  return c ? c->bytes : std::string();
}

void QtServices::setFont(int n, int id, FontId font) {
  Control* c = control(n, id);
  if (!c) return;
  Quiet quiet(*this);
  c->font = font;
  c->widget->setFont(this->font(font));
  // The same bytes stand for other characters in the other code page.
  render(*c);
  keepCapacity(*c);
  nameControls(n);
}

void QtServices::setChecked(int n, int id, bool checked) {
  Control* c = control(n, id);
  if (!c) return;
  Quiet quiet(*this);
  c->checked = checked;
  if (c->kind != ControlKind::Radio) return;
  // Only this option changes: the program checks and unchecks each one itself.
  auto* r = static_cast<QRadioButton*>(c->widget);
  r->setAutoExclusive(false);
  r->setChecked(checked);
  r->setAutoExclusive(true);
}

void QtServices::setEnabled(int n, int id, bool enabled) {
  Control* c = control(n, id);
  if (!c) return;
  Quiet quiet(*this);
  // A disabled control drops the focus rather than passing it on.
  if (!enabled && c->widget->window()->focusWidget() == c->widget) c->widget->clearFocus();
  c->widget->setEnabled(enabled);
}

void QtServices::setEnterButton(int n, int field, int button) {
  Control* c = control(n, field);
  if (c && c->kind == ControlKind::Edit) c->enterButton = button;
}

void QtServices::setTextLimit(int n, int id, int characters) {
  Control* c = control(n, id);
  if (!c || c->kind != ControlKind::Edit) return;
  Quiet quiet(*this);
  c->rule.limit = keyboard::limitFor(characters);
  keepCapacity(*c);
}

void QtServices::setFitsWidth(int n, int id) {
  Control* c = control(n, id);
  if (!c || c->kind != ControlKind::Edit) return;
  Quiet quiet(*this);
  c->rule.fitsWidth = true;
  keepCapacity(*c);
}

void QtServices::appendRow(int n, int id, const std::string& text) {
  Control* c = control(n, id);
  if (!c || c->kind != ControlKind::List) return;
  Quiet quiet(*this);
  c->rows.push_back(text);
  static_cast<QListWidget*>(c->widget)->addItem(shownText(text, c->font));
}

std::string QtServices::selectedListText(int n, int id) const {
  const Control* c = control(n, id);
  if (!c || c->kind != ControlKind::List) return {};
  const QList<QListWidgetItem*> selected = static_cast<QListWidget*>(c->widget)->selectedItems();
  if (selected.isEmpty()) return {};
  const int row = static_cast<QListWidget*>(c->widget)->row(selected.first());
  return row >= 0 && row < static_cast<int>(c->rows.size()) ? c->rows[row] : std::string();
}

void QtServices::setFocus(int n, int id) {
  Control* c = control(n, id);
  if (!c || !c->widget->isEnabled()) return;
  Quiet quiet(*this);
  c->widget->setFocus(Qt::OtherFocusReason);
}

void QtServices::setSpokenName(int n, int id, const std::string& utf8) {
  Control* c = control(n, id);
  if (!c) return;
  c->spokenName = utf8;
  nameControls(n);
}

void QtServices::nameControls(int n) {
  Window* w = window(n);
  if (!w) return;
  const WindowState state = windowState(n);
  for (std::size_t i = 0; i < w->controls.size(); ++i) {
    const QString name = QString::fromStdString(spokenName(state, i));
    if (w->controls[i].widget->accessibleName() != name) w->controls[i].widget->setAccessibleName(name);
  }
}

void QtServices::doShowPicture(int n, int id, const std::string& file) {
  Control* c = control(n, id);
  if (!c || c->kind != ControlKind::Picture) return;
  Quiet quiet(*this);
  // A missing or unreadable file shows nothing.
  static_cast<PictureButton*>(c->widget)->setPicture(file.empty() ? QImage() : QImage(QString::fromStdString(file)));
}

void QtServices::doShowPlot(int n, int id, const Plot& plot) {
  Control* c = control(n, id);
  if (!c || c->kind != ControlKind::Plot) return;
  c->bytes = plot.summary;
  static_cast<PlotWidget*>(c->widget)->setPlot(plot);
  nameControls(n);
}

const Plot* QtServices::plot(int n, int id) const {
  const Control* c = control(n, id);
  return c && c->kind == ControlKind::Plot ? &static_cast<const PlotWidget*>(c->widget)->plot() : nullptr;
}

void QtServices::paintNow() {
  // A window the X server has not exposed yet shows nothing of what is painted into it: its
  // first frame waits for the exposure, which comes soon after the mapping.
  QElapsedTimer waited;
  waited.start();
  for (auto& [n, w] : windows_)
    while (w.widget->isVisible() && !w.widget->windowHandle()->isExposed() && waited.elapsed() < 2000)
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
  for (auto& [n, w] : windows_)
    if (w.widget->isVisible()) w.widget->repaint();
  if (progress_) progress_->repaint();
  // Window system work (exposure, flushing) only; the user's input stays queued.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtServices::doAlert(int kind, const std::string& text) {
  // Input pending when the box comes up goes to the box, not to the program.
  queue_.clear();
  Window* owner = active();
  {
    Quiet quiet(*this);
    const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Question, QMessageBox::Critical,
                                       QMessageBox::Information};
    const QMessageBox::Icon icon = kind >= 1 && kind <= 4 ? icons[kind - 1] : QMessageBox::NoIcon;
    QMessageBox box(icon, "Vocarro", shownText(text.substr(0, 1000), FontId::System), QMessageBox::NoButton,
                    owner ? owner->widget.get() : nullptr);
    QPushButton* ok = box.addButton("OK", QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    // A scripted run has nobody to answer: the runner presses OK once the box is up.
    if (answerAlert_) QTimer::singleShot(0, ok, [this, ok] { answerAlert_(ok); });
    box.exec();
  }
  if (owner) activate(*owner);
}

void QtServices::doAnnounce(int n, const std::string& text) {
  Window* w = window(n);
  if (!w) return;
  Quiet quiet(*this);
  // The one before stays until now, so that a screen reader still busy with it can read it.
  delete w->notice;
  w->notice = new Notice(w->widget.get(), shownText(text, FontId::System));
  w->notice->show();
}

void QtServices::doBeep() { QApplication::beep(); }

void QtServices::doPause(int ms) {
  paintNow();
  QThread::msleep(static_cast<unsigned long>(std::max(ms, 0)));
}

void QtServices::doShowProgress(const std::vector<std::string>& lines) {
  Quiet quiet(*this);
  QStringList text;
  for (const std::string& line : lines) text << shownText(line, FontId::System);
  // A thin-bordered notice without caption, 300 x 100, about the middle of the backdrop. A
  // tool window: window managers keep it above the backdrop and out of the taskbar.
  progress_ =
      std::make_unique<QLabel>(backdrop_.get(), Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  progress_->setFrameStyle(QFrame::Box | QFrame::Plain);
  progress_->setLineWidth(1);
  progress_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  progress_->setTextFormat(Qt::PlainText);
  progress_->setText(text.join('\n'));
  progress_->setGeometry(workArea().x() + static_cast<int>(backdropClientWidth() / 2.0 - 150),
                         workArea().y() + static_cast<int>(backdropClientHeight() / 2.0 - 100), 300, 100);
  progress_->show();
  paintNow();
}

void QtServices::doCloseProgress() {
  {
    Quiet quiet(*this);
    progress_.reset();
  }
  // The keyboard goes back to the window the notice stood over.
  if (Window* w = active()) activate(*w);
}

Event QtServices::waitEvent() {
  for (;;) {
    QCoreApplication::processEvents();
    if (!queue_.empty()) {
      const Event e = queue_.front();
      queue_.pop_front();
      return e;
    }
    if (idle_) {
      if (!idle_()) return Event{};
      continue;
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

std::optional<Event> QtServices::pollEvent() {
  // The updates the handler asked for are painted here too; only the plots changed, so the
  // window is not repainted whole as paintNow does.
  QCoreApplication::processEvents();
  if (queue_.empty()) return std::nullopt;
  const Event e = queue_.front();
  queue_.pop_front();
  return e;
}

WindowState QtServices::windowState(int n) const {
  const Window* w = window(n);
  if (!w) return {};
  WindowState s;
  s.number = n;
  s.title = w->title;
  // In the program's own coordinates, which start at the work area's corner.
  const QRect outer = w->widget->frameGeometry().translated(-workArea().topLeft());
  s.outer = {outer.x(), outer.y(), outer.width(), outer.height()};
  for (const Control& c : w->controls) {
    ControlState cs;
    cs.id = c.id;
    cs.kind = c.kind;
    const QRect r = c.widget->geometry();
    cs.rect = {r.x(), r.y(), r.width(), r.height()};
    cs.font = c.font;
    cs.checked = c.kind == ControlKind::Radio ? static_cast<QRadioButton*>(c.widget)->isChecked() : c.checked;
    cs.focused = c.widget->hasFocus() && activeWindow() == n;
    cs.disabled = !c.widget->isEnabled();
    cs.text = c.bytes;
    cs.rows = c.rows;
    cs.spokenName = c.spokenName;
    s.controls.push_back(std::move(cs));
  }
  return s;
}

// --- the keyboard rules on the widgets ---

int QtServices::focusIndex(const Window& w) const {
  QWidget* focused = w.widget->focusWidget();
  if (!focused || !focused->hasFocus()) return -1;
  for (std::size_t i = 0; i < w.controls.size(); ++i)
    if (w.controls[i].widget == focused) return static_cast<int>(i);
  return -1;
}

std::vector<keyboard::ControlView> QtServices::views(const Window& w) const {
  std::vector<keyboard::ControlView> v;
  for (const Control& c : w.controls) {
    int selected = -1;
    if (c.kind == ControlKind::List) {
      auto* list = static_cast<QListWidget*>(c.widget);
      if (!list->selectedItems().isEmpty()) selected = list->row(list->selectedItems().first());
    }
    const QRect r = c.widget->geometry();
    int enter = -1;
    for (std::size_t i = 0; c.enterButton && i < w.controls.size(); ++i)
      if (w.controls[i].id == c.enterButton) enter = static_cast<int>(i);
    v.push_back({c.kind, c.tabStop, c.widget->isEnabled(), c.bytes, selected, static_cast<int>(c.rows.size()),
                 keyboard::lastFilledRow(c.rows), Rect{r.x(), r.y(), r.width(), r.height()}, enter});
  }
  return v;
}

bool QtServices::handleKey(Window& w, QKeyEvent* k) {
  if (isModifierKey(k->key())) return true;
  const std::optional<keyboard::KeyPress> key = rulesKey(k->key(), k->modifiers());
  if (!key) return false;
  const keyboard::Action a = keyboard::actionFor(views(w), focusIndex(w), *key);
  Control* c = a.index >= 0 ? &w.controls[a.index] : nullptr;
  switch (a.act) {
    case keyboard::Act::Nothing:
      return true;
    case keyboard::Act::Leave:
      queue(w, LeaveButton, EventKind::Command, Notify::Click);
      return true;
    case keyboard::Act::Focus:
      c->widget->setFocus(key->key == keyboard::Key::Backtab ? Qt::BacktabFocusReason : Qt::TabFocusReason);
      return true;
    case keyboard::Act::Press:
      // The widget's own click reports it, and an option button moves the check mark.
      c->widget->setFocus(key->key == keyboard::Key::Mnemonic ? Qt::ShortcutFocusReason : Qt::TabFocusReason);
      static_cast<QAbstractButton*>(c->widget)->click();
      return true;
    case keyboard::Act::PressInPlace:
      static_cast<QAbstractButton*>(c->widget)->click();
      return true;
    case keyboard::Act::ListCommand:
      queue(w, c->id, EventKind::Command, Notify::Click);
      return true;
    case keyboard::Act::SelectRow: {
      auto* list = static_cast<QListWidget*>(c->widget);
      list->setCurrentRow(a.row);
      list->scrollToItem(list->item(a.row));
      return true;
    }
    case keyboard::Act::ToControl:
      return false;  // a blank typed into the field, the caret moved
  }
  return true;
}

bool QtServices::retypeInThai(Control& c, QKeyEvent* k) {
  if (!kedmaneeTyping() || retyping_ || c.kind != ControlKind::Edit || c.font != FontId::Thai) return false;
  // xcb and Wayland report the key's place as its X key code; the scripted input does not.
  const QString platform = QGuiApplication::platformName();
  const unsigned place = platform == "xcb" || platform.startsWith("wayland") ? k->nativeScanCode() : 0;
  const QString thai = kedmaneeText(k->text(), k->modifiers(), place);
  if (thai.isEmpty() || thai == k->text()) return false;
  // The field takes the Thai letter as if the key had typed it: its limit holds, and the
  // change is reported as the user's.
  QKeyEvent retyped(QEvent::KeyPress, k->key(), k->modifiers(), thai, k->isAutoRepeat());
  retyping_ = true;
  QCoreApplication::sendEvent(c.widget, &retyped);
  retyping_ = false;
  return true;
}

bool QtServices::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride &&
      type != QEvent::FocusIn && type != QEvent::FocusOut)
    return false;
  int index = -1;
  Window* w = owner(watched, &index);
  if (!w) return false;
  if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
    // Focus that only follows the window's activation is no user's move.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (index >= 0 && w->controls[index].kind == ControlKind::Edit && reason != Qt::ActiveWindowFocusReason &&
        reason != Qt::PopupFocusReason)
      queue(*w, w->controls[index].id, EventKind::Command,
            type == QEvent::FocusIn ? Notify::SetFocus : Notify::KillFocus);
    return false;
  }
  auto* k = static_cast<QKeyEvent*>(event);
  if (type == QEvent::ShortcutOverride) {
    // Mnemonics are ours: Qt's own shortcuts for "&" captions would press buttons later.
    if ((k->modifiers() & Qt::AltModifier) && !(k->modifiers() & Qt::ControlModifier)) {
      event->accept();
      return true;
    }
    return false;
  }
  if (type == QEvent::KeyRelease) {
    event->accept();
    return true;  // no control acts on a key's release
  }
  if (watched != w->widget.get() && index < 0) return false;
  if (index >= 0 && retypeInThai(w->controls[index], k)) {
    event->accept();
    return true;
  }
  if (handleKey(*w, k)) {
    event->accept();
    return true;
  }
  return false;
}

std::string offscreenScreenConfig(int width, int height) {
  return "{\"windowFrameMargins\":false,\"screens\":[{\"name\":\"s\",\"x\":0,\"y\":0,\"width\":" +
         std::to_string(width) + ",\"height\":" + std::to_string(height) + ",\"logicalDpi\":96}]}";
}

std::string writeOffscreenScreenFile(int width, int height) {
  const char* dir = std::getenv("TMPDIR");
  std::string name = std::string(dir && *dir ? dir : "/tmp") + "/vocarro-screen-XXXXXX.json";
  const int fd = ::mkstemps(name.data(), 5);
  if (fd < 0) return {};
  const std::string text = offscreenScreenConfig(width, height);
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!written) {
    std::remove(name.c_str());
    return {};
  }
  return name;
}

}  // namespace ui
