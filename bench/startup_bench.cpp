// Start-up as a person sees it: from exec to the moment the start panel's content is on the
// screen, beside the same fixed minimal Qt Widgets program (one window, one button) at every
// screen size. Both run on an X server of the benchmark's own (Xvfb), bare and under openbox,
// and the benchmark watches the screen from outside through the X damage extension: a program
// counts as painted at the first damaged rectangle inside one of its windows that holds at
// least three colours, so the blank window the X server fills with its background colour at
// mapping does not count. The peak memory is the whole process's at that moment, beside the
// minimal program with a window of the size Vocarro's start panel had. Vocarro runs on the
// bundled sample lessons and on the fullest folder a learner can have. Medians of several
// runs, the programs taking turns; the instruction counts of one start each (callgrind, up to
// the first paint through the programs' shared hook) beside them, which a loaded machine does
// not change.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_table.h"
#include "full_folder.h"
#include "progress/schedule.h"
#include "testing/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "startup_bench: %s\n", what.c_str());
  std::exit(1);
}

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};

Rect intersection(const Rect& a, const Rect& b) {
  const int x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  return {x, y, std::min(a.x + a.w, b.x + b.w) - x, std::min(a.y + a.h, b.y + b.h) - y};
}

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* r) {
  return Reply<T>(r, &std::free);
}

