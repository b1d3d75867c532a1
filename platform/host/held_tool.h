#pragma once

#include "platform/machine/mouse_driver.h"

namespace platform {

// What kind of tool the editor holds, as far as a host can tell: the
// editor's state is its own, but the cursor it sets shows it.
enum class HeldTool { None, Creation, Selection };

// The cursor's hot spot says it: a cross-hair's lies at the centre of its
// image (a tool that makes an element), the hand's at a fingertip inside
// it (the selection tool), the arrow's at its tip, on or over its edge (no
// tool). REQUIRES: the cursor is shown.
HeldTool heldTool(const MouseDriver& mouse);

}  // namespace platform
