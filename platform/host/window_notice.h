#pragma once

#include <functional>
#include <string>

#include "platform/host/paced_host.h"

namespace platform {

// What the user must know about the program's files (a session no longer
// kept, where a picture went or why it did not), shown in the window's
// title: the screen inside stays the program's own. A notice about the
// session stays; one about a picture gives way to the next. The title also
// names the session's file, as editors name theirs, and ends with what to
// do now.
class WindowNotice final {
 public:
  // Sets the window's title, or none before it opens.
  using Show = std::function<void(const std::string& title)>;
  void showWith(Show show);
  // A notice about the session, a picture, that the session is opening,
  // that the window cannot show the screen or that its frame cannot be
  // drawn as asked for (empty once it is over).
  void show(PacedHost::Notice about, const std::string& text);
  // The session's file, by its path; empty for none.
  void file(const std::string& path);
  void hint(const std::string& text);
  // The file's name, "diagram", the notices, then the hint.
  std::string title() const;

 private:
  void update() const;

  Show show_;
  std::string session_;
  std::string showing_;
  std::string frame_;
  std::string opening_;
  std::string picture_;
  std::string file_;
  std::string hint_;
};

}  // namespace platform
