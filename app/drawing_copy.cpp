#include "app/drawing_copy.h"

#include "app/drawing_svg.h"
#include "platform/files/base64.h"
#include "platform/files/picture_session.h"
#include "platform/session/input_script.h"
#include "platform/session/read_input_script.h"

platform::DrawingCopy drawingCopy(const Drawing& drawing, const std::string& sessionPath) {
  platform::DrawingCopy copy;
  copy.without = "this drawing keeps no session";
  if (!sessionPath.empty()) {
    // The pictures are saved without it all the same: they are still what was drawn.
    try {
      platform::Result<std::string> compressed =
          platform::compressedSession(platform::readScriptText(sessionPath));
      if (compressed) {
        copy.session = std::move(*compressed);
      } else {
        copy.without = compressed.reason();
      }
    } catch (const platform::ScriptError& error) {
      copy.without = error.what();
    }
  }
  copy.svg = drawingSvg(drawing, platform::base64(copy.session));
  return copy;
}
