#include "base/string.h"

#include <gtest/gtest.h>

TEST(Utf8, RoundTripsAllPlanes) {
  const String text = u"a\u00e9\u20ac\U0001F600z";
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
}

// An ASCII start is copied as it is; the encoding takes over at the first other unit.
TEST(Utf8, EncodesEachUnitWhereverTheAsciiRunEnds) {
  const struct {
    String text;
    std::string bytes;
  } cases[] = {
      {u"", ""},
      {u"plain/name.txt", "plain/name.txt"},
      {u"\u007f", "\x7f"},
      {u"ab\u0080", "ab\xC2\x80"},
      {u"\u00e9ab", "\xC3\xA9" "ab"},
      {u"dir/\u20ac.txt", "dir/\xE2\x82\xAC.txt"},
      {u"x\U0001F600y", "x\xF0\x9F\x98\x80y"},
      {String(u"a") + Char(0xD800), "a\xEF\xBF\xBD"},
      {String(u"a") + Char(0xDC00) + u"b", "a\xEF\xBF\xBD" "b"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToUtf8(c.text), c.bytes) << c.bytes;
}

TEST(Utf8, MalformedInputDecodesToReplacement) {
  struct Case {
    const char* bytes;
    String expected;
  } cases[] = {
      {"\xC0\xAF", u"\uFFFD\uFFFD"},          // overlong '/': C0 is never a lead
      {"\xE0\x80\xAF", u"\uFFFD"},            // overlong three-byte form
      {"\xED\xA0\x80", u"\uFFFD"},            // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD"},        // above U+10FFFF
      {"\xE2\x82", u"\uFFFD"},                // truncated at the end
      {"\xE2\x82x", u"\uFFFDx"},              // truncated before ASCII
      {"\x80", u"\uFFFD"},                    // stray continuation
  };
  for (const auto& c : cases) EXPECT_EQ(FromUtf8(c.bytes), c.expected) << c.bytes;
}
