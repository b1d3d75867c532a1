#include "tests/support/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

namespace e2e {
namespace {

constexpr auto PollInterval = std::chrono::milliseconds(10);
// Longer than a frame of the compositor's.
constexpr auto SettleInterval = std::chrono::milliseconds(50);
constexpr unsigned long KeyPressSpacing = 3;  // milliseconds
constexpr auto KeyHeld = std::chrono::milliseconds(1200);
// The frame of libdecor's cairo plugin, which SDL draws around its window
// where the compositor draws none: a title bar this tall above the window,
// in this colour while the window is active, the close button the last of
// its buttons, each this wide.
constexpr int TitleBarHeight = 24;
constexpr std::uint32_t ActiveTitleBar = 0x080706;
constexpr int TitleButtonWidth = 32;
// The narrowest a program's window is: the screen at scale 1; its shape is
// the screen's.
constexpr int NarrowestWindow = 640;
constexpr int ScreenAspectWidth = 4;
constexpr int ScreenAspectHeight = 3;

// One of the 64 colours, the only ones a program's window shows: each
// channel 0, 0x55, 0xAA or 0xFF.
bool paletteColour(std::uint32_t rgb) {
  for (const int shift : {0, 8, 16}) {
    if (((rgb >> shift) & 0xFF) % 0x55 != 0) return false;
  }
  return true;
}

// A channel of a true-colour pixel, scaled to 8 bits.
std::uint32_t channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long maximum = mask >> shift;
  return static_cast<std::uint32_t>(((pixel & mask) >> shift) * 255 / maximum);
}

// The items of a window's property of the given type, at most `most` longs
// of it; empty when the window has none. Xlib hands 8-bit items over as
// chars and 32-bit ones as longs.
template <typename Item>
std::vector<Item> property(Display* display, Window window, const char* name, Atom type, long most) {
  const Atom atom = XInternAtom(display, name, True);
  if (atom == None || type == None) return {};
  constexpr int ItemBits = sizeof(Item) == 1 ? 8 : 32;
  Atom found = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, atom, 0, most, False, type, &found, &format, &count, &after,
                         &data) != Success) {
    return {};
  }
  std::vector<Item> items;
  if (data != nullptr && format == ItemBits) {
    const auto* first = reinterpret_cast<const Item*>(data);
    items.assign(first, first + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

// A property of 32-bit numbers, at most the first `most` of them.
std::vector<unsigned long> cardinals(Display* display, Window window, const char* name, long most) {
  return property<unsigned long>(display, window, name, XA_CARDINAL, most);
}

std::optional<unsigned long> pidOf(Display* display, Window window) {
  const std::vector<unsigned long> pid = cardinals(display, window, "_NET_WM_PID", 1);
  if (pid.size() != 1) return std::nullopt;
  return pid.front();
}

bool viewable(Display* display, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// A window that vanished between listing and asking is no error here.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// The server resets when its last client leaves, and refuses connections
// for a moment while it does.
Display* connect(const char* name) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  Display* display = XOpenDisplay(name);
  while (display == nullptr && Clock::now() < deadline) {
    std::this_thread::sleep_for(PollInterval);
    display = XOpenDisplay(name);
  }
  return display;
}

}  // namespace

std::unique_ptr<XSession> XSession::open(std::string& reason) {
  const char* name = std::getenv("DISPLAY");
  const bool compositor = name == nullptr || *name == '\0';
  if (compositor) name = std::getenv("WESTON_X_DISPLAY");
  if (name == nullptr || *name == '\0') {
    reason = "no display: DISPLAY is not set";
    return nullptr;
  }
  Display* display = connect(name);
  if (display == nullptr) {
    reason = std::string("cannot open display ") + name;
    return nullptr;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    XCloseDisplay(display);
    reason = "the X server has no XTest extension";
    return nullptr;
  }
  if (DefaultVisual(display, DefaultScreen(display))->c_class != TrueColor) {
    XCloseDisplay(display);
    reason = "the X screen is not true-colour";
    return nullptr;
  }
  XSetErrorHandler(ignoreErrors);
  const char* shell = std::getenv("WESTON_SHELL");
  const bool framed = compositor && shell != nullptr && std::string_view(shell) == "desktop";
  std::unique_ptr<XSession> session(new XSession(display, compositor, framed));
  if (compositor) session->layOutputsSideBySide();
  if (compositor && !session->readyOutput()) {
    reason = std::string("Weston's output on ") + name + " still shows an earlier window";
    return nullptr;
  }
  return session;
}

XSession::~XSession() {
  for (const XWindow decoy : decoys_) XDestroyWindow(display_, decoy);
  XCloseDisplay(display_);
}

// Weston's clients have no X windows, and its output shows one client at a
// time: the program's, once the background is covered, or once its frame
// shows.
std::optional<XWindow> XSession::waitForWindowOf(pid_t pid, Clock::time_point deadline) {
  placement_.reset();
  while (Clock::now() < deadline) {
    if (!compositor_) {
      const auto ofProcess = [&](XWindow window) {
        return pidOf(display_, window) == static_cast<unsigned long>(pid);
      };
      if (const auto found = findWindow(DefaultRootWindow(display_), ofProcess)) {
        return found;
      }
    } else if (const auto output = outputWindow();
               output && (framed_ ? framedWindowReady(*output) : !outputBare(*output))) {
      return output;
    }
    std::this_thread::sleep_for(PollInterval);
  }
  return std::nullopt;
}

// A window that the previous program left would take the next one's input.
// Weston gives the keyboard, when its output window first takes the focus,
// to the window that had it before, none: taken before a program starts,
// it leaves the program's window the keyboard that the shell gives it.
bool XSession::readyOutput() {
  placement_.reset();
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    if (const auto output = outputWindow(); output && outputBare(*output)) {
      focus(*output);
      bringPointerIn(*output);
      return true;
    }
    std::this_thread::sleep_for(PollInterval);
  }
  return false;
}

