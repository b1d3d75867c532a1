/*
 * Asks the watcher before the editor at each pass, so a refusal to go on wins over the editor's
 * own answer.
 */
#include "tests/random/watched_application.h"

#include <utility>

WatchedApplication::WatchedApplication(DiagramEditor& editor, Display* display, std::function<bool()> watch)
    : Application(display), editor_(editor), watch_(std::move(watch)) {}

std::int16_t WatchedApplication::isDone() {
  if (!watch_()) return Stopped;
  return editor_.isDone();
}
