// A desktop panel for the tests: a dock window along the top of the screen that reserves its
// height with _NET_WM_STRUT_PARTIAL, as a desktop's taskbar does, so that the window manager's
// work area (_NET_WORKAREA) leaves it out. Prints "ready" once the work area says so and stays
// until its standard input closes.
//   top_panel HEIGHT
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
  std::free(r);
  return a;
}

// The top of the work area the window manager announces, or -1.
long workAreaTop(xcb_connection_t* c, xcb_window_t root, xcb_atom_t workArea) {
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, workArea, XCB_ATOM_CARDINAL, 0, 4), nullptr);
  long top = -1;
  if (r && xcb_get_property_value_length(r) >= 16) top = static_cast<const std::uint32_t*>(xcb_get_property_value(r))[1];
  std::free(r);
  return top;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: top_panel HEIGHT\n", stderr);
    return 2;
  }
  const auto height = static_cast<std::uint16_t>(std::atoi(argv[1]));
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fputs("top_panel: no X server\n", stderr);
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t w = xcb_generate_id(c);
  const std::uint32_t values[] = {0x404040};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, screen->width_in_pixels, height, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
  const std::string title = "test panel";
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(title.size()), title.data());
  const xcb_atom_t dock = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
  // left, right, top, bottom, then the start and end of each along its edge.
  const std::uint32_t strut[12] = {0, 0, height, 0, 0, 0, 0, 0, 0, screen->width_in_pixels - 1u, 0, 0};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12, strut);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4, strut);
  // Placed where it asks to be (at the top), as a panel is: user-given position and size.
  std::uint32_t hints[18] = {};
  hints[0] = 1 | 2 | 4 | 8;  // USPosition, USSize, PPosition, PSize
  hints[3] = screen->width_in_pixels;
  hints[4] = height;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
  xcb_map_window(c, w);
  xcb_flush(c);
  const xcb_atom_t workArea = atom(c, "_NET_WORKAREA");
  for (int i = 0; i < 200 && workAreaTop(c, screen->root, workArea) != height; ++i) usleep(25000);
  if (workAreaTop(c, screen->root, workArea) != height) {
    std::fputs("top_panel: the window manager did not leave the panel out of its work area\n", stderr);
    return 1;
  }
  std::puts("ready");
  std::fflush(stdout);
  char byte;
  while (::read(0, &byte, 1) > 0) {
  }
  xcb_disconnect(c);
  return 0;
}
