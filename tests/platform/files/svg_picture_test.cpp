/*
 * Compares the SVG text that document() gives after calls to line, rectangle and ellipse with the
 * elements expected in it. Figures are added first, then document() writes them all, along with a
 * text to carry if it is given one, which carriedText() reads back. The checks search for
 * substrings, so they fix the form of an element but not its place among the others.
 */
#include "platform/files/svg_picture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Mode = platform::SvgPicture::Mode;

// Overlapping matches count as well, because the search resumes one character after the last hit:
// "aa" is found twice in "aaa".
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

// Exclusive-or is blended as a difference only while it gives exclusive-or
// exactly: every exclusive-or figure in the one colour. Copy mode never is.
TEST(SvgPicture, BlendsAsADifferenceOnlyWhereThatIsTheExclusiveOr) {
  platform::SvgPicture oneColour;
  oneColour.line(1, 1, 9, 9, 7, Mode::ExclusiveOr);
  oneColour.rectangle(2, 2, 8, 8, 7, Mode::ExclusiveOr);
  oneColour.ellipse(50, 50, 10, 5, 7, Mode::Copy);
  EXPECT_EQ(count(oneColour.document(), "mix-blend-mode:difference"), 2U);

  platform::SvgPicture twoColours;
  twoColours.line(1, 1, 9, 9, 7, Mode::ExclusiveOr);
  // One figure in a second colour, 20 beside 7, takes the blending from both. The search leaves
  // out ":difference", so that no other blend mode passes either.
  twoColours.rectangle(2, 2, 8, 8, 20, Mode::ExclusiveOr);
  EXPECT_EQ(count(twoColours.document(), "mix-blend-mode"), 0U);
}

// Each figure in screen coordinates, its outline through the pixels'
// centres; one with no inside is the block of pixels it lights.
TEST(SvgPicture, WritesEachFigureOverThePixelsItLights) {
  struct Case {
    const char* name;
    void (*add)(platform::SvgPicture&);
    const char* element;
  };
  // Blocks count pixels with both ends in: the flat rectangle from 10 to 30 is 21 wide, while the
  // outlined one is 20 between pixel centres. The flat ellipse with radius 3 about y 80 covers
  // rows 77 to 83, which makes 7.
  const Case cases[] = {
      {"line", [](platform::SvgPicture& p) { p.line(10, 20, 30, 5, 7, Mode::Copy); },
       "<line x1=\"10.5\" y1=\"20.5\" x2=\"30.5\" y2=\"5.5\" stroke=\"#aaaaaa\"/>"},
      {"point", [](platform::SvgPicture& p) { p.line(4, 6, 4, 6, 7, Mode::Copy); },
       "<rect x=\"4\" y=\"6\" width=\"1\" height=\"1\" fill=\"#aaaaaa\" stroke=\"none\"/>"},
      {"rectangle, corners either way",
       [](platform::SvgPicture& p) { p.rectangle(30, 40, 10, 20, 7, Mode::Copy); },
       "<rect x=\"10.5\" y=\"20.5\" width=\"20\" height=\"20\" stroke=\"#aaaaaa\"/>"},
      {"flat rectangle", [](platform::SvgPicture& p) { p.rectangle(10, 20, 30, 20, 7, Mode::Copy); },
       "<rect x=\"10\" y=\"20\" width=\"21\" height=\"1\" fill=\"#aaaaaa\" stroke=\"none\"/>"},
      {"ellipse", [](platform::SvgPicture& p) { p.ellipse(100, 80, 40, 30, 7, Mode::Copy); },
       "<ellipse cx=\"100.5\" cy=\"80.5\" rx=\"40\" ry=\"30\" stroke=\"#aaaaaa\"/>"},
      {"flat ellipse", [](platform::SvgPicture& p) { p.ellipse(100, 80, 0, 3, 7, Mode::Copy); },
       "<rect x=\"100\" y=\"77\" width=\"1\" height=\"7\" fill=\"#aaaaaa\" stroke=\"none\"/>"},
  };
  for (const Case& figure : cases) {
    platform::SvgPicture picture;
    figure.add(picture);
    const std::string document = picture.document();
    EXPECT_NE(document.find(figure.element), std::string::npos) << figure.name << ":\n" << document;
    EXPECT_NE(document.find("viewBox=\"0 0 640 480\""), std::string::npos);
    EXPECT_EQ(count(document, "<metadata>"), 0U) << "nothing carried";
  }
}

// What a document carries is found again in it, and only there.
TEST(SvgPicture, FindsTheTextItsDocumentCarries) {
  platform::SvgPicture picture;
  picture.line(1, 2, 3, 4, 7, Mode::ExclusiveOr);
  EXPECT_EQ(platform::SvgPicture::carriedText(picture.document("eNpLy0kEAAKuAUE=")), "eNpLy0kEAAKuAUE=");
  EXPECT_EQ(platform::SvgPicture::carriedText(picture.document()), std::nullopt);
  // A session element in some other SVG is not taken for a carried text.
  EXPECT_EQ(platform::SvgPicture::carriedText("<svg><session>abc</session></svg>"), std::nullopt);
}

}  // namespace
