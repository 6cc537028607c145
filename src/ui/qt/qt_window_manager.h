// What Vocarro tells an X11 window manager, and asks it, through the window manager
// standards (ICCCM and the freedesktop.org extended hints): that the backdrop is the desktop
// behind Vocarro's windows on its own workspace, that each numbered window belongs to the
// backdrop, and how large a frame a window will get. Qt offers none of these for ordinary
// windows. On other platforms (offscreen, Wayland) and on an X server without a window
// manager they do nothing and report no frame.
#pragma once

#include <QMargins>

class QColor;

class QWidget;

namespace ui::wm {

// Whether a window manager that follows the extended hints runs on the display.
bool running();

// Before the backdrop is first shown: kept below every other window and left out of taskbars
// and pagers, on the workspace it is shown on only.
void markAsBackdrop(QWidget* backdrop);

// Before window is first shown: the window system fills it with colour wherever it is
// exposed, so that a window of one colour needs no painting of its own.
void setBackgroundColour(QWidget* window, const QColor& colour);

// Once window is shown: it belongs to owner (WM_TRANSIENT_FOR), so that it stays above it
// and a click on the owner never hides it. Qt removes the hint whenever it maps an ordinary
// window, hence after showing.
void setTransientFor(QWidget* window, QWidget* owner);

// Before window is first shown: the frame, title bar included, that the window manager will
// put around it. Asked for and waited on (at most two seconds) when the window manager
// offers it; no frame otherwise.
QMargins frameExtents(QWidget* window);

}  // namespace ui::wm
