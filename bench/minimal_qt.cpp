// The peer of Vocarro's start-up: the least a Qt Widgets program does to show a window with
// one button, then it ends.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setGeometry(120, 15, 400, 420);
  QPushButton button("OK", &window);
  button.setGeometry(20, 20, 120, 30);
  window.show();
  // Ends once the window has been shown and the events of showing it are handled.
  QTimer::singleShot(0, &application, &QApplication::quit);
  return application.exec();
}
