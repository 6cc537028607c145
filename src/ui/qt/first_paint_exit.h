// For the start-up benchmark: with VOCARRO_EXIT_AT_FIRST_PAINT set in the environment, the
// program ends right after a chosen window has been painted for the first time and that frame
// has gone to the window system, writing "painted" on standard output first. The benchmark
// times exec to that line. Vocarro and the benchmark's minimal Qt program use this same hook,
// so both are measured at the same point and leave the same way. Without the variable it
// costs one getenv at start-up; with it, one application-wide event filter until the paint.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace ui {

class FirstPaintExit : public QObject {
 public:
  // isWindow tells the window whose first paint counts; the filter sees every object.
  explicit FirstPaintExit(std::function<bool(const QObject*)> isWindow) : isWindow_(std::move(isWindow)) {
    qApp->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_ && isWindow_(watched)) {
      seen_ = true;
      // The paint event comes from inside the backing store's paint and flush; a zero timer
      // runs once control is back in the event loop, after the frame has been flushed.
      QTimer::singleShot(0, [] {
        std::fputs("painted\n", stdout);
        std::fflush(stdout);
        std::_Exit(0);
      });
    }
    return false;
  }

 private:
  std::function<bool(const QObject*)> isWindow_;
  bool seen_ = false;
};

// Installs the hook when the environment asks for it; the QApplication owns it.
inline void exitAtFirstPaintWhenAsked(std::function<bool(const QObject*)> isWindow) {
  if (std::getenv("VOCARRO_EXIT_AT_FIRST_PAINT")) (new FirstPaintExit(std::move(isWindow)))->setParent(qApp);
}

}  // namespace ui
