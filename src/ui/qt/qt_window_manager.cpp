#include "ui/qt/qt_window_manager.h"

#include <xcb/xcb.h>

#include <QColor>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui::wm {
namespace {

xcb_connection_t* connection() {
  if (QGuiApplication::platformName() != "xcb") return nullptr;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// Each name asked of the server once: an atom stays the same while the server runs, and
// every question is a round trip that a busy display server answers late.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  static std::map<std::string, xcb_atom_t, std::less<>> known;
  if (const auto it = known.find(std::string_view(name)); it != known.end()) return it->second;
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
      &std::free);
  if (!reply) return XCB_ATOM_NONE;
  known.emplace(name, reply->atom);
  return reply->atom;
}

xcb_window_t root(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The 32-bit items of a window's property; empty when it is not set.
std::vector<std::uint32_t> property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type) {
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 1024), nullptr), &std::free);
  if (!reply || reply->format != 32 || reply->type != type) return {};
  const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  return std::vector<std::uint32_t>(items, items + xcb_get_property_value_length(reply.get()) / 4);
}

// The window manager's check window names itself on both ends while the manager runs.
bool managed(xcb_connection_t* c) {
  const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
  const auto onRoot = property(c, root(c), check, XCB_ATOM_WINDOW);
  if (onRoot.empty()) return false;
  const auto onSelf = property(c, onRoot[0], check, XCB_ATOM_WINDOW);
  return !onSelf.empty() && onSelf[0] == onRoot[0];
}

bool supports(xcb_connection_t* c, const char* hint) {
  const auto supported = property(c, root(c), atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
  return std::find(supported.begin(), supported.end(), atom(c, hint)) != supported.end();
}

xcb_window_t id(QWidget* w) { return static_cast<xcb_window_t>(w->winId()); }

}  // namespace

bool running() {
  xcb_connection_t* c = connection();
  return c && managed(c);
}

void markAsBackdrop(QWidget* backdrop) {
  xcb_connection_t* c = connection();
  if (!c) return;
  // Not a desktop window: managers put those on every workspace, and the backdrop belongs on
  // the one Vocarro starts on, with the numbered windows that are transient for it. An
  // ordinary window kept below the others and left out of taskbars and pagers stays there.
  // Qt keeps states it did not set when it maps.
  const xcb_atom_t states[] = {atom(c, "_NET_WM_STATE_BELOW"), atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                               atom(c, "_NET_WM_STATE_SKIP_PAGER")};
  xcb_change_property(c, XCB_PROP_MODE_APPEND, id(backdrop), atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 3, states);
  xcb_flush(c);
}

void setBackgroundColour(QWidget* window, const QColor& colour) {
  xcb_connection_t* c = connection();
  if (!c) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  std::unique_ptr<xcb_alloc_color_reply_t, decltype(&std::free)> pixel(
      xcb_alloc_color_reply(c,
                            xcb_alloc_color(c, screen->default_colormap, static_cast<std::uint16_t>(colour.red() * 257),
                                            static_cast<std::uint16_t>(colour.green() * 257),
                                            static_cast<std::uint16_t>(colour.blue() * 257)),
                            nullptr),
      &std::free);
  if (!pixel) return;
  const std::uint32_t value = pixel->pixel;
  xcb_change_window_attributes(c, id(window), XCB_CW_BACK_PIXEL, &value);
  xcb_flush(c);
}

void setTransientFor(QWidget* window, QWidget* owner) {
  xcb_connection_t* c = connection();
  if (!c || !owner) return;
  const xcb_window_t o = id(owner);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id(window), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &o);
  xcb_flush(c);
}

QMargins frameExtents(QWidget* window) {
  xcb_connection_t* c = connection();
  if (!c || !managed(c) || !supports(c, "_NET_REQUEST_FRAME_EXTENTS")) return {};
  const xcb_window_t w = id(window);
  const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = w;
  request.type = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
  xcb_send_event(c, 0, root(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&request));
  xcb_flush(c);
  // The manager answers by setting the property on the still unmapped window.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    const auto e = property(c, w, extents, XCB_ATOM_CARDINAL);
    if (e.size() == 4)
      return QMargins(static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]), static_cast<int>(e[3]));
    if (std::chrono::steady_clock::now() > until) return {};
    // A manager answers within a fraction of a millisecond; the window waits for it to map.
    QThread::usleep(100);
  }
}

}  // namespace ui::wm
