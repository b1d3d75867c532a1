#include "app/drawing_copy.h"

#include "app/drawing_svg.h"
#include "platform/files/base64.h"
#include "platform/files/picture_session.h"
#include "platform/session/input_script.h"
#include "platform/session/read_input_script.h"

platform::DrawingCopy drawingCopy(const Drawing& drawing, const std::string& sessionPath) {
  platform::DrawingCopy copy;
  if (!sessionPath.empty()) {
    try {
      if (platform::Result<std::string> compressed =
              platform::compressedSession(platform::readScriptText(sessionPath))) {
        copy.session = std::move(*compressed);
      }
    } catch (const platform::ScriptError&) {
      // The pictures are saved without it: they are still what was drawn.
    }
  }
  copy.svg = drawingSvg(drawing, platform::base64(copy.session));
  return copy;
}