// Weston's x11 backend takes the pointer's place from X only as it comes
// into the output window, and follows its motion from there by how far it
// moved: where it missed that coming in, or lost motion meanwhile, its
// pointer stays out of place from then on. Brought in from outside, it
// starts from where X's pointer is.
void XSession::bringPointerIn(XWindow output) {
  if (!movePointerOff(output)) return;
  const WindowGeometry where = geometryOf(output);
  movePointer(where.rootX + where.width / 2, where.rootY + where.height / 2);
  sync();
}

bool XSession::useOutput(const std::string& name) {
  outputName_ = name;
  return outputWindow() && readyOutput();
}

// Weston titles each output window "Weston Compositor - NAME".
std::optional<XWindow> XSession::outputWindow() {
  for (const XWindow output : outputWindows()) {
    if (outputName_.empty() || title(output).ends_with(" - " + outputName_)) return output;
  }
  return std::nullopt;
}

std::vector<XWindow> XSession::outputWindows() {
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display_, DefaultRootWindow(display_), &root, &up, &children, &count) == 0) return {};
  std::vector<XWindow> found;
  for (unsigned i = 0; i < count; ++i) {
    if (viewable(display_, children[i])) found.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  std::sort(found.begin(), found.end(), [this](XWindow a, XWindow b) { return title(a) < title(b); });
  return found;
}

// Weston opens every output window at the screen's top left, the last on
// top of the others.
void XSession::layOutputsSideBySide() {
  int left = 0;
  for (const XWindow output : outputWindows()) {
    move(output, left, 0);
    left += geometryOf(output).width;
  }
}

// The background is a colour no program's window shows in its corner,
// which in the editor's is black.
bool XSession::outputBare(XWindow output) {
  if (framed_) return !windowOn(output);
  XImage* corner = XGetImage(display_, output, 0, 0, 1, 1, AllPlanes, ZPixmap);
  if (corner == nullptr) return false;
  const bool bare = (XGetPixel(corner, 0, 0) & 0xFFFFFF) != 0;
  XDestroyImage(corner);
  return bare;
}