// A program started with its output in files of the current folder.
pid_t start(const std::vector<std::string>& command, const std::vector<std::string>& environment) {
  const pid_t child = ::fork();
  if (child < 0) fail("no fork");
  if (child == 0) {
    const int out = ::open("program-out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errors = ::open("program-err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(errors, 2);
    for (const std::string& e : environment) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    std::_Exit(127);
  }
  return child;
}

// The peak resident memory of a running process, in MB.
double peakMb(pid_t pid) {
  const std::string status = fixture::readFile("/proc/" + std::to_string(pid) + "/status");
  const std::size_t at = status.find("VmHWM:");
  return at == std::string::npos ? 0 : std::atof(status.c_str() + at + 6) / 1024.0;
}

// A connection to an X server that reports every change of the screen's pixels.
class ScreenWatch {
 public:
  explicit ScreenWatch(const std::string& display) {
    connection_ = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection_)) fail("cannot connect to " + display);
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (!damage || !damage->present) fail("the X server has no damage extension");
    damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    reply(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
    // Damage on the root window covers the drawing into every window on the screen.
    xcb_damage_create(connection_, xcb_generate_id(connection_), root_, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    pidAtom_ = atom("_NET_WM_PID");
    // Windows created, mapped, moved and taken away at the top level.
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection_);
  }
  ~ScreenWatch() { xcb_disconnect(connection_); }

  xcb_atom_t atom(const char* name) {
    auto r = reply(xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr));
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  }

  // The 32-bit value of a property of the root window, or -1 when it has none.
  long rootProperty(xcb_atom_t property) {
    auto r = reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, root_, property, XCB_ATOM_ANY, 0, 1), nullptr));
    return r && xcb_get_property_value_length(r.get()) >= 4 ? *static_cast<uint32_t*>(xcb_get_property_value(r.get()))
                                                            : -1;
  }

  // Asks the window manager, as a pager does, for a number of desktops.
  void askForDesktops(xcb_atom_t desktops, uint32_t count) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = root_;
    message.type = desktops;
    message.data.data32[0] = count;
    xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
  }

  // Waits until the screen has been still for a while, so that what an earlier program left
  // (its windows taken away, what lay below them painted again) is over.
  void waitUntilStill() {
    xcb_flush(connection_);
    for (auto still = Clock::now(); Clock::now() - still < std::chrono::milliseconds(100);) {
      pollfd p{xcb_get_file_descriptor(connection_), POLLIN, 0};
      ::poll(&p, 1, 10);
      while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) {
        std::free(e);
        still = Clock::now();
      }
    }
  }

  struct Event {
    Clock::time_point at;  // when it was received
    bool damage;           // else a change of the windows
    Rect area;
  };

  // Takes in what the server has sent.
  void receive(std::deque<Event>& events) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) {
      const auto& area = reinterpret_cast<xcb_damage_notify_event_t*>(e)->area;
      const bool damage = (e->response_type & 0x7f) == damageEvent_;
      // Any other event tells of windows created, mapped, moved or taken away.
      if (!damage) ++changes_;
      events.push_back({Clock::now(), damage, {area.x, area.y, area.width, area.height}});
      std::free(e);
    }
  }

  struct Painted {
    Clock::time_point at;
    Rect window;
  };

  // Waits for the first damage inside a viewable window of process pid that shows at least
  // three colours where no other window covers it. The screen is read after the damage was
  // reported, when later drawing may have reached it; so the time is that of the last damage
  // to that window received by the time the pixels were read, which is never early.
  Painted waitForContent(pid_t pid) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    std::deque<Event> events;
    std::vector<Shown> windows;
    long windowsAt = -1;  // the number of changes windows knows of
    for (;;) {
      receive(events);
      if (events.empty()) {
        if (xcb_connection_has_error(connection_)) fail("lost the X server");
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
          fail("the program ended before it painted: " + fixture::readFile("program-err.txt"));
        if (Clock::now() > deadline) fail("nothing painted within a minute");
        pollfd p{xcb_get_file_descriptor(connection_), POLLIN, 0};
        ::poll(&p, 1, 20);
        continue;
      }
      const Event event = events.front();
      events.pop_front();
      if (!event.damage) continue;
      // The windows as they are now, as the screen will be read now; read again when they
      // changed meanwhile.
      for (long readAt = -1; readAt != changes_;) {
        while (windowsAt != changes_) {
          windowsAt = changes_;
          windows = windowsOf(pid);
          receive(events);
        }
        readAt = changes_;
        const Shown* painted = nullptr;
        for (const Shown& window : windows) {
          const Rect part = intersection(event.area, window.rect);
          if (!part.empty() && coloursIn(part, window.above) >= 3) {
            painted = &window;
            break;
          }
        }
        receive(events);
        if (!painted || readAt != changes_) continue;
        Clock::time_point at = event.at;
        for (const Event& e : events)
          if (e.damage && !intersection(e.area, painted->rect).empty()) at = e.at;
        return {at, painted->rect};
      }
    }
  }

 private:
  // A viewable window of the program, and the windows stacked above it that hide parts of it.
  struct Shown {
    Rect rect;
    std::vector<Rect> above;
  };

  // The children of each window, asked all at once.
  std::vector<std::vector<xcb_window_t>> childrenOf(const std::vector<xcb_window_t>& windows) {
    std::vector<xcb_query_tree_cookie_t> cookies;
    for (xcb_window_t w : windows) cookies.push_back(xcb_query_tree(connection_, w));
    std::vector<std::vector<xcb_window_t>> children;
    for (auto cookie : cookies) {
      auto tree = reply(xcb_query_tree_reply(connection_, cookie, nullptr));
      const xcb_window_t* c = tree ? xcb_query_tree_children(tree.get()) : nullptr;
      children.emplace_back(c, c + (tree ? xcb_query_tree_children_length(tree.get()) : 0));
    }
    return children;
  }

  // The viewable windows of the program (those that name pid as their process), in screen
  // coordinates, topmost first: the top-level windows and, under a window manager, those in
  // its frames, one or two levels down.
  std::vector<Shown> windowsOf(pid_t pid) {
    const std::vector<xcb_window_t> topLevel = childrenOf({root_})[0];  // bottom to top
    std::vector<xcb_window_t> all = topLevel;
    std::vector<std::size_t> topOf(topLevel.size());  // the top-level window each one is in
    for (std::size_t i = 0; i < topLevel.size(); ++i) topOf[i] = i;
    for (std::size_t begin = 0, depth = 0; depth < 2; ++depth) {
      const std::size_t end = all.size();
      const auto children = childrenOf(std::vector<xcb_window_t>(all.begin() + begin, all.end()));
      for (std::size_t i = 0; i < children.size(); ++i)
        for (xcb_window_t c : children[i]) {
          all.push_back(c);
          topOf.push_back(topOf[begin + i]);
        }
      begin = end;
    }
    std::vector<xcb_get_property_cookie_t> pids;
    for (xcb_window_t w : all) pids.push_back(xcb_get_property(connection_, 0, w, pidAtom_, XCB_ATOM_CARDINAL, 0, 1));
    std::vector<std::size_t> own;
    for (std::size_t i = 0; i < all.size(); ++i) {
      auto r = reply(xcb_get_property_reply(connection_, pids[i], nullptr));
      if (r && xcb_get_property_value_length(r.get()) == 4 &&
          *static_cast<uint32_t*>(xcb_get_property_value(r.get())) == static_cast<uint32_t>(pid))
        own.push_back(i);
    }
    std::vector<xcb_window_t> asked = topLevel;
    for (std::size_t i : own) asked.push_back(all[i]);
    const std::vector<Rect> placed = places(asked);
    std::vector<Shown> shown;
    for (std::size_t k = 0; k < own.size(); ++k) {
      const Rect r = placed[topLevel.size() + k];
      if (r.empty() || placed[topOf[own[k]]].empty()) continue;
      std::vector<Rect> above;
      for (std::size_t j = topOf[own[k]] + 1; j < topLevel.size(); ++j)
        if (!placed[j].empty()) above.push_back(placed[j]);
      shown.push_back({r, above});
    }
    std::sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.above.size() < b.above.size(); });
    return shown;
  }

  // Where each window is on the screen; empty when it is not viewable.
  std::vector<Rect> places(const std::vector<xcb_window_t>& windows) {
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    std::vector<xcb_get_geometry_cookie_t> geometries;
    std::vector<xcb_translate_coordinates_cookie_t> origins;
    for (xcb_window_t w : windows) {
      attributes.push_back(xcb_get_window_attributes(connection_, w));
      geometries.push_back(xcb_get_geometry(connection_, w));
      origins.push_back(xcb_translate_coordinates(connection_, w, root_, 0, 0));
    }
    std::vector<Rect> rects;
    for (std::size_t i = 0; i < windows.size(); ++i) {
      auto a = reply(xcb_get_window_attributes_reply(connection_, attributes[i], nullptr));
      auto g = reply(xcb_get_geometry_reply(connection_, geometries[i], nullptr));
      auto o = reply(xcb_translate_coordinates_reply(connection_, origins[i], nullptr));
      const bool shows = a && g && o && a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class != XCB_WINDOW_CLASS_INPUT_ONLY;
      rects.push_back(shows ? Rect{o->dst_x, o->dst_y, g->width, g->height} : Rect{});
    }
    return rects;
  }

  // How many colours the screen shows in r outside the hiding windows, counted up to three;
  // read in strips so that a large window costs little once three are seen.
  int coloursIn(const Rect& r, const std::vector<Rect>& hiding) {
    uint32_t seen[3];
    int count = 0;
    const int rows = std::max(1, 16384 / r.w);
    for (int y = r.y; y < r.y + r.h && count < 3; y += rows) {
      const int h = std::min(rows, r.y + r.h - y);
      auto image = reply(xcb_get_image_reply(
          connection_,
          xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, r.x, y, r.w, h, ~0u), nullptr));
      if (!image) return 0;
      const int length = xcb_get_image_data_length(image.get()) / 4;
      const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get()));
      for (int i = 0; i < length && count < 3; ++i) {
        const int px = r.x + i % r.w, py = y + i / r.w;
        if (std::any_of(hiding.begin(), hiding.end(), [&](const Rect& o) {
              return px >= o.x && px < o.x + o.w && py >= o.y && py < o.y + o.h;
            }))
          continue;
        const uint32_t p = pixels[i] & 0xFFFFFF;
        if (std::find(seen, seen + count, p) == seen + count) seen[count++] = p;
      }
    }
    return count;
  }

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
  uint8_t damageEvent_ = 0;
  long changes_ = 0;  // changes of the windows received
};

