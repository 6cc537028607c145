/*
 * Runs the same program calls and user input on the Qt backend and on the in-memory backend and
 * compares what comes out. After that it checks on the Qt widgets alone what such a comparison
 * cannot see, such as geometry, painted pixels, accessibility, modal boxes and timing. A
 * comparison builds one window, lets the case prepare it and then act as the user, drains the
 * event queue, and only then reads the window's state. The widget tests each get a fresh backend,
 * while the application object is set up once before them because Qt widgets cannot exist without
 * it. The last two tests check the screen description that gives the offscreen platform its size.
 */
#include "ui/qt/qt_services.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QListWidget>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "testing/temp_dir.h"
#include "testing/trace_collector.h"
#include "ui/headless/headless_services.h"
#include "testing/qt_test_application.h"
#include "ui/script/script_runner.h"

namespace ui {
namespace {

// Turns an event into text, so that a failed comparison prints readable lines such as "command 4
// 411 click". The notes array is indexed by the numeric value of the notification, so its order
// must match the enum's. Kinds other than Close and Command become a plain "other" without window
// or control.
std::string describe(const Event& e) {
  const char* notes[] = {"click", "change", "setfocus", "killfocus"};
  switch (e.kind) {
    case EventKind::Close:
      return "close " + std::to_string(e.window);
    case EventKind::Command:
      return "command " + std::to_string(e.window) + " " + std::to_string(e.control) + " " +
             notes[static_cast<int>(e.notify)];
    default:
      return "other";
  }
}

// A window like the numbers trainer with a list added: a group box, an edit field, two push
// buttons, two options and a list box that is no tab stop.
void build(WindowServices& s) {
  // The order of the calls is part of the set-up: the Tab case relies on controls being walked in
  // creation order. The last argument says whether the control is a tab stop, which leaves 401,
  // 411, 2, 801 and 802 as stops.
  s.createWindow(4, "Numbers", {40, 30, 400, 300});
  s.addControl(4, 400, ControlKind::Group, "g", {5, 5, 380, 120}, false);
  s.addControl(4, 401, ControlKind::Edit, "", {15, 25, 200, 26}, true);
  s.addControl(4, 411, ControlKind::Button, "&< ", {15, 60, 90, 28}, true);
  s.addControl(4, 2, ControlKind::Button, "Exit", {110, 60, 90, 28}, true);
  s.addControl(4, 801, ControlKind::Radio, "a", {15, 130, 300, 22}, true);
  s.addControl(4, 802, ControlKind::Radio, "b", {15, 152, 300, 22}, true);
  s.addControl(4, 501, ControlKind::List, "", {15, 180, 300, 80}, false);
  s.showWindow(4);
  s.appendRow(4, 501, "001 : A");
  s.appendRow(4, 501, "002 : B");
  for (int id : {400, 401, 411, 2, 801, 802, 501}) s.setFont(4, id, FontId::Ui);
}

// What one run leaves behind, in a form that can be compared between backends. The dump stays
// empty if the window was closed during the run.
struct Outcome {
  std::vector<std::string> events;
  std::vector<std::string> dump;
  std::string selected;
  bool open = false;
};

// One scenario. prepare makes the program's calls and act gives the user's input; act also gets
// the services, for cases where the program steps in between two inputs.
struct ParityCase {
  const char* name;
  std::function<void(WindowServices&)> prepare;
  std::function<void(WindowServices&, UserInput&)> act;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const ParityCase& c, std::ostream* os) { *os << c.name; }

// Runs one case on one backend. It is a template because the backend has to serve both as
// WindowServices and as UserInput, and s is therefore handed to act twice.
template <class Services>
Outcome play(Services& s, const ParityCase& c) {
  build(s);
  c.prepare(s);
  c.act(s, s);
  Outcome o;
  // The loop below ends at the first Other event. The idle handler that returns false is what lets
  // waitEvent come back with one when the queue is empty, so it must be set before the first wait.
  s.setIdleHandler([] { return false; });
  for (Event e = s.waitEvent(); e.kind != EventKind::Other; e = s.waitEvent()) o.events.push_back(describe(e));
  // Read only after the queue is drained. A closed window has no state to dump, but the list
  // selection is still asked for, so both backends must cope with that question about a window
  // that is gone.
  o.open = s.isOpen(4);
  if (o.open) o.dump = dumpLines(s.windowState(4));
  o.selected = s.selectedListText(4, 501);
  return o;
}

// The cases hold no expected values: the headless run supplies them. To add one, give it a name
// whose letters and digits differ from the others', as the test name is made from these alone.
const ParityCase parityCases[] = {
    {"typing reports focus and each change", [](WindowServices& s) { s.setFocus(4, 2); },
     [](WindowServices&, UserInput& in) {
       // The focus starts on control 2, so typing has to bring it to the field first. Two
       // characters show whether each is a change of its own.
       in.type(401, "12");
       in.click(411);
     }},
    {"the text limit stops typing and pasting", [](WindowServices& s) { s.setTextLimit(4, 401, 3); },
     [](WindowServices&, UserInput& in) {
       // Both the five typed characters and the six pasted ones are longer than the limit of 3, so
       // each way in has to be cut.
       in.type(401, "12345");
       in.paste(401, "987654");
     }},
    {"a paste replaces the text in one change", [](WindowServices& s) { s.setText(4, 401, "old"); },
     [](WindowServices&, UserInput& in) {
       // The field holds "old" beforehand, so a paste that inserted instead of replacing would
       // leave a different text. The second paste covers the empty string.
       in.paste(401, "new text");
       in.paste(401, "");
     }},
    {"Escape is control 2 and the close box a request", [](WindowServices&) {},
     [](WindowServices&, UserInput& in) {
       in.key("Escape");
       in.close();
     }},
    {"Tab follows creation order and skips disabled controls", [](WindowServices& s) { s.setEnabled(4, 411, false); },
     [](WindowServices&, UserInput& in) {
       // With 411 disabled four tab stops are left, so five Tabs are sure to go past the end of
       // the round. The two Backtabs then walk it in the other direction.
       for (int i = 0; i < 5; ++i) in.key("Tab");
       in.key("Backtab");
       in.key("Backtab");
     }},
    {"options move their own check mark; arrows walk and choose", [](WindowServices& s) { s.setChecked(4, 801, true); },
     [](WindowServices&, UserInput& in) {
       // The click moves the mark from 801 to 802 and the first Up moves it back. The second Up
       // tries the edge above the first option.
       in.click(802);
       in.key("Up");
       in.key("Up");
       in.key("Down");
     }},
    {"Space, Enter and a mnemonic press the button", [](WindowServices& s) { s.setFocus(4, 411); },
     [](WindowServices&, UserInput& in) {
       in.key("Space");
       in.key("Enter");
       // The mnemonic comes from the caption "&< " that build gives to button 411.
       in.key("Alt+<");
       in.key("Alt+q");  // no such mnemonic
     }},
    {"Space on an option chooses it", [](WindowServices& s) { s.setFocus(4, 802); },
     [](WindowServices&, UserInput& in) { in.key("Space"); }},
    {"the program's own writes are never reported",
     [](WindowServices& s) {
       // act is empty in this case, so an event in the result could only come from these calls.
       // They cover text, focus into and out of the edit field, options and a caption.
       s.setText(4, 401, "123");
       s.setFocus(4, 401);
       s.setFocus(4, 2);
       s.setChecked(4, 801, true);
       s.setChecked(4, 802, true);
       s.setText(4, 411, "&Next");
     },
     [](WindowServices&, UserInput&) {}},
    {"list rows: a click, arrows move the selection, Enter chooses", [](WindowServices&) {},
     [](WindowServices&, UserInput& in) {
       in.select(501, 2);
       in.key("Up");
       in.key("Enter");
       in.key("Down");
     }},
    {"a list clicked outside its rows only takes the focus", [](WindowServices& s) { s.setFocus(4, 401); },
     [](WindowServices&, UserInput& in) {
       in.click(501);
       in.key("Enter");  // nothing selected yet
     }},
    {"the focus moves reported by the edit field", [](WindowServices&) {},
     [](WindowServices&, UserInput& in) {
       in.focus(2);
       in.focus(401);
       in.focus(801);
     }},
    {"group boxes and disabled controls take no clicks", [](WindowServices& s) { s.setEnabled(4, 2, false); },
     [](WindowServices&, UserInput& in) {
       // The typing at the end shows that the window still takes input after the two refused
       // clicks.
       in.click(400);
       in.click(2);
       in.type(401, "x");
     }},
    {"disabling the focused control drops the focus",
     [](WindowServices& s) {
       // The button must have the focus before it is disabled, or the case would test nothing.
       // Space then tries to press it, and Tab looks for a new place from where no control has the
       // focus.
       s.setFocus(4, 411);
       s.setEnabled(4, 411, false);
     },
     [](WindowServices&, UserInput& in) {
       in.key("Space");
       in.key("Tab");
     }},
    {"group boxes never take the focus; lists and pictures do", [](WindowServices& s) { s.setFocus(4, 411); },
     [](WindowServices&, UserInput& in) {
       // The group box must leave the focus on 411, so the Enter that follows still goes to that
       // button. The list is no tab stop, yet it can be given the focus directly, and Tab has to
       // find its way out of it.
       in.focus(400);
       in.key("Enter");
       in.focus(501);
       in.key("Tab");
     }},
    {"Space in a field is a typed blank, past the limit nothing", [](WindowServices& s) { s.setTextLimit(4, 401, 2); },
     [](WindowServices&, UserInput& in) {
       // With a limit of 2, "1" and the first blank fill the field. The second blank is the one
       // too many, and Up is a key that types nothing.
       in.type(401, "1");
       in.key("Space");
       in.key("Space");
       in.key("Up");
     }},
    {"a field that fits its width keeps what fits, and less in a wider font",
     [](WindowServices& s) {
       s.setFitsWidth(4, 401);
       s.setText(4, 401, std::string(40, 'a'));
     },
     [](WindowServices& s, UserInput& in) {
       // How much fits depends on the font, so the backends agree here only if they measure text
       // alike. The long paste goes far past any width the field could hold.
       in.type(401, "bcd");
       in.paste(401, std::string(100000, 'x'));
       // The font is defined before the control gets it. The character typed afterwards meets the
       // new, smaller capacity.
       s.createFont(FontId::Thai, {26, 10, 400, "VOCA212", 2, true, false});
       s.setFont(4, 401, FontId::Thai);
       in.type(401, "y");
     }},
    {"a field the program does not limit keeps what the widget takes", [](WindowServices&) {},
     [](WindowServices&, UserInput& in) { in.paste(401, std::string(40000, '7')); }},
    {"arrows walk a row of buttons; a character alone presses its button or is typed", [](WindowServices& s) { s.setFocus(4, 411); },
     [](WindowServices&, UserInput& in) {
       in.key("Down");
       in.key("Down");
       in.key("Up");
       // Pressed without Alt on purpose. While a button has the focus, "<" finds the mnemonic of
       // 411 and "z" finds none; once the edit field has the focus, a character is text.
       in.key("<");
       in.key("z");
       in.focus(401);
       in.key("7");
     }},
    {"a plot shows its summary and takes no click, focus or Tab",
     [](WindowServices& s) {
       // The plot is added to a window that is already shown, unlike the controls from build. The
       // focus starts on 802, the last tab stop made before it, so the first Tab would land on the
       // plot if it were a stop.
       s.addControl(4, 600, ControlKind::Plot, "", {15, 265, 300, 30}, false);
       Plot plot;
       plot.summary = "mid level";
       s.showPlot(4, 600, plot);
       s.setFocus(4, 802);
     },
     [](WindowServices&, UserInput& in) {
       in.click(600);
       in.focus(600);
       in.key("Tab");
       in.key("Tab");
     }},
    {"closing a window drops its pending input", [](WindowServices&) {},
     [](WindowServices& s, UserInput& in) {
       // The click and the typed character are still waiting when the window closes, as the queue
       // is drained only after act returns.
       in.click(411);
       in.type(401, "7");
       s.closeWindow(4);
     }},
};

// Only prepares the application object. SetUpTestSuite runs once before the first case, in time
// for the first Qt backend.
class QtParity : public ::testing::TestWithParam<ParityCase> {
 protected:
  static void SetUpTestSuite() { testing::testApplication(); }
};

// The headless run comes first and sets the standard. Both backends live side by side with their
// own queues, and the same case can be played twice because its lambdas capture nothing. Four
// separate checks show whether the events, the state, the selection or the window's existence
// differ.
TEST_P(QtParity, SameEventsAndStateAsHeadless) {
  HeadlessServices headless(640, 480);
  testing::ScriptedQt qt;
  const Outcome expected = play(headless, GetParam());
  const Outcome actual = play(qt, GetParam());
  EXPECT_EQ(actual.events, expected.events);
  EXPECT_EQ(actual.dump, expected.dump);
  EXPECT_EQ(actual.selected, expected.selected);
  EXPECT_EQ(actual.open, expected.open);
}

INSTANTIATE_TEST_SUITE_P(Cases, QtParity, ::testing::ValuesIn(parityCases),
                         [](const ::testing::TestParamInfo<ParityCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so the rest is dropped: "Space on an option chooses it"
                           // becomes "Spaceonanoptionchoosesit".
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// The backend is a member, so each test starts with no windows and an empty queue.
struct QtWidgets : ::testing::Test {
  static void SetUpTestSuite() { testing::testApplication(); }
  testing::ScriptedQt s;
};

TEST_F(QtWidgets, WidgetsStandAtTheProgramsRectangles) {
  build(s);
  QWidget* window = s.windowWidget(4);
  EXPECT_EQ(window->frameGeometry(), QRect(40, 30, 400, 300));
  EXPECT_EQ(window->geometry(), QRect(40, 30, 400, 300));  // no frame on this screen
  EXPECT_EQ(s.controlWidget(4, 401)->geometry(), QRect(15, 25, 200, 26));
  EXPECT_EQ(s.controlWidget(4, 501)->geometry(), QRect(15, 180, 300, 80));
  EXPECT_EQ(window->windowTitle(), "Numbers");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->parentWidget(), nullptr);  // no backdrop made in this test
}

TEST_F(QtWidgets, TheCloseBoxLeavesTheWindowOpen) {
  build(s);
  // The window system's close request, as a window manager sends it.
  s.windowWidget(4)->windowHandle()->close();
  // Lets Qt deliver what is still posted before the queue is looked at.
  QCoreApplication::processEvents();
  ASSERT_TRUE(s.hasEvent());
  EXPECT_EQ(describe(s.waitEvent()), "close 4");
  // The request alone must not hide the window: closing it is left to the program that reads the
  // event.
  EXPECT_TRUE(s.windowWidget(4)->isVisible());
}

TEST_F(QtWidgets, TheBackdropCoversTheScreenInDarkCyanAndTakesNothing) {
  s.createBackdrop("Vocarro");
  s.fillBackdrop();
  QWidget* backdrop = s.backdropWidget();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(backdrop->geometry(), screen);
  EXPECT_EQ(s.backdropClientWidth(), screen.width());
  EXPECT_EQ(s.backdropClientHeight(), screen.height());
  EXPECT_FALSE(backdrop->isEnabled());
  EXPECT_TRUE(backdrop->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(backdrop->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  const QImage image = backdrop->grab().toImage();
  EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 2), QColor(0, 128, 128));
  // Built after the backdrop, since the window takes it as its parent only if it is already there.
  build(s);
  EXPECT_EQ(s.windowWidget(4)->parentWidget(), backdrop);
  // The backdrop is disabled, and in Qt that state passes on to child widgets that are not
  // windows. The window must stay usable all the same.
  EXPECT_TRUE(s.windowWidget(4)->isEnabled());
  // At x = 5 the click lies left of window 4, which starts at x = 40, so it reaches the backdrop
  // itself.
  QTest::mouseClick(backdrop->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, screen.height() - 5));
  EXPECT_FALSE(s.hasEvent());
}

// A 24-bit bottom-up Windows bitmap, as paint programs write them, built byte by byte.
std::string bitmapFile(int width, int height, const std::function<QColor(int, int)>& pixel) {
  // Each row is filled up to a multiple of four bytes: 90 pixels take 270 bytes and are stored in
  // 272, while 4 pixels take 12 and need no filling. The 54 are the two headers, 14 and 40 bytes
  // long, in front of the pixels.
  const int stride = (width * 3 + 3) / 4 * 4;
  const int size = 54 + stride * height;
  std::string b;
  // Writes the lowest n bytes of v with the least significant first, as the format wants; put(54,
  // 4) gives 36 00 00 00 in hexadecimal.
  auto put = [&b](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  b += "BM";
  put(size, 4), put(0, 4), put(54, 4);
  put(40, 4), put(width, 4), put(height, 4), put(1, 2), put(24, 2), put(0, 4), put(stride * height, 4);
  put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
  // The height in the header is positive, which means bottom-up, so the last row of the picture is
  // written first. Within a pixel the order is blue, green, red.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const QColor c = pixel(x, y);
      b += static_cast<char>(c.blue()), b += static_cast<char>(c.green()), b += static_cast<char>(c.red());
    }
    b.append(stride - width * 3, '\0');
  }
  return b;
}

TEST_F(QtWidgets, PictureButtonShowsTheBitmapOnePixelToOneAtItsTopLeftClipped) {
  fixture::TempDir dir;
  // The colour changes with x and y and blue stays fixed, so a picture that is flipped, shifted or
  // has its channels swapped fails the comparison. The pixel at (3, 2), for example, is (180, 160,
  // 200).
  fixture::writeFile("SMALL.BMP", bitmapFile(4, 3, [](int x, int y) { return QColor(60 * x, 80 * y, 200); }));
  fixture::writeFile("LARGE.BMP", bitmapFile(90, 70, [](int, int) { return QColor(255, 0, 0); }));
  fixture::CollectedTrace trace;
  s.setTrace(&trace);
  s.createWindow(3, "Quiz", {0, 0, 300, 200});
  s.addControl(3, 330, ControlKind::Picture, "", {20, 20, 50, 40}, false);
  s.showWindow(3);
  QWidget* picture = s.controlWidget(3, 330);
  // Taken before any picture is shown, as the reference for the bare face and border of the
  // button.
  const QImage empty = picture->grab().toImage();
  s.showPicture(3, 330, "SMALL.BMP");
  QImage image = picture->grab().toImage();
  // The picture starts inside a border one pixel wide, so its pixel (0, 0) is found at (1, 1) of
  // the control.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(image.pixelColor(1 + x, 1 + y), QColor(60 * x, 80 * y, 200)) << x << "," << y;
  EXPECT_EQ(image.pixelColor(10, 10), empty.pixelColor(10, 10));  // beside the picture
  s.showPicture(3, 330, "LARGE.BMP");
  image = picture->grab().toImage();
  // The control is 50 x 40, with its border in column 49 and row 39. Of the 90 x 70 bitmap only
  // the first 48 x 38 pixels can show.
  EXPECT_EQ(image.pixelColor(48, 38), QColor(255, 0, 0));         // the last pixel inside the border
  EXPECT_EQ(image.pixelColor(49, 39), empty.pixelColor(49, 39));  // the border stays
  // A file that cannot be found must also clear the picture before it: the pixel at (10, 10) was
  // red until now. The name is traced all the same.
  s.showPicture(3, 330, "MISSING.BMP");
  EXPECT_EQ(picture->grab().toImage().pixelColor(10, 10), empty.pixelColor(10, 10));
  EXPECT_EQ(trace.lines.back(), "picture 330 MISSING.BMP");
  // Sent to the window and not to the widget, so that Qt has to find the control under (40, 40),
  // which is within 20 to 69 across and 20 to 59 down.
  QTest::mouseClick(s.windowWidget(3)->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
  ASSERT_TRUE(s.hasEvent());
  EXPECT_EQ(describe(s.waitEvent()), "command 3 330 click");
}

// A pixel counts as a colour when it is close to it: the painter antialiases edges.
bool near(const QColor& a, const QColor& b) {
  // Every channel must be less than 24 away, so a difference of 23 still passes and 24 does not.
  return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 && std::abs(a.blue() - b.blue()) < 24;
}

TEST_F(QtWidgets, PlotPaintsItsLinesStackedBarsAndShadedGridWhereTheAxesPutThem) {
  fixture::CollectedTrace trace;
  s.setTrace(&trace);
  s.createWindow(3, "Plots", {0, 0, 400, 300});
  // The Exit button is the only tab stop among these controls, which the focus check at the end
  // relies on.
  s.addControl(3, 340, ControlKind::Plot, "", {10, 10, 200, 100}, false);
  s.addControl(3, 341, ControlKind::Plot, "", {10, 120, 200, 100}, false);
  s.addControl(3, 342, ControlKind::Plot, "", {220, 10, 100, 100}, false);
  s.addControl(3, 2, ControlKind::Button, "Exit", {220, 200, 90, 28}, true);
  s.showWindow(3);
  const QColor red(214, 39, 40), blue(31, 119, 180), green(44, 160, 44);

  // A falling line from the top left to the bottom right corner of the plot area.
  Plot line;
  // No axes are set here, so the line meets the corners only as long as a new Plot spans 0 to 1 in
  // both directions.
  line.series = {{PlotStyle::Line, PlotRed, "", {{0, 1}, {1, 0}}}};
  line.summary = "falling";
  s.showPlot(3, 340, line);
  QImage image = s.controlWidget(3, 340)->grab().toImage();
  // The area is the control less 4 px on each side: 192 x 92 from (4, 4).
  // A thin antialiased line covers its middle pixel only in part: one pixel beside it is red.
  bool onLine = false;
  // Looks at the nine pixels around (100, 50), the middle of the plot area.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) onLine = onLine || near(image.pixelColor(4 + 96 + dx, 4 + 46 + dy), red);
  EXPECT_TRUE(onLine);
  // At 10 px from the left edge of the area the line has fallen by about 5 px of the 92, far above
  // the pixel tested here.
  EXPECT_TRUE(near(image.pixelColor(4 + 10, 4 + 82), Qt::white));  // below the line on the left
  EXPECT_TRUE(near(image.pixelColor(4 + 182, 4 + 10), Qt::white));  // above it on the right

  // Two series of bars at x = 0: the second stands on the first.
  Plot bars;
  // The x range from -0.5 to 0.5 puts the bars' x = 0 in the middle of the control, at column 100.
  // One unit of y is 23 px high.
  bars.xMin = -0.5, bars.xMax = 0.5, bars.yMin = 0, bars.yMax = 4;
  bars.series = {{PlotStyle::Bars, PlotBlue, "", {{0, 1}}}, {PlotStyle::Bars, PlotRed, "", {{0, 2}}}};
  s.showPlot(3, 341, bars);
  image = s.controlWidget(3, 341)->grab().toImage();
  // 92 px of height for 4 units: the first bar from 4 + 92 down to 73, the second up to 27.
  EXPECT_TRUE(near(image.pixelColor(100, 85), blue));
  EXPECT_TRUE(near(image.pixelColor(100, 50), red));
  EXPECT_TRUE(near(image.pixelColor(100, 15), Qt::white));  // above both
  EXPECT_TRUE(near(image.pixelColor(10, 85), Qt::white));   // beside them

  // A 2 x 2 grid: full green top left, half green bottom right, the others white.
  Plot grid;
  grid.columns = 2, grid.rows = 2;
  // The cells run row by row from the top left. Each is 46 px wide and high, so 25 falls in the
  // first column or row (4 to 49) and 75 in the second (50 to 95).
  grid.cells = {{1, PlotGreen, ""}, {0, PlotGreen, ""}, {0, PlotRed, ""}, {0.5, PlotGreen, ""}};
  s.showPlot(3, 342, grid);
  image = s.controlWidget(3, 342)->grab().toImage();
  EXPECT_TRUE(near(image.pixelColor(25, 25), green));
  EXPECT_TRUE(near(image.pixelColor(75, 25), Qt::white));
  EXPECT_TRUE(near(image.pixelColor(25, 75), Qt::white));
  // A value of 0.5 mixes the colour half and half with white: (44 + 255) / 2 is about 150 and (160
  // + 255) / 2 about 208.
  EXPECT_TRUE(near(image.pixelColor(75, 75), QColor(150, 208, 150)));

  // The picture is no input, takes no focus and no click; its summary is its text and the
  // name a screen reader speaks, as a picture.
  QTest::mouseClick(s.windowWidget(3)->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
  // Two Tabs, because a plot that took the focus could be passed over unseen with one. With a
  // single stop the focus has to be on Exit after either.
  QTest::keyClick(s.windowWidget(3), Qt::Key_Tab);
  QTest::keyClick(s.windowWidget(3), Qt::Key_Tab);
  EXPECT_FALSE(s.hasEvent());
  EXPECT_TRUE(s.controlWidget(3, 2)->hasFocus());
  EXPECT_EQ(s.text(3, 340), "falling");
  QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(s.controlWidget(3, 340));
  ASSERT_NE(spoken, nullptr);
  EXPECT_EQ(spoken->role(), QAccessible::Graphic);
  EXPECT_EQ(spoken->text(QAccessible::Name), "falling");
  // Searched for in the whole trace, as the two plots shown later may have added lines after it.
  EXPECT_NE(std::find(trace.lines.begin(), trace.lines.end(), "plot 340 \"falling\""), trace.lines.end());
}

TEST_F(QtWidgets, AnAnnouncementIsANewNotificationBesideTheControlsShowingNothing) {
  fixture::CollectedTrace trace;
  s.setTrace(&trace);
  build(s);
  s.setFocus(4, 411);
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(s.windowWidget(4));
  ASSERT_NE(window, nullptr);
  // The counts and the image from before the first announcement are the measure for what it may
  // change: one more child for a screen reader and not a single pixel.
  const int controls = window->childCount();
  const QImage before = s.windowWidget(4)->grab().toImage();
  // The notifications among the window's children, with their names.
  auto notices = [window] {
    std::vector<QString> names;
    for (int i = 0; i < window->childCount(); ++i)
      if (window->child(i)->role() == QAccessible::Notification) names.push_back(window->child(i)->text(QAccessible::Name));
    return names;
  };
  EXPECT_TRUE(notices().empty());
  // take hands over the lines and empties the trace, so only the announcements are in it at the
  // next take.
  trace.take();
  // Program bytes, as an alert's: 0xE4 is the a with diaeresis.
  s.announce(4, "falsch. f\xE4llig: 2");
  EXPECT_EQ(notices(), std::vector<QString>{QString::fromUtf8("falsch. fällig: 2")});
  // The \x escape ends at the l, which is no hexadecimal digit. A letter from a to f in its place
  // would be read as part of the number.
  s.announce(4, "richtig. f\xE4llig: 1");
  // The one before has gone: one notification, said anew.
  EXPECT_EQ(notices(), std::vector<QString>{QString::fromUtf8("richtig. fällig: 1")});
  EXPECT_EQ(window->childCount(), controls + 1);
  for (int i = 0; i < window->childCount(); ++i)
    if (window->child(i)->role() == QAccessible::Notification) EXPECT_FALSE(window->child(i)->state().invisible);
  // It takes nothing from the user: the focus stays, nothing is queued, nothing is drawn.
  EXPECT_TRUE(s.controlWidget(4, 411)->hasFocus());
  EXPECT_FALSE(s.hasEvent());
  EXPECT_EQ(s.windowWidget(4)->grab().toImage(), before);
  // These are the seven controls from build: the notification is no control of the program's.
  EXPECT_EQ(s.windowState(4).controls.size(), 7u);
  EXPECT_EQ(trace.take(), (std::vector<std::string>{"announce \"falsch. fällig: 2\"", "announce \"richtig. fällig: 1\""}));
  // A window that is not open announces nothing.
  s.announce(3, "nobody");
  EXPECT_TRUE(trace.take().empty());
}

TEST_F(QtWidgets, AListSaysOnlyItsRowsUpToTheLastFilledOneButShowsThemAll) {
  build(s);
  // Adds an empty row, one of blanks and another empty one, which makes five rows with the text
  // ending at the second.
  for (int k = 0; k < 3; ++k) s.appendRow(4, 501, k == 1 ? "   " : "");
  auto* widget = static_cast<QListWidget*>(s.controlWidget(4, 501));
  EXPECT_EQ(widget->count(), 5) << "every row is shown";
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(widget);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::List);
  ASSERT_EQ(list->childCount(), 2);
  for (int row = 0; row < 2; ++row) {
    QAccessibleInterface* item = list->child(row);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item, list->child(row)) << "the same row each time";
    EXPECT_EQ(item->role(), QAccessible::ListItem);
    EXPECT_EQ(item->text(QAccessible::Name), row == 0 ? "001 : A" : "002 : B");
    EXPECT_EQ(item->parent(), list);
    EXPECT_EQ(list->indexOfChild(item), row);
    EXPECT_FALSE(item->state().selected);
    // Goes the other way round: the middle of the rectangle an item reports must lead back to that
    // same item.
    EXPECT_EQ(list->childAt(item->rect().center().x(), item->rect().center().y()), item);
  }
  EXPECT_EQ(list->child(2), nullptr);
  // The selected and current row is said as such; a blank row clicked is none of the rows.
  s.setFocus(4, 501);
  widget->setCurrentRow(1);
  EXPECT_TRUE(list->child(1)->state().selected);
  EXPECT_TRUE(list->child(1)->state().focused);
  EXPECT_EQ(list->focusChild(), list->child(1));
  // Row 3 is the one of blanks. It is current in the widget, but it lies behind the last filled
  // row and so has no child to report.
  widget->setCurrentRow(3);
  EXPECT_FALSE(list->child(1)->state().selected);
  EXPECT_EQ(list->focusChild(), nullptr);
  // A row filled later counts from then on.
  s.appendRow(4, 501, "006 : F");
  // The new row is the sixth. The three blank ones now stand before a filled row, so they count as
  // well and the number of children jumps from 2 to 6.
  EXPECT_EQ(list->childCount(), 6);
  EXPECT_EQ(list->child(5)->text(QAccessible::Name), "006 : F");
}

TEST_F(QtWidgets, AlertIsAModalBoxWithTheIconAndOneOkButton) {
  const std::pair<int, QMessageBox::Icon> kinds[] = {{Exclamation, QMessageBox::Warning},
                                                     {Question, QMessageBox::Question},
                                                     {Stop, QMessageBox::Critical},
                                                     {Information, QMessageBox::Information}};
  build(s);
  for (const auto& [kind, icon] : kinds) {
    bool seen = false;
    // alert does not return while the box is open, so the check has to be queued beforehand and
    // runs in the box's own event loop. The copy icon = icon is needed because C++17 does not let
    // a lambda capture a structured binding by name.
    QTimer::singleShot(0, [&seen, icon = icon] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      // Tells the code after alert that this check met an open box; if none had appeared, the
      // expectations in here would not have run.
      seen = true;
      EXPECT_EQ(box->icon(), icon);
      EXPECT_EQ(box->windowTitle(), "Vocarro");
      EXPECT_EQ(box->text(), QString::fromUtf8("Datei fehlt: \xC3\xA4"));
      ASSERT_EQ(box->buttons().size(), 1);
      EXPECT_EQ(box->buttons().first()->text(), "OK");
      // Input meanwhile reaches no handler.
      QTest::keyClick(box, Qt::Key_Escape);
    });
    // The box was closed with Escape and not with OK, and the result is still 1.
    EXPECT_EQ(s.alert(kind, "Datei fehlt: \xE4"), 1);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(s.hasEvent());
  }
}