// The program's window shows nothing but the 64 colours: its rows are the
// only ones that hold a screen's width of them side by side, its widest row
// its width (the cursor of the compositor may cut into one).
std::optional<XSession::Placement> XSession::windowOn(XWindow output) {
  const WindowGeometry size = geometryOf(output);
  const auto image = captureOf(output, 0, 0, size.width, size.height);
  if (!image) return std::nullopt;
  std::optional<Placement> found;
  for (int y = 0; y < image->height; ++y) {
    int longest = 0, start = 0, run = 0;
    for (int x = 0; x < image->width; ++x) {
      run = paletteColour(image->at(x, y)) ? run + 1 : 0;
      if (run > longest) {
        longest = run;
        start = x - run + 1;
      }
    }
    if (longest < NarrowestWindow) continue;
    if (!found) found = Placement{start, y, longest, 0};
    if (longest > found->width) {
      found->left = start;
      found->width = longest;
    }
    found->height = y - found->top + 1;
  }
  return found;
}

bool XSession::framedWindowReady(XWindow output) {
  const auto where = windowOn(output);
  if (!where) return false;
  const bool whole = where->height * ScreenAspectWidth == where->width * ScreenAspectHeight;
  if (where->top != TitleBarHeight && (where->top < TitleBarHeight || !whole)) {
    moveWindow(output, *where, TitleBarHeight - where->top);
    return false;
  }
  if (!whole) return false;
  const auto bar = captureOf(output, where->left, where->top - TitleBarHeight, 1, 1);
  if (!bar || bar->at(0, 0) != ActiveTitleBar) return false;
  placement_ = where;
  return true;
}

void XSession::moveWindow(XWindow output, const Placement& where, int by) {
  const int x = where.left + where.width / 2;
  const int y = where.top + where.height / 2;
  superDrag(output, x, y, x, y + by);
  // Seen again before it moved, it would be moved twice.
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    const auto now = windowOn(output);
    if (now && now->top != where.top) return;
    std::this_thread::sleep_for(PollInterval);
  }
}

void XSession::superDrag(XWindow output, int x, int y, int toX, int toY) {
  const WindowGeometry place = geometryOf(output);
  key(XK_Super_L, true);
  movePointer(place.rootX + x, place.rootY + y);
  button(1, true);
  movePointer(place.rootX + (x + toX) / 2, place.rootY + (y + toY) / 2);
  movePointer(place.rootX + toX, place.rootY + toY);
  button(1, false);
  key(XK_Super_L, false);
  sync();
}

// The compositor finds the window under the pointer where it last showed
// it: a drag that starts before it shows the last one's end misses it.
bool XSession::superDragShown(XWindow output, int x, int y, int toX, int toY) {
  const WindowGeometry size = geometryOf(output);
  const auto before = captureOf(output, 0, 0, size.width, size.height);
  superDrag(output, x, y, toX, toY);
  std::optional<WindowImage> last;
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (before && Clock::now() < deadline) {
    std::this_thread::sleep_for(SettleInterval);
    auto now = captureOf(output, 0, 0, size.width, size.height);
    if (now && last && now->pixels != before->pixels && now->pixels == last->pixels) return true;
    last = std::move(now);
  }
  return false;
}

int XSession::scaleOf(XWindow output) {
  const std::vector<XWindow> outputs = outputWindows();
  if (outputs.empty()) return 1;
  return std::max(1, geometryOf(output).width / geometryOf(outputs.front()).width);
}

// While a button is held, the compositor's pointer stops at the edge of its
// output: a first drag takes the window as far as that edge, over it, and a
// second, on the other output, the rest of the way. In the compositor's
// pixels, as the outputs lie side by side: the window is grabbed this far
// inside its edge, dragged to this near the output's edge, and left this
// far inside the other output.
std::optional<XWindow> XSession::moveWindowOnto(const std::string& name) {
  constexpr int Grip = 16;
  constexpr int Edge = 2;
  constexpr int Margin = 16;
  const auto from = outputWindow();
  const std::string fromName = outputName_;
  outputName_ = name;
  const auto to = outputWindow();
  if (!from || !to || *from == *to || !placement_) {
    outputName_ = fromName;
    return std::nullopt;
  }
  const int fromScale = scaleOf(*from);
  const int toScale = scaleOf(*to);
  const WindowGeometry source = geometryOf(*from);
  const bool rightwards = geometryOf(*to).rootX > source.rootX;
  const int outputWidth = source.width / fromScale;
  const int left = placement_->left / fromScale;
  const int width = placement_->width / fromScale;
  const int middle = (placement_->top + placement_->height / 2) / fromScale;
  placement_.reset();
  // Where the first drag grabs the window and leaves the pointer, and where
  // the second grabs what is over the other output and takes it.
  int grab = left + Grip;
  int edge = outputWidth - Edge;
  int over = width / 2 - Edge - Grip;
  int by = Edge + Grip + Margin;
  if (!rightwards) {
    grab = left + width - Grip;
    edge = Edge;
    over = outputWidth - width / 2 + Edge + Grip;
    by = -by;
  }
  if (!superDragShown(*from, grab * fromScale, middle * fromScale, edge * fromScale, middle * fromScale) ||
      !superDragShown(*to, over * toScale, middle * toScale, (over + by) * toScale, middle * toScale))
    return std::nullopt;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    if (framedWindowReady(*to)) return to;
    std::this_thread::sleep_for(PollInterval);
  }
  return std::nullopt;
}

