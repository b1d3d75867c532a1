/*
 * Checks the pictures diagram-replay writes and what happens when they are opened again. Scripts
 * are put together by made(), saved by scriptFile() and run by replay(); the pictures are then
 * compared pixel by pixel through RgbPicture, or as file text. Pictures that carry a session go
 * back into diagram-replay, or into the editor without a display, where status 1 shows that the
 * session was accepted. The comparison with librsvg needs xmllint and rsvg-convert in /usr/bin.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/png_file.h"
#include "platform/raster/framebuffer.h"
#include "platform/session/input_script.h"
#include "platform/session/session_text.h"
#include "tests/app/program_runs.h"
#include "tests/support/child_process.h"
#include "tests/support/rgb_picture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_file.h"

namespace {

// Arguments go through unchanged, so a test can put options before the script and the picture's
// name.
ChildOutcome replay(const std::vector<std::string>& arguments) {
  ChildProcess::Options options;
  options.arguments = arguments;
  return runToEnd(DIAGRAM_REPLAY, options);
}

ChildOutcome run(const std::string& program, const std::vector<std::string>& arguments) {
  ChildProcess::Options options;
  options.arguments = arguments;
  return runToEnd(program, options);
}

// One element made with its tool, dragged from (x1, y1) to (x2, y2).
std::string made(char tool, int x1, int y1, int x2, int y2) {
  // made('l', 10, 20, 30, 40) gives key alt+l, move 10 20, down left, move 30 40 and up left, a
  // line for each. The closing line end lets results be joined with + into one script.
  return std::string("key alt+") + tool + "\nmove " + std::to_string(x1) + " " + std::to_string(y1) +
         "\ndown left\nmove " + std::to_string(x2) + " " + std::to_string(y2) + "\nup left\n";
}

std::string scriptFile(const std::string& name, const std::string& text) {
  const std::string path = scratchPath(name + ".script");
  writeText(path, text);
  return path;
}

// ASSERT_ macros need a function returning void, so a file that cannot be read is recorded as a
// failure and an empty picture goes back, with which the caller runs on.
RgbPicture picture(const std::string& path) {
  std::optional<RgbPicture> read = RgbPicture::read(path);
  EXPECT_TRUE(read) << path << " is no PNG";
  return read.value_or(RgbPicture{});
}

// Counted so that tests can show a picture is not blank, as two blank pictures would agree on
// everything.
std::size_t litPixels(const RgbPicture& picture) {
  std::size_t lit = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) lit += picture.lit(x, y) ? 1 : 0;
  }
  return lit;
}

struct Drawing {
  const char* name;
  std::string script;
};

const std::vector<Drawing>& drawings() {
  // Built once, on the first call. The rows cover shapes without width or height, such as
  // dot-line, and the screen's last pixel at 639, 479. Other tests take the last row through
  // back() for a drawing with all three kinds of element, so new rows go before it.
  static const std::vector<Drawing> table = {
      {"line", made('l', 100, 100, 400, 180)},
      {"steep-line", made('l', 300, 20, 320, 460)},
      {"level-line", made('l', 20, 240, 620, 240)},
      {"dot-line", made('l', 50, 50, 50, 50)},
      {"rectangle", made('r', 40, 30, 600, 450)},
      {"flat-rectangle", made('r', 100, 300, 500, 300)},
      {"thin-rectangle", made('r', 100, 300, 101, 400)},
      {"ellipse", made('e', 60, 40, 580, 440)},
      {"small-ellipse", made('e', 300, 200, 306, 203)},
      {"flat-ellipse", made('e', 100, 100, 300, 100)},
      {"to-the-corner", made('l', 0, 0, 639, 479) + made('r', 0, 0, 639, 479)},
      {"crossing-lines", made('l', 100, 100, 500, 400) + made('l', 100, 400, 500, 100)},
      {"line-along-rectangle", made('r', 100, 100, 300, 200) + made('l', 50, 100, 400, 100)},
      {"ellipse-over-rectangle", made('r', 100, 100, 300, 300) + made('e', 150, 50, 450, 250)},
      {"rectangle-over-ellipse", made('e', 150, 50, 450, 250) + made('r', 100, 100, 300, 300)},
      {"each-kind",
       made('l', 10, 470, 630, 10) + made('r', 200, 150, 440, 330) + made('e', 100, 50, 540, 430)},
  };
  return table;
}

// rsvg-convert's rendering of the SVG and the program's own picture light
// the same pixels, each within one pixel of one of the other's in the same
// colour; the SVG is well formed XML.
TEST(DiagramReplaySvg, RenderedByLibrsvgItLightsTheProgramsPixelsWithinOnePixel) {
  for (const Drawing& drawing : drawings()) {
    SCOPED_TRACE(drawing.name);
    const std::string script = scriptFile(drawing.name, drawing.script);
    const std::string svg = scratchPath(std::string(drawing.name) + ".svg");
    const std::string png = scratchPath(std::string(drawing.name) + ".png");
    const std::string rendered = scratchPath(std::string(drawing.name) + "-rendered.png");
    ASSERT_EQ(replay({script, svg}).status, 0);
    // The SVG has no cursor in it by itself, while a PNG would show one that the SVG could not
    // match.
    ASSERT_EQ(replay({"--no-cursor", script, png}).status, 0);
    const ChildOutcome wellFormed = run("/usr/bin/xmllint", {"--noout", svg});
    EXPECT_EQ(wellFormed.status, 0) << wellFormed.err;
    const ChildOutcome render = run("/usr/bin/rsvg-convert", {"--output", rendered, svg});
    ASSERT_EQ(render.status, 0) << render.err;
    const RgbPicture own = picture(png);
    const RgbPicture theirs = picture(rendered);
    ASSERT_EQ(theirs.width, own.width);
    ASSERT_EQ(theirs.height, own.height);
    // Two blank pictures would match each other in both checks below.
    EXPECT_GT(litPixels(own), 0U);
    // Both directions are needed: the first finds an element the SVG lacks, the second one that it
    // draws in excess.
    const Unmatched missing = unmatchedWithinOnePixel(own, theirs);
    EXPECT_EQ(missing.count, 0U) << "the program's pixels without the SVG's:" << missing.first;
    const Unmatched extra = unmatchedWithinOnePixel(theirs, own);
    EXPECT_EQ(extra.count, 0U) << "the SVG's pixels without the program's:" << extra.first;
  }
}

// The SVG leaves out what is no element: the cursor, the handles of the
// selection, the outline of a drag still under way.
TEST(DiagramReplaySvg, HoldsTheElementsAloneWithoutCursorHandlesOrDragOutline) {
  const std::string drawn = made('r', 100, 100, 300, 200);
  // With the rectangle from 100, 100 to 300, 200, the press at 100, 150 falls on the middle of its
  // left edge.
  const std::string selected = drawn + "key alt+s\nmove 100 150\ndown left\nup left\n";
  // The button is still down when the input ends, so the second element is never finished.
  const std::string dragging = drawn + "key alt+l\nmove 400 400\ndown left\nmove 500 450\n";
  const std::string plain = scratchPath("plain.svg");
  ASSERT_EQ(replay({scriptFile("drawn", drawn), plain}).status, 0);
  for (const auto& [name, text] : {std::pair{"selected", selected}, std::pair{"dragging", dragging}}) {
    SCOPED_TRACE(name);
    const std::string svg = scratchPath(std::string(name) + ".svg");
    ASSERT_EQ(replay({scriptFile(name, text), svg}).status, 0);
    const std::string body = fileText(svg);
    const std::string expected = fileText(plain);
    // The files carry different scripts, so only the part from the first "<rect width" on can be
    // equal. If that text were absent, substr would throw on npos and the test would fail.
    EXPECT_EQ(body.substr(body.find("<rect width")), expected.substr(expected.find("<rect width")));
  }
}

// An SVG at a scale is shown larger; its units stay the screen's pixels.
TEST(DiagramReplayScale, AScaledSvgIsShownLargerInTheScreensUnits) {
  const std::string script = scriptFile("drawing", made('l', 10, 20, 30, 40));
  const std::string plain = scratchPath("plain.svg");
  const std::string large = scratchPath("large.svg");
  ASSERT_EQ(replay({script, plain}).status, 0);
  ASSERT_EQ(replay({"--scale", "3", script, large}).status, 0);
  const std::string one = fileText(plain);
  const std::string three = fileText(large);
  EXPECT_NE(one.find("width=\"640\" height=\"480\" viewBox=\"0 0 640 480\""), std::string::npos) << one;
  // Three times 640 by 480 is 1920 by 1440, while the viewBox keeps the old units, so the
  // elements' numbers need no change.
  EXPECT_NE(three.find("width=\"1920\" height=\"1440\" viewBox=\"0 0 640 480\""), std::string::npos) << three;
  EXPECT_EQ(one.substr(one.find("<rect width")), three.substr(three.find("<rect width")));
}

// --scale 4 gives each pixel of the picture as a square of 4 by 4.
TEST(DiagramReplayScale, ScaleFourGivesEachPixelAsFourByFour) {
  // The last move leaves the cursor in the middle of the picture, so its pixels are checked for
  // scaling as well.
  const std::string script = scriptFile("drawing", drawings().back().script + "move 320 240\n");
  const std::string plain = scratchPath("plain.png");
  const std::string large = scratchPath("large.png");
  ASSERT_EQ(replay({script, plain}).status, 0);
  ASSERT_EQ(replay({"--scale", "4", script, large}).status, 0);
  const RgbPicture one = picture(plain);
  const RgbPicture four = picture(large);
  ASSERT_EQ(four.width, 4 * platform::ScreenWidth);
  ASSERT_EQ(four.height, 4 * platform::ScreenHeight);
  std::size_t differing = 0;
  for (int y = 0; y < four.height; ++y) {
    // Whole-number division takes x 4 to 7 back to x 1 of the plain picture, and y likewise, so
    // all sixteen pixels of a square are held against the one they came from.
    for (int x = 0; x < four.width; ++x) differing += four.sameColour(x, y, one, x / 4, y / 4) ? 0 : 1;
  }
  EXPECT_EQ(differing, 0U);
  EXPECT_GT(litPixels(one), 0U);
}

// The pointer left over empty screen: the picture shows the cursor there,
// --no-cursor shows nothing there and is otherwise the same picture.
TEST(DiagramReplayCursor, NoCursorLeavesTheCursorsPixelsOutAndNothingElse) {
  // 500, 400 is well outside the rectangle, which ends at 300, 200, so whatever is lit around the
  // pointer belongs to the cursor.
  const std::string script = scriptFile("drawing", made('r', 100, 100, 300, 200) + "move 500 400\n");
  const std::string with = scratchPath("with.png");
  const std::string without = scratchPath("without.png");
  ASSERT_EQ(replay({script, with}).status, 0);
  ASSERT_EQ(replay({"--no-cursor", script, without}).status, 0);
  const RgbPicture shown = picture(with);
  const RgbPicture clean = picture(without);
  std::size_t cursorPixels = 0;
  std::size_t otherDifferences = 0;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      // x 490 to 529 and y 390 to 429. The area reaches further right and down from the pointer
      // than left and up; a cursor pixel outside it would count as another difference.
      const bool nearPointer = x >= 490 && x < 530 && y >= 390 && y < 430;
      if (nearPointer) {
        cursorPixels += shown.lit(x, y) ? 1 : 0;
        EXPECT_FALSE(clean.lit(x, y)) << x << "," << y;
      } else {
        otherDifferences += shown.sameColour(x, y, clean, x, y) ? 0 : 1;
      }
    }
  }
  EXPECT_GT(cursorPixels, 0U) << "the cursor is shown without the option";
  EXPECT_EQ(otherDifferences, 0U);
}

TEST(DiagramReplayOptions, AScaleOrFormatThatIsNoneIsAMisuse) {
  const std::string script = scriptFile("drawing", made('l', 1, 1, 9, 9));
  // 0 and 17 are out of range, 2x has text after its number, and gif is no format it writes.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--scale", "0"},
                                                    {"--scale", "17"},
                                                    {"--scale", "2x"},
                                                    {"--format", "gif"}}) {
    std::vector<std::string> full = arguments;
    full.push_back(script);
    full.push_back(scratchPath("out.png"));
    const ChildOutcome outcome = replay(full);
    EXPECT_EQ(outcome.status, 2) << shown(full);
    EXPECT_NE(outcome.err.find(arguments[0]), std::string::npos) << outcome.err;
  }
}

// A PNG or SVG that diagram-replay wrote carries its script: replayed, it
// gives the same picture again, and is left as it was.
TEST(DiagramReplayPictures, APictureItWroteReplaysToTheSamePicture) {
  const std::string script = scriptFile("drawing", drawings().back().script);
  const std::string expected = scratchPath("expected.png");
  ASSERT_EQ(replay({"--no-cursor", script, expected}).status, 0);
  // A std::string and not the literal's pointer, so that name == "large.png" compares the text.
  for (const std::string name : {"drawing.png", "drawing.svg", "large.png"}) {
    SCOPED_TRACE(name);
    const std::string carrier = scratchPath(name);
    // large.png is written at scale 3 but replayed at the plain size: the session it carries gives
    // the picture, not its pixels.
    ASSERT_EQ(replay({"--scale", name == "large.png" ? "3" : "1", script, carrier}).status, 0);
    const std::string before = fileText(carrier);
    const std::string again = scratchPath("again.png");
    const ChildOutcome outcome = replay({"--no-cursor", carrier, again});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // Equal byte for byte, so what again.png carries beside its pixels has to match too.
    EXPECT_TRUE(fileText(again) == fileText(expected));
    EXPECT_TRUE(fileText(carrier) == before) << "the picture is never written to";
  }
}

// A picture that carries no session, or one whose session is damaged, is
// refused by its name and the reason, before anything runs.
TEST(DiagramReplayPictures, APictureWithoutOrWithADamagedSessionIsRefusedByName) {
  const std::string script = scriptFile("drawing", made('l', 10, 10, 100, 100));
  const std::string png = scratchPath("carrier.png");
  const std::string svg = scratchPath("carrier.svg");
  ASSERT_EQ(replay({script, png}).status, 0);
  ASSERT_EQ(replay({script, svg}).status, 0);
  platform::Framebuffer screen;
  ASSERT_TRUE(platform::loadPng(png, screen));
  const std::string plain = scratchPath("plain.png");
  // Loading the picture into a Framebuffer and saving that again keeps the pixels and drops the
  // session.
  ASSERT_TRUE(platform::savePng(screen, plain));
  std::string pngText = fileText(png);
  const std::size_t chunk = pngText.find("zTXt");
  ASSERT_NE(chunk, std::string::npos);
  // Past the four letters of the chunk's type this is 26 bytes into its data. Flipping one bit
  // there keeps the file's length and layout, and only the content is damaged.
  pngText[chunk + 30] ^= 0x10;
  const std::string damagedPng = scratchPath("damaged.png");
  writeText(damagedPng, pngText);
  std::string svgText = fileText(svg);
  const std::size_t carried = svgText.find("encoding=\"zlib base64\">");
  ASSERT_NE(carried, std::string::npos);
  // The marker is 23 characters long, so the cut starts seven characters into the encoded text and
  // takes out eight; the XML around it stays whole.
  svgText.erase(carried + 30, 8);
  const std::string damagedSvg = scratchPath("damaged.svg");
  writeText(damagedSvg, svgText);
  const std::string bare = scratchPath("bare.svg");
  writeText(bare, "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n");
  struct Case {
    std::string path;
    std::string reason;
  };
  for (const Case& refused :
       {Case{plain, "it carries no drawing's session"}, Case{bare, "it carries no drawing's session"},
        Case{damagedPng, "the session it carries is damaged"},
        Case{damagedSvg, "the session it carries is damaged"}}) {
    SCOPED_TRACE(refused.path);
    const ChildOutcome outcome = replay({refused.path, scratchPath("out.png")});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find(refused.path + ": " + refused.reason), std::string::npos) << outcome.err;
  }
}

// diagram PICTURE: the session it carries becomes a new session file in
// the drawings' folder, named after it and printed, then the window opens
// (here it cannot: no display, and the new file goes again); a picture
// without a session is refused as a session file is, with status 2.
TEST(DiagramPictures, APictureOpensAsANewSessionOfItsOwnOrIsRefusedByName) {
  const std::string script = scriptFile("drawing", made('l', 10, 10, 100, 100));
  const std::string png = scratchPath("carrier.png");
  ASSERT_EQ(replay({script, png}).status, 0);
  const std::string before = fileText(png);
  const ChildOutcome opened = withoutDisplay({png});
  // Status 1 and not 2: the session was taken out of the picture and the start got as far as the
  // screen.
  EXPECT_EQ(opened.status, 1) << opened.err;
  EXPECT_EQ(opened.out.substr(0, opened.out.find('\n')), scratchPath("data/diagram/carrier.diagram"));
  EXPECT_NE(opened.out.find("Graphics initialization error"), std::string::npos) << opened.out;
  EXPECT_TRUE(fileText(png) == before) << "the picture is never written to";
  EXPECT_EQ(namesIn(scratchPath("data/diagram")), std::vector<std::string>{})
      << "no session left by a failed start";

  platform::Framebuffer screen;
  ASSERT_TRUE(platform::loadPng(png, screen));
  const std::string plain = scratchPath("plain.png");
  ASSERT_TRUE(platform::savePng(screen, plain));
  const ChildOutcome refused = withoutDisplay({plain});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("cannot open " + plain + ": it carries no drawing's session"), std::string::npos)
      << refused.err;
}

// A picture opens as a new session already: --new, which would put that
// one aside at once and start an empty one under the picture's name, is
// refused, and nothing is kept.
TEST(DiagramPictures, NewWithAPictureIsRefusedAndKeepsNothing) {
  const std::string png = scratchPath("carrier.png");
  ASSERT_EQ(replay({scriptFile("drawing", made('l', 10, 10, 100, 100)), png}).status, 0);
  const ChildOutcome refused = withoutDisplay({"--new", png});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "diagram: " + png + " opens as a new session already: not with --new\n");
  EXPECT_EQ(refused.out, "");
  // Not even the folder is there, so the refusal comes before anything is made for a new session.
  EXPECT_FALSE(std::filesystem::exists(scratchPath("data/diagram"))) << "nothing kept";
}

// A session saved on Windows (CR LF line ends, a byte-order mark) opens as
// it is, and so does a picture that carries one.
TEST(DiagramPictures, APictureOfASessionWithWindowsLineEndsOrAByteOrderMarkOpensAsItsDrawing) {
  std::string header(platform::SessionHeader);
  // The header ends in a line feed, so this puts the carriage return just before it.
  header.insert(header.size() - 1, "\r");
  std::string lines = made('l', 10, 10, 100, 100);
  // After the insertion the line feed sits at at + 1. The search goes on from at + 2, because from
  // at + 1 it would find the same one again and never end: the first line feed, at 9, moves to 10,
  // and the next search starts at 11.
  for (std::size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at + 2)) {
    lines.insert(at, "\r");
  }
  const std::pair<const char*, std::string> sessions[] = {
      {"crlf", header + lines},
      {"bom", std::string(platform::ByteOrderMark) + header + lines},
  };
  for (const auto& [name, text] : sessions) {
    SCOPED_TRACE(name);
    const std::string png = scratchPath(std::string(name) + ".png");
    ASSERT_EQ(replay({scriptFile(name, text), png}).status, 0);
    const ChildOutcome opened = withoutDisplay({png});
    EXPECT_EQ(opened.status, 1) << "on to the screen: " << opened.err;
    EXPECT_EQ(opened.out.substr(0, opened.out.find('\n')),
              scratchPath("data/diagram/" + std::string(name) + ".diagram"));
  }
}

}  // namespace
