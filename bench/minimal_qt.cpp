// The peer of Vocarro's start-up: the least a Qt Widgets program does to show one window with
// one button. It is the same program at every screen size (a fixed window); given WxH, its
// window has that size instead, the peer for memory of a window as large as the start panel.
// It leaves at its first paint when VOCARRO_EXIT_AT_FIRST_PAINT is set, through the same hook
// as Vocarro, for the instruction counts.
#include <QApplication>
#include <QPushButton>
#include <QWidget>
#include <cstdio>

#include "ui/qt/first_paint_exit.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  int w = 400, h = 300;
  if (argc > 1 && std::sscanf(argv[1], "%dx%d", &w, &h) != 2) return 2;
  QWidget window;
  window.resize(w, h);
  QPushButton button("OK", &window);
  button.setGeometry(20, 20, 120, 32);
  ui::exitAtFirstPaintWhenAsked([&](const QObject* o) { return o == &window; });
  window.show();
  return application.exec();
}