// A process for the lifetime of the object, ended with SIGTERM.
class Server {
 public:
  Server(const std::vector<std::string>& command, const std::vector<std::string>& environment, const char* log)
      : pid_(::fork()) {
    if (pid_ < 0) fail("no fork");
    if (pid_ == 0) {
      const int out = ::open(log, O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, 1);
      ::dup2(out, 2);
      for (const std::string& e : environment) ::putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> argv;
      for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      std::_Exit(127);
    }
  }
  ~Server() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  bool running() { return ::waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_;
};

bool answers(const std::string& display) {
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  const bool connected = !xcb_connection_has_error(c);
  xcb_disconnect(c);
  return connected;
}

// An X server of its own at one screen size, with openbox on it when asked.
class Desktop {
 public:
  Desktop(const std::string& size, bool openbox) {
    // A display number no other server holds, well above those desktops and tests take.
    for (int n = 140; n < 400 && !xvfb_; ++n) {
      if (::access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0) continue;
      // Without -noreset the server starts over whenever its last client leaves; -br gives
      // the screen a black background, where Xvfb otherwise draws a pattern of two colours.
      auto server = std::make_unique<Server>(
          std::vector<std::string>{"Xvfb", ":" + std::to_string(n), "-screen", "0", size + "x24", "-nolisten", "tcp",
                                   "-noreset", "-br"},
          std::vector<std::string>{}, "xvfb.log");
      for (int tries = 0; tries < 500 && server->running(); ++tries) {
        if (answers(":" + std::to_string(n))) {
          display_ = ":" + std::to_string(n);
          xvfb_ = std::move(server);
          break;
        }
        ::usleep(10000);
      }
    }
    if (!xvfb_) fail("Xvfb did not start: " + fixture::readFile("xvfb.log"));
    watch_ = std::make_unique<ScreenWatch>(display_);
    if (openbox) startOpenbox();
  }
  const std::string& display() const { return display_; }
  ScreenWatch& watch() { return *watch_; }