// The first window below parent, depth first, that is viewable and wanted.
std::optional<XWindow> XSession::findWindow(XWindow parent, const std::function<bool(XWindow)>& wanted) {
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display_, parent, &root, &up, &children, &count) == 0) return std::nullopt;
  std::optional<XWindow> found;
  for (unsigned i = 0; i < count && !found; ++i) {
    if (viewable(display_, children[i]) && wanted(children[i])) {
      found = children[i];
    } else {
      found = findWindow(children[i], wanted);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

std::optional<XWindow> XSession::waitForWindowTitled(const std::string& title, Clock::time_point deadline) {
  for (;;) {
    const auto titled = [&](XWindow window) { return this->title(window) == title; };
    if (const auto found = findWindow(DefaultRootWindow(display_), titled)) return found;
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(PollInterval);
  }
}

WindowGeometry XSession::geometry(XWindow window) {
  const WindowGeometry whole = geometryOf(window);
  if (!placement_) return whole;
  return {whole.rootX + placement_->left, whole.rootY + placement_->top, placement_->width,
          placement_->height};
}

WindowGeometry XSession::screen() { return geometryOf(DefaultRootWindow(display_)); }

bool XSession::fullScreen(XWindow window) {
  constexpr long MostStates = 32;
  const Atom full = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", True);
  const std::vector<unsigned long> states =
      property<unsigned long>(display_, window, "_NET_WM_STATE", XA_ATOM, MostStates);
  return full != None && std::find(states.begin(), states.end(), full) != states.end();
}

bool XSession::windowManaged() {
  const auto named = property<unsigned long>(display_, DefaultRootWindow(display_),
                                             "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
  if (named.empty()) return false;
  const auto own = property<unsigned long>(display_, named.front(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
  return !own.empty() && own.front() == named.front();
}

std::optional<WindowImage> XSession::capture(XWindow window) {
  const WindowGeometry whole = geometryOf(window);
  const Placement part = placement_.value_or(Placement{0, 0, whole.width, whole.height});
  return captureOf(window, part.left, part.top, part.width, part.height);
}

WindowGeometry XSession::geometryOf(XWindow window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  Window child = 0;
  WindowGeometry geometry;
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &geometry.rootX, &geometry.rootY,
                        &child);
  geometry.width = attributes.width;
  geometry.height = attributes.height;
  return geometry;
}

std::optional<WindowImage> XSession::captureOf(XWindow window, int left, int top, int width, int height) {
  XImage* image = XGetImage(display_, window, left, top, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  WindowImage captured{width, height, {}};
  captured.pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      captured.pixels.push_back(channel(pixel, image->red_mask) << 16 |
                                channel(pixel, image->green_mask) << 8 | channel(pixel, image->blue_mask));
    }
  }
  XDestroyImage(image);
  return captured;
}

std::string XSession::windowClass(XWindow window) {
  XClassHint hint{};
  if (XGetClassHint(display_, window, &hint) == 0) return "";
  std::string both = std::string(hint.res_name != nullptr ? hint.res_name : "") + "," +
                     (hint.res_class != nullptr ? hint.res_class : "");
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return both;
}

std::string XSession::title(XWindow window) {
  constexpr long MostLongs = 4096;
  const std::vector<char> title =
      property<char>(display_, window, "_NET_WM_NAME", XInternAtom(display_, "UTF8_STRING", True), MostLongs);
  return {title.begin(), title.end()};
}

std::optional<WindowImage> XSession::icon(XWindow window) {
  constexpr long MostValues = 2 + 1024 * 1024;
  const std::vector<unsigned long> values = cardinals(display_, window, "_NET_WM_ICON", MostValues);
  if (values.size() < 2) return std::nullopt;
  const auto width = static_cast<int>(values[0]);
  const auto height = static_cast<int>(values[1]);
  const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (values.size() < 2 + pixels) return std::nullopt;
  WindowImage icon{width, height, {}};
  for (std::size_t i = 0; i < pixels; ++i) icon.pixels.push_back(static_cast<std::uint32_t>(values[2 + i]));
  return icon;
}

void XSession::movePointer(int rootX, int rootY) {
  XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX, rootY, CurrentTime);
  XFlush(display_);
}

bool XSession::movePointerOff(XWindow window) {
  const WindowGeometry where = geometry(window);
  XWindowAttributes root{};
  XGetWindowAttributes(display_, DefaultRootWindow(display_), &root);
  constexpr int Gap = 8;
  const int right = where.rootX + where.width + Gap;
  const int below = where.rootY + where.height + Gap;
  if (right < root.width) {
    movePointer(right, where.rootY + where.height / 2);
  } else if (below < root.height) {
    movePointer(where.rootX + where.width / 2, below);
  } else if (where.rootX >= Gap) {
    movePointer(where.rootX - Gap, where.rootY + where.height / 2);
  } else if (where.rootY >= Gap) {
    movePointer(where.rootX + where.width / 2, where.rootY - Gap);
  } else {
    return false;
  }
  sync();
  return true;
}

void XSession::button(unsigned button, bool down) {
  XTestFakeButtonEvent(display_, button, down ? True : False, CurrentTime);
  XFlush(display_);
}

// A release and a press of the same key less than 2 ms apart look like
// auto-repeat to SDL, which then drops the release; no hand types that fast,
// so each press waits a few milliseconds on the server.
bool XSession::key(unsigned long keysym, bool down) {
  const KeyCode code = XKeysymToKeycode(display_, keysym);
  if (code == 0) return false;
  XTestFakeKeyEvent(display_, code, down ? True : False, down ? KeyPressSpacing : CurrentTime);
  XFlush(display_);
  return true;
}

void XSession::holdKey(unsigned long keysym) {
  key(keysym, true);
  sync();
  std::this_thread::sleep_for(KeyHeld);
  key(keysym, false);
  sync();
}

bool XSession::autoRepeats() {
  XKeyboardState state{};
  XGetKeyboardControl(display_, &state);
  return state.global_auto_repeat == AutoRepeatModeOn;
}

void XSession::sync() { XSync(display_, False); }

void XSession::resize(XWindow window, int width, int height) {
  XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display_, False);
}

void XSession::focus(XWindow window) {
  XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  XSync(display_, False);
}

XWindow XSession::createDecoy() {
  const Window root = DefaultRootWindow(display_);
  const Window decoy = XCreateSimpleWindow(display_, root, 0, 0, 8, 8, 0, 0, 0);
  decoys_.push_back(decoy);
  XSelectInput(display_, decoy, StructureNotifyMask);
  XMapRaised(display_, decoy);
  XEvent event;
  do {
    XWindowEvent(display_, decoy, StructureNotifyMask, &event);
  } while (event.type != MapNotify);
  return decoy;
}

// Weston's output window would take the request for itself and end the
// compositor; a Wayland compositor's own close request has no X form, and
// the kiosk shell draws no close button.
void XSession::move(XWindow window, int rootX, int rootY) {
  XMoveWindow(display_, window, rootX, rootY);
  sync();
}

void XSession::requestClose(XWindow window) {
  if (placement_) {
    const WindowGeometry where = geometry(window);
    movePointer(where.rootX + where.width - TitleButtonWidth / 2, where.rootY - TitleBarHeight / 2);
    button(1, true);
    button(1, false);
    sync();
    return;
  }
  if (compositor_) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

}  // namespace e2e
