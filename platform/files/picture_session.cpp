/*
 * Packs a session's text for a picture and gets it back out of a PNG or SVG file. Reading goes
 * from the file's first bytes to the container's own extractor, which yields compressed bytes, and
 * then through one shared inflating step. The limit on compressed size holds in both directions,
 * while the caller limits the inflated text. Failures keep apart a picture without a session and
 * one whose session is damaged.
 */
#include "platform/files/picture_session.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/files/base64.h"
#include "platform/files/svg_picture.h"

namespace platform {
namespace {

constexpr std::string_view PngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::size_t ChunkHead = 8;  // length, type
// Far more than any chunk of a picture the editor writes.
constexpr std::uint32_t LongestChunk = 1U << 30;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

Failure carriesNone() {
  return {
      "it carries no drawing's session (a picture that the editor saves carries the session that drew it)"};
}
Failure damaged() { return {"the session it carries is damaged"}; }

std::uint32_t bigEndian(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
         bytes[3];
}

// False at a short read, which also covers the end of the file. A chunk without data succeeds
// without reading.
bool readExactly(std::FILE* file, std::string& into, std::size_t size) {
  into.resize(size);
  return size == 0 || std::fread(into.data(), 1, size, file) == size;
}

// The zlib stream inflated, as long as it stays within maxText.
Result<std::string> inflated(std::string_view compressed, std::size_t maxText) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return Failure{"out of memory"};
  std::string text;
  std::array<char, 1 << 16> piece{};
  // zlib declares its input pointer without const, but inflate() only reads through it.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  int status = Z_OK;
  // Input cut short ends the loop too: once inflate() can make no more progress it returns
  // Z_BUF_ERROR, which is not Z_OK.
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(piece.data());
    stream.avail_out = static_cast<uInt>(piece.size());
    status = inflate(&stream, Z_NO_FLUSH);
    text.append(piece.data(), piece.size() - stream.avail_out);
    // Checked after each piece, so a small stream that expands enormously is given up at most one
    // 64 KiB piece past maxText.
    if (text.size() > maxText) {
      inflateEnd(&stream);
      return Failure{"the session it carries is longer than a session may be"};
    }
  }
  // Bytes left over after the stream's end count as damage, as does a stream that never reached
  // its end.
  const bool whole = status == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  if (!whole) return damaged();
  return text;
}

// The compressed text of the first zTXt chunk under the keyword; its CRC
// must hold.
Result<std::string> pngSession(std::FILE* file) {
  std::string head;
  while (readExactly(file, head, ChunkHead)) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
    const std::uint32_t length = bigEndian(bytes);
    const std::string type = head.substr(4);
    // The length is checked before it is used to allocate or to seek; the bound also keeps it
    // within a 32-bit long.
    if (length > LongestChunk || type == "IEND") break;
    if (type != "zTXt") {
      // The 4 skips the CRC that follows the chunk's data.
      if (std::fseek(file, static_cast<long>(length) + 4, SEEK_CUR) != 0) break;
      continue;
    }
    std::string data;
    std::string crc;
    if (!readExactly(file, data, length) || !readExactly(file, crc, 4)) return damaged();
    const std::string prefix = sessionTextChunk({});
    // Only the keyword and its closing zero are compared here, so text under another keyword is
    // passed over. A wrong method byte is left to the later test of the full prefix, and is then
    // damage rather than absence.
    if (!data.starts_with(prefix.substr(0, SessionKeyword.size() + 1))) continue;
    // A PNG chunk's CRC covers its type and data but not its length.
    uLong sum = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
    sum = crc32(sum, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    if (sum != bigEndian(reinterpret_cast<const unsigned char*>(crc.data())) || !data.starts_with(prefix)) {
      return damaged();
    }
    return data.substr(prefix.size());
  }
  return carriesNone();
}

Result<std::string> svgSession(std::string_view text) {
  const std::optional<std::string_view> carried = SvgPicture::carriedText(text);
  if (!carried) return carriesNone();
  std::optional<std::string> compressed = fromBase64(*carried);
  if (!compressed) return damaged();
  return std::move(*compressed);
}

}  // namespace

bool looksLikePicture(std::string_view start) {
  const std::size_t first = start.find_first_not_of(" \t\r\n");
  return start.starts_with(PngSignature) || (first != std::string_view::npos && start[first] == '<');
}

Result<std::string> compressedSession(std::string_view text) {
  // compressBound() gives the worst case, so the buffer cannot prove too small. compress2() then
  // overwrites size with the length really used, to which the text is cut below.
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string compressed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
                reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    return Failure{"out of memory"};
  }
  if (size > MaxCarriedSession) {
    return Failure{"the session is too long for a picture to carry (over 1 MiB compressed)"};
  }
  compressed.resize(size);
  return compressed;
}

// Given empty text it yields just the prefix, which the PNG reader uses to recognise and strip
// what was written here.
std::string sessionTextChunk(std::string_view compressed) {
  std::string chunk(SessionKeyword);
  chunk += '\0';
  chunk += '\0';  // zlib, the only method
  chunk += compressed;
  return chunk;
}

Result<std::string> carriedSession(const std::string& path, std::size_t maxText) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return systemFailure();
  // The metadata comes before the figures: the start of an SVG holds it.
  constexpr std::size_t SvgHead = MaxCarriedSession / 3 * 4 + 4096;
  // This is 1402196 bytes. A full 1 MiB of compressed text takes 1398104 characters in base64,
  // which leaves 4092 for the markup before and around it.
  std::string start(SvgHead, '\0');
  start.resize(std::fread(start.data(), 1, start.size(), file.get()));
  Result<std::string> compressed = Failure{};
  if (start.starts_with(PngSignature)) {
    // The read above went far past the signature, so the file is set back to where the first chunk
    // begins.
    if (std::fseek(file.get(), static_cast<long>(PngSignature.size()), SEEK_SET) != 0) return systemFailure();
    compressed = pngSession(file.get());
  } else if (start.find("<svg") != std::string::npos) {
    compressed = svgSession(start);
  } else {
    return Failure{"it is neither a PNG nor an SVG picture"};
  }
  if (!compressed) return compressed.failure();
  // A PNG chunk may be far longer than a session is allowed to be, so the writer's limit is
  // applied again before inflating.
  if (compressed->size() > MaxCarriedSession) return damaged();
  return inflated(*compressed, maxText);
}

}  // namespace platform
