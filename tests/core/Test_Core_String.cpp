/*
 * Checks the engine's byte string and the free functions around it by comparing results with
 * literals or with what snprintf prints. Each test builds its own strings and shares nothing with
 * the others, so their order doesn't matter. The edge cases fix what callers can rely on: a
 * position or range outside the text gives an unchanged or empty string, and characters are
 * treated as raw bytes.
 */
#include "core/Core_String.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <unordered_set>
#include <vector>

namespace {

TEST(CoreString, EndsWithIsAnExactByteSuffixTest)
{
    const Core::String name("Sprites\\Hero.PNG");
    EXPECT_TRUE(name.EndsWith(".PNG"));
    EXPECT_FALSE(name.EndsWith(".png"));
    EXPECT_TRUE(name.EndsWith(""));
    EXPECT_TRUE(name.EndsWith("Sprites\\Hero.PNG"));
    // One byte longer than the name, so the lengths have to be compared before the bytes are.
    EXPECT_FALSE(name.EndsWith("xSprites\\Hero.PNG"));
    EXPECT_FALSE(Core::String().EndsWith("a"));
}

TEST(CoreString, RemoveChangesNothingUnlessTheRangeLiesInside)
{
    struct Case {
        const char* text;
        std::size_t pos;
        std::size_t count;
        const char* expected;
    };
    // Added to position 1 this count wraps round to 0, so a plain check of pos + count against the
    // length would let it through.
    const std::size_t huge = std::numeric_limits<std::size_t>::max();
    // The range may stop exactly at the end: 2 + 5 = 7 leaves "ab", while 2 + 6 = 8 goes past it
    // and removes nothing, not even the part that exists.
    for (const Case& c : std::vector<Case>{{"abcdefg", 2, 3, "abfg"},
                                           {"abcdefg", 2, 6, "abcdefg"},
                                           {"abcdefg", 2, 0, "abcdefg"},
                                           {"abcdefg", 2, 5, "ab"},
                                           {"abcdefg", 7, 1, "abcdefg"},
                                           {"abcdefg", 1, huge, "abcdefg"},
                                           {"", 0, 1, ""}}) {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.pos << " " << c.count);
        Core::String text(c.text);
        EXPECT_EQ(text.Remove(c.pos, c.count), c.expected);
    }
}

TEST(CoreString, SubstringFromAndFileName)
{
    const Core::String six("abcdef");
    EXPECT_EQ(six.SubstringFrom(3), "def");
    EXPECT_EQ(six.SubstringFrom(0), "abcdef");
    EXPECT_EQ(six.SubstringFrom(6), "");
    // Past the end gives an empty string, where std::string::substr would throw.
    EXPECT_EQ(six.SubstringFrom(100), "");
    EXPECT_EQ(Core::String().SubstringFrom(0), "");

    EXPECT_EQ(Core::GetFileName("dir\\sub\\file.txt"), "file.txt");
    EXPECT_EQ(Core::GetFileName("file.txt"), "file.txt");
    EXPECT_EQ(Core::GetFileName("dir\\"), "");
    EXPECT_EQ(Core::GetFileName("a/b.txt"), "a/b.txt");  // only backslashes separate
}

TEST(CoreString, NumbersAreFormattedAsPrintfWouldInTheCLocale)
{
    EXPECT_EQ(Core::ToString(-12), "-12");
    EXPECT_EQ(Core::ToString(std::numeric_limits<int>::min()), "-2147483648");
    EXPECT_EQ(Core::ToString(0.5), "0.5000000000000000");
    EXPECT_EQ(Core::ToString(1.5f), "1.500000");
    EXPECT_EQ(Core::ToString(-0.1f), "-0.100000");
    EXPECT_EQ(Core::ToString(1.0 / 3.0), "0.3333333333333333");

    // Whatever the magnitude, the text is printf's, in full: 1e45 and above no longer fit 63 characters.
    for (const double value : {1e45, -3.75e100, 123456.789, std::numeric_limits<double>::max(),
                               -std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()}) {
        // The longest text here has 327 characters (a sign, 309 digits, the point and 16
        // decimals), so 400 holds it with its terminator.
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.16lf", value);
        EXPECT_EQ(Core::ToString(value), expected);
    }
    EXPECT_EQ(Core::ToString(-std::numeric_limits<double>::max()).size(), 1u + 309u + 1u + 16u);
    for (const float value : {std::numeric_limits<float>::max(), 3.14159f, -1e-7f}) {
        char expected[400];
        std::snprintf(expected, sizeof expected, "%f", value);
        EXPECT_EQ(Core::ToString(value), expected);
    }
}

TEST(CoreString, ConcatenationAppendAndComparison)
{
    const Core::String directory("C:\\Games\\Sugarloom");
    const Core::String joined = directory + Core::String("\\Resources\\");
    EXPECT_EQ(joined, "C:\\Games\\Sugarloom\\Resources\\");
    // The first append has to return text itself; with a copy, 'd' would go to a temporary and
    // text would end as "abc".
    Core::String text("ab");
    (text += 'c') += 'd';
    EXPECT_EQ(text, "abcd");
    text += "ef";
    EXPECT_EQ(text.find("cd"), 2u);
    EXPECT_EQ(text.find("zz"), Core::String::npos);
    EXPECT_TRUE(Core::String("abc") < Core::String("abd"));
    // 0xe9 is 233 unsigned but -23 as a signed char, which would sort before 'z' at 122.
    EXPECT_TRUE(Core::String("\xe9") > Core::String("z"));  // bytes compare unsigned
    Core::String tail = text.substr(4);
    EXPECT_EQ(tail, "ef");

    std::unordered_set<Core::String> names{"a", "b"};
    EXPECT_EQ(names.count(Core::String("a")), 1u);
}

TEST(CoreString, ToWideMapsEveryByteToOneCharacter)
{
    const Core::String path("Caf\xe9\\x");
    const std::u16string wide = path.ToWide();
    // A sign-extended 0xe9 would come out as U+FFE9 instead.
    EXPECT_EQ(wide, u"Caf\u00e9\\x");
    EXPECT_EQ(wide.size(), path.size());
}

}  // namespace