 private:
  void startOpenbox() {
    std::filesystem::create_directories("openbox-config");
    wm_ = std::make_unique<Server>(std::vector<std::string>{"openbox", "--sm-disable"},
                                   std::vector<std::string>{"DISPLAY=" + display_, "XDG_CONFIG_HOME=" +
                                                            std::filesystem::absolute("openbox-config").string()},
                                   "openbox.log");
    // Ready once it answers requests, not only once it has announced itself on the root
    // window: asked for one desktop, it says so.
    const xcb_atom_t check = watch_->atom("_NET_SUPPORTING_WM_CHECK"), desktops = watch_->atom("_NET_NUMBER_OF_DESKTOPS");
    for (int tries = 0; tries < 1000 && wm_->running(); ++tries) {
      if (watch_->rootProperty(check) != -1) {
        if (watch_->rootProperty(desktops) == 1) return;
        watch_->askForDesktops(desktops, 1);
      }
      ::usleep(10000);
    }
    fail("openbox did not start: " + fixture::readFile("openbox.log"));
  }

  std::string display_;
  std::unique_ptr<Server> xvfb_, wm_;
  std::unique_ptr<ScreenWatch> watch_;
};

struct Run {
  double ms = 0, peakMb = 0;
  Rect window;
};

Run run(Desktop& desktop, const std::vector<std::string>& command, const std::vector<std::string>& environment) {
  desktop.watch().waitUntilStill();
  const auto begin = Clock::now();
  const pid_t pid = start(command, environment);
  const ScreenWatch::Painted painted = desktop.watch().waitForContent(pid);
  const double mb = peakMb(pid);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return {std::chrono::duration<double, std::milli>(painted.at - begin).count(), mb, painted.window};
}

struct Figures {
  double ms[2], mb[2];
  Rect window;  // the first program's window
};

// Two programs, the same number of runs each, taking turns after one warm-up each.
Figures measure(Desktop& desktop, const std::vector<std::string> (&commands)[2],
                const std::vector<std::string>& environment) {
  for (const auto& command : commands) run(desktop, command, environment);
  std::vector<double> ms[2], mb[2];
  Rect window;
  for (int i = 0; i < 11; ++i)
    for (int k = 0; k < 2; ++k) {
      const Run r = run(desktop, commands[k], environment);
      ms[k].push_back(r.ms);
      mb[k].push_back(r.peakMb);
      if (k == 0) window = r.window;
    }
  return {{bench::median(ms[0]), bench::median(ms[1])}, {bench::median(mb[0]), bench::median(mb[1])}, window};
}

// The instructions of one start up to its first paint, through the programs' shared hook.
double instructions(const std::vector<std::string>& command, const std::vector<std::string>& environment) {
  std::vector<std::string> traced = {"valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"};
  traced.insert(traced.end(), command.begin(), command.end());
  std::vector<std::string> withHook = environment;
  withHook.push_back("VOCARRO_EXIT_AT_FIRST_PAINT=1");
  const pid_t pid = start(traced, withHook);
  int status = 0;
  ::waitpid(pid, &status, 0);
  const std::string log = fixture::readFile("program-err.txt");
  const std::size_t at = log.find("Collected : ");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos ||
      fixture::readFile("program-out.txt").find("painted") == std::string::npos)
    fail(command[0] + " under callgrind did not reach its first paint: " + log);
  return std::atof(log.c_str() + at + 12);
}