TEST_F(QtWidgets, ScriptedRunsAnswerTheAlertThemselves) {
  build(s);
  // This is what sets the run apart from the test before, where no idle handler is set and the box
  // waits for a key.
  s.setIdleHandler([] { return false; });
  QTimer watchdog;  // fails instead of hanging if nobody answers
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      ADD_FAILURE() << "the box was left open";
      box->close();
    }
  });
  watchdog.start(5000);
  EXPECT_EQ(s.alert(Information, "Fertig"), 1);
  // A single-shot timer is inactive once it has fired, so this shows that alert came back before
  // the five seconds were over.
  EXPECT_TRUE(watchdog.isActive());
  EXPECT_TRUE(s.windowWidget(4)->isActiveWindow());
}

TEST_F(QtWidgets, ProgressNoticeStandsMidScreenAndGivesTheKeyboardBack) {
  s.createBackdrop("Vocarro");
  build(s);
  s.setFocus(4, 401);
  s.showProgress({"", "  Index", "", "  wait"});
  QWidget* notice = s.progressWidget();
  ASSERT_NE(notice, nullptr);
  // Centred across, with the lower edge at mid height: on a 640 x 480 backdrop the notice stands
  // at (170, 140) and ends at 240.
  EXPECT_EQ(notice->geometry(), QRect(static_cast<int>(s.backdropClientWidth() / 2.0 - 150),
                                      static_cast<int>(s.backdropClientHeight() / 2.0 - 100), 300, 100));
  EXPECT_EQ(static_cast<QLabel*>(notice)->text(), "\n  Index\n\n  wait");
  s.closeProgress();
  EXPECT_EQ(s.progressWidget(), nullptr);
  // A change of the active window reaches the widgets through the event loop, so it has to run
  // before the focus is checked.
  QCoreApplication::processEvents();
  EXPECT_TRUE(s.controlWidget(4, 401)->hasFocus());
  // The edit field lost the focus and got it back, but this was the program's doing and must not
  // be reported.
  EXPECT_FALSE(s.hasEvent());
}

