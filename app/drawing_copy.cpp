#include "app/drawing_copy.h"

#include "app/drawing_svg.h"
#include "platform/files/base64.h"
#include "platform/files/picture_session.h"

platform::DrawingCopy drawingCopy(const Drawing& drawing, const platform::SessionFile* session) {
  platform::DrawingCopy copy;
  copy.without = "this drawing keeps no session";
  if (session != nullptr) {
    // The pictures are saved without it all the same: they are still what was drawn.
    platform::Result<std::string> compressed = platform::compressedSession(session->text());
    if (compressed) {
      copy.session = std::move(*compressed);
    } else {
      copy.without = compressed.reason();
    }
  }
  copy.svg = drawingSvg(drawing, platform::base64(copy.session));
  return copy;
}
