/*
 * Builds the window's title from separately stored parts. A change to one part composes the whole
 * title again and hands it to show_. Until showWith sets that function, changes are only kept;
 * showWith then shows them at once.
 */
#include "platform/host/window_notice.h"

#include <utility>

namespace platform {
namespace {

constexpr const char* Name = "diagram";
constexpr const char* Between = " - ";

}  // namespace

void WindowNotice::showWith(Show show) {
  show_ = std::move(show);
  update();
}

void WindowNotice::show(PacedHost::Notice about, const std::string& text) {
  switch (about) {
    case PacedHost::Notice::Session:
      // Session notices add up, joined by the separator; the other kinds replace their text, so an
      // empty one takes its notice away.
      session_ = session_.empty() ? text : session_ + Between + text;
      break;
    case PacedHost::Notice::Picture:
      picture_ = text;
      break;
    case PacedHost::Notice::Opening:
      opening_ = text;
      break;
    case PacedHost::Notice::Showing:
      showing_ = text;
      break;
    case PacedHost::Notice::Frame:
      frame_ = text;
      break;
  }
  update();
}

void WindowNotice::file(const std::string& path) {
  // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is kept.
  file_ = path.substr(path.rfind('/') + 1);
  update();
}

void WindowNotice::hint(const std::string& text) {
  if (text == hint_) return;
  hint_ = text;
  update();
}

std::string WindowNotice::title() const {
  std::string title = file_.empty() ? Name : file_ + Between + Name;
  for (const std::string* notice : {&session_, &showing_, &frame_, &opening_, &picture_, &hint_}) {
    if (!notice->empty()) title += Between + *notice;
  }
  return title;
}

void WindowNotice::update() const {
  if (show_) show_(title());
}

}  // namespace platform