TEST_F(QtWidgets, PauseWaitsAndLeavesNothingQueued) {
  build(s);
  fixture::CollectedTrace trace;
  // Set after build, so that the pause is the only line to expect.
  s.setTrace(&trace);
  QElapsedTimer clock;
  clock.start();
  s.pause(120);
  // Only the lower bound is checked, as a wait may last longer on a busy machine.
  EXPECT_GE(clock.elapsed(), 120);
  EXPECT_EQ(trace.lines, std::vector<std::string>{"pause 120"});
  EXPECT_FALSE(s.hasEvent());
}

TEST(OffscreenScreen, TheFileDescribesOneFramelessScreen) {
  for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1024, 768}}) {
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(offscreenScreenConfig(w, h))).object();
    // Without frame margins a window's outer and inner rectangles are the same, which the geometry
    // test above depends on.
    EXPECT_EQ(o["windowFrameMargins"], QJsonValue(false));
    const QJsonArray screens = o["screens"].toArray();
    ASSERT_EQ(screens.size(), 1);
    EXPECT_EQ(screens[0]["width"].toInt(), w);
    EXPECT_EQ(screens[0]["height"].toInt(), h);
    EXPECT_EQ(screens[0]["x"].toInt(), 0);
  }
  // Returns the path of the file, with an empty string for failure. The caller owns the file and
  // removes it below.
  const std::string file = writeOffscreenScreenFile(800, 600);
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(fixture::readFile(file), offscreenScreenConfig(800, 600));
  std::remove(file.c_str());
}

// Closes the circle: the size asked for must be the one Qt reports after start-up, or the expected
// rectangles would be those of another screen.
TEST(OffscreenScreen, TheTestScreenHasTheAskedSize) {
  testing::testApplication();
  const testing::TestScreen asked = testing::testScreen();
  EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, asked.width, asked.height));
}

}  // namespace
}  // namespace ui