// A desktop has a session bus, which Qt asks at start-up; without one, Qt would look for a
// program to start one on every run, a cost of this benchmark's bare X server only.
const char* const NoSessionBus = "DBUS_SESSION_BUS_ADDRESS=disabled:";
const std::string Peer = "minimal Qt program (one window, one button)";

}  // namespace

int main() {
  fixture::TempDir dir;
  std::filesystem::create_directories("sample");
  std::filesystem::create_directories("full");
  // The lessons, their sound indexes, clips and pictures, as the package installs them.
  for (const auto& f : std::filesystem::directory_iterator(VOCARRO_SAMPLES)) {
    const std::string ext = f.path().extension().string();
    if (ext == ".DAT" || ext == ".INX" || ext == ".SND" || ext == ".BMP")
      std::filesystem::copy_file(f.path(), "sample" / f.path().filename());
  }
  ::chdir("full");
  bench::writeFullFolder(progress::localToday());
  ::chdir("..");
  const std::string here = std::filesystem::current_path().string();
  const std::vector<std::string> sample = {VOCARRO_PROGRAM, "--platform", "xcb", "--data", here + "/sample"};
  const std::vector<std::string> full = {VOCARRO_PROGRAM, "--platform", "xcb", "--data", here + "/full"};
  const std::vector<std::string> minimal = {MINIMAL_QT_PROGRAM};

  for (const bool openbox : {false, true})
    for (const char* size : {"1024x768", "1366x768", "1920x1080", "3840x2160"}) {
      Desktop desktop(size, openbox);
      const std::vector<std::string> environment = {"DISPLAY=" + desktop.display(), NoSessionBus};
      const std::string where = std::string(size) + (openbox ? ", openbox" : ", no window manager");
      const Figures f = measure(desktop, {sample, minimal}, environment);
      bench::row("start-up to the painted start panel, " + where, f.ms[0], Peer, f.ms[1], "ms", "<= 1.2");
      if (openbox || std::string(size) != "3840x2160") continue;
      // Memory beside the same program with a window of the start panel's size.
      const std::string windowSize = std::to_string(f.window.w) + "x" + std::to_string(f.window.h);
      const Figures m = measure(desktop, {sample, {MINIMAL_QT_PROGRAM, windowSize}}, environment);
      bench::row("peak memory at the painted start panel, " + where, m.mb[0],
                 "the same minimal program with a " + windowSize + " window", m.mb[1], "MB", "<= 1.1");
    }

  Desktop desktop("1024x768", false);
  const std::vector<std::string> environment = {"DISPLAY=" + desktop.display(), NoSessionBus};
  const Figures f = measure(desktop, {full, minimal}, environment);
  bench::row("start-up with 255 full lessons and a 25,000-line progress file, 1024x768, no window manager", f.ms[0],
             Peer, f.ms[1], "ms", "<= 1.3");

  // Instructions do not depend on the machine's load; callgrind runs a program about fifty
  // times slower, so one start each.
  const double peer = instructions(minimal, environment);
  bench::row("instructions to the first paint, sample lessons, 1024x768 (callgrind)", instructions(sample, environment) / 1e6,
             Peer, peer / 1e6, "M", "-");
  bench::row("instructions to the first paint, 255 full lessons (callgrind)", instructions(full, environment) / 1e6,
             Peer, peer / 1e6, "M", "-");
  return 0;
}
