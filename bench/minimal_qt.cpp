// The peer of Vocarro's start-up: the least a Qt Widgets program does to paint one window
// with one button. The window takes the start panel's place and size for the screen, as
// Vocarro lays its window out from the screen; it stays open until its first paint has gone
// to the window system, then leaves as Vocarro does in the benchmark (the same hook).
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include "ui/qt/first_paint_exit.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const int w = screen.width() * 5 / 8, h = screen.height() * 7 / 8;
  QWidget window;
  window.setGeometry((screen.width() - w) / 2, (screen.height() - h) / 4, w, h);
  QPushButton button("OK", &window);
  button.setGeometry(15, h / 16, w / 2 - 20, h / 14);
  ui::exitAtFirstPaintWhenAsked([&](const QObject* o) { return o == &window; });
  window.show();
  return application.exec();
}
