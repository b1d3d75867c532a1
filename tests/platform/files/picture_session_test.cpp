/*
 * Saves PNG and SVG pictures with a session inside and reads it back through carriedSession. The
 * session is compressed first; a PNG holds those bytes in a zTXt chunk, an SVG holds them as
 * base64. The refusal cases damage one step of that path at a time and check which reason comes
 * out.
 */
#include "platform/files/picture_session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "platform/files/base64.h"
#include "platform/files/output_file.h"
#include "platform/files/png_file.h"
#include "platform/files/svg_picture.h"
#include "platform/raster/framebuffer.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_file.h"

namespace {

// The limit on the text after decompression, passed to carriedSession; MaxCarriedSession limits
// the compressed bytes instead.
constexpr std::size_t MostText = 1 << 20;
const std::string Session = "# a session\nkey alt+l\nmove 1 2\ndown left\nmove 30 40\nup left\n";

std::string compressed(const std::string& text) {
  platform::Result<std::string> bytes = platform::compressedSession(text);
  EXPECT_TRUE(bytes) << bytes.reason();
  return bytes ? *bytes : std::string();
}

// The picture a program saves, carrying session (none when empty).
std::string savedPng(const std::string& name, const std::string& session, int scale = 1) {
  const std::string path = scratchPath(name);
  auto picture = std::make_unique<platform::Framebuffer>();
  picture->at(5, 5) = 7;
  auto file = platform::openOutputFile(path);
  EXPECT_TRUE(file);
  EXPECT_TRUE(platform::savePng(*picture, **file, {scale, session.empty() ? "" : compressed(session)}));
  return path;
}

// The carried text goes into the document as given, so that a case can pass text that is not
// base64, or base64 of bytes that are not compressed.
std::string savedSvg(const std::string& name, const std::string& carried) {
  platform::SvgPicture picture;
  picture.line(1, 2, 30, 40, 7, platform::SvgPicture::Mode::ExclusiveOr);
  const std::string path = scratchPath(name);
  writeText(path, picture.document(carried));
  return path;
}

// Changes a copy under another name, so that several cases can start from the same picture.
std::string withByte(const std::string& path, std::size_t at, char value, const std::string& name) {
  std::string bytes = fileText(path);
  bytes[at] = value;
  const std::string changed = scratchPath(name);
  writeText(changed, bytes);
  return changed;
}

TEST(PictureSession, APngOrSvgGivesBackTheSessionItCarries) {
  for (const std::string& path : {savedPng("one.png", Session), savedPng("four.png", Session, 4),
                                  savedSvg("carrier.svg", platform::base64(compressed(Session)))}) {
    const platform::Result<std::string> carried = platform::carriedSession(path, MostText);
    ASSERT_TRUE(carried) << path << ": " << carried.reason();
    EXPECT_EQ(*carried, Session) << path;
  }
}

// Each way a picture can fail to carry a whole session, told as the user
// is told it.
TEST(PictureSession, APictureWithoutAWholeSessionIsRefusedWithItsReason) {
  const std::string png = savedPng("carrier.png", Session);
  // Finds the chunk's type. Its data follows four bytes later and begins with the keyword, so
  // offset 4 alters the keyword and offset 30 a byte further into the chunk.
  const std::size_t chunk = fileText(png).find("zTXt");
  // Without this stop, a missing chunk would make the offsets below wrap round to the start of the
  // file.
  ASSERT_NE(chunk, std::string::npos);
  // 4 MiB of one character compresses to a few kilobytes, so the picture can carry it, and only
  // unpacking shows that it passes MostText.
  const std::string bomb = savedPng("bomb.png", std::string(4 * MostText, '#'));
  std::string truncated = fileText(png);
  // Cuts the file within the chunk, after its type and the start of its data.
  truncated.resize(chunk + 20);
  writeText(scratchPath("truncated.png"), truncated);
  writeText(scratchPath("notes.txt"), "key alt+l\n");
  struct Case {
    std::string path;
    std::string reason;
  };
  const std::string none = "it carries no drawing's session";
  const Case cases[] = {
      {savedPng("plain.png", ""), none},
      {withByte(png, chunk + 4, 'x', "other-keyword.png"), none},
      {withByte(png, chunk + 30, '\x7f', "bad-crc.png"), "the session it carries is damaged"},
      {scratchPath("truncated.png"), "the session it carries is damaged"},
      {bomb, "the session it carries is longer than a session may be"},
      {savedSvg("bare.svg", ""), none},
      {savedSvg("not-base64.svg", "e!!!"), "the session it carries is damaged"},
      {savedSvg("not-zlib.svg", platform::base64("not compressed")), "the session it carries is damaged"},
      {scratchPath("notes.txt"), "it is neither a PNG nor an SVG picture"},
  };
  for (const Case& refused : cases) {
    const platform::Result<std::string> carried = platform::carriedSession(refused.path, MostText);
    ASSERT_FALSE(carried) << refused.path;
    // Only the beginning is compared, so a reason may go on with further detail.
    EXPECT_TRUE(carried.reason().starts_with(refused.reason)) << refused.path << ": " << carried.reason();
  }
}

// Text that does not compress to 1 MiB is no session a picture carries.
TEST(PictureSession, ASessionOverAMebibyteCompressedIsNotCarried) {
  // Random bytes do not shrink, so text 4096 bytes over the limit stays over it when compressed,
  // and half the limit stays under. The fixed seed gives the same bytes on each run.
  std::mt19937 random(29);
  std::string noise(platform::MaxCarriedSession + 4096, '\0');
  for (char& byte : noise) byte = static_cast<char>(random());
  const platform::Result<std::string> bytes = platform::compressedSession(noise);
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.reason(), "the session is too long for a picture to carry (over 1 MiB compressed)");
  EXPECT_TRUE(platform::compressedSession(noise.substr(0, platform::MaxCarriedSession / 2)));
}

}  // namespace
