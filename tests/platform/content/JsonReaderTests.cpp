/*
 * Holds ReadJson to the results of nlohmann's parser: a text it takes must give the same tree, and
 * a text it declines is left to that parser. SameTree does the comparing for three sets of input:
 * a table of small texts that also fixes which are taken, the shipped content, which must be taken
 * whole, and the broken fixtures, which may be declined.
 */
#include "platform/content/detail/JsonReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/ContentFiles.h"

namespace {

using Json = nlohmann::json;
using Platform::Content::ContentFiles;
using Platform::Content::detail::ReadJson;

// The library's == calls 0 (unsigned) and 0 (signed) and -0.0 and 0.0 equal:
// this does not, since the loader tells integers from numbers by their type.
::testing::AssertionResult SameTree(const Json& a, const Json& b, const std::string& at = "") {
    // Past this check both values have one type, so the switch on a's type holds for b as well.
    if (a.type() != b.type())
        return ::testing::AssertionFailure() << at << ": " << a.type_name() << " against " << b.type_name() << " ("
                                             << a.dump() << " / " << b.dump() << ")";
    switch (a.type()) {
        case Json::value_t::object: {
            if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": member counts differ";
            // The library keeps object members sorted by key, so both iterators meet the same keys
            // in step whatever order the text had: "b" before "a" still compares a with a. The
            // size check above keeps the second iterator from running past its end.
            for (auto it = a.begin(), other = b.begin(); it != a.end(); ++it, ++other) {
                if (it.key() != other.key()) return ::testing::AssertionFailure() << at << ": keys differ";
                if (auto same = SameTree(*it, *other, at + "/" + it.key()); !same) return same;
            }
            return ::testing::AssertionSuccess();
        }
        case Json::value_t::array: {
            if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": lengths differ";
            // The path grows by one step per level, so a mismatch in the second element of member
            // "k" is reported at /k/1.
            for (std::size_t i = 0; i < a.size(); ++i)
                if (auto same = SameTree(a[i], b[i], at + "/" + std::to_string(i)); !same) return same;
            return ::testing::AssertionSuccess();
        }
        case Json::value_t::number_float: {
            const double x = a.get<double>();
            const double y = b.get<double>();
            // Comparing bytes tells -0.0 from 0.0 and catches a number rounded one last digit
            // differently, both of which a printed value could hide.
            if (std::memcmp(&x, &y, sizeof x) != 0)
                return ::testing::AssertionFailure() << at << ": " << x << " against " << y << " (bits differ)";
            return ::testing::AssertionSuccess();
        }
        default:
            // Strings, booleans, null and both integer types end here; == is exact for them once
            // the types are known to match.
            if (a != b) return ::testing::AssertionFailure() << at << ": " << a.dump() << " against " << b.dump();
            return ::testing::AssertionSuccess();
    }
}

struct Case {
    const char* text;
    bool taken;  // false: the reader leaves it to the library
};

TEST(JsonReaderTest, WhatItReadsIsTheLibrarysTreeAndTheRestIsLeftToTheLibrary) {
    // Nesting 100 deep must be taken and 200 deep declined, so the reader's depth limit has to lie
    // between the two. Both strings are named locals because the table keeps only their c_str()
    // pointers, which would dangle if the strings were temporaries.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const std::string shallow = std::string(100, '[') + std::string(100, ']');
    const std::vector<Case> cases = {
        {R"({"name": "Hammer", "position": [0, 1.5, -2], "active": true, "tag": null, "off": false})", true},
        {" \t\r\n{ } ", true},
        {"[[], {}, [{}], \"\"]", true},
        {"0", true},
        {"-0", true},  // a signed zero integer, not the unsigned one
        {"-0.0", true},
        {"[1e5, 2E-3, 1.25e+2, 0.1, 123456789.123456789, 3.4028234663852886e38]", true},
        {"[18446744073709551615, -9223372036854775808, 9223372036854775807]", true},
        {R"(["a\"b\\c\/d\b\f\n\r\tz", "plain"])", true},
        {R"({"k": 1, "k": [2, 3]})", true},  // the later one wins
        {R"({"b": 1, "a": {"d": 2, "c": 3}})", true},
        {shallow.c_str(), true},
        // Left to the library, which reads them or words the fault.
        {R"("\u00e9")", false},
        {"\"\xc3\xa9\"", false},    // UTF-8, checked by the library
        {"\xef\xbb\xbf{}", false},  // byte-order mark
        {"\"\xff\"", false},        // not UTF-8
        {"\"tab\there\"", false},   // a raw control character
        {"1e400", false},           // too large for a double
        {"-1e400", false},
        {"1e-400", false},                // underflows
        {"18446744073709551616", false},  // becomes floating point in the library
        {"-9223372036854775809", false},
        {deep.c_str(), false},
        {"", false},
        {"{", false},
        {"[1,]", false},
        {R"({"a": 1,})", false},
        {R"({"a" 1})", false},
        {R"({a: 1})", false},
        {"01", false},
        {"1.", false},
        {".5", false},
        {"-", false},
        {"+1", false},
        {"1e", false},
        {"tru", false},
        {"nul", false},
        {"{} x", false},
        {"[1 2]", false},
        {R"("\x")", false},
        {"\"open", false},
        {"// note\n{}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Json fast;
        const bool taken = ReadJson(c.text, fast);
        EXPECT_EQ(taken, c.taken);
        // A declined text has no tree to compare; whether declining was right has already been
        // checked above.
        if (!taken) continue;
        Json library;
        // The parser throws on malformed text, so a text the reader takes but the library refuses
        // fails here instead of escaping as an exception.
        ASSERT_NO_THROW(library = Json::parse(c.text));
        EXPECT_TRUE(SameTree(fast, library));
    }
}

TEST(JsonReaderTest, EveryShippedFileIsReadAsTheLibraryReadsIt) {
    const ContentFiles shipped = ContentFiles::FromDirectory(ZC_SHIPPED_CONTENT);
    ASSERT_TRUE(shipped.ReadFaults().empty());
    // Guards against a wrong or nearly empty directory, over which the loop below would pass while
    // checking next to nothing.
    ASSERT_GT(shipped.Files().size(), 100u);
    for (const auto& [path, bytes] : shipped.Files()) {
        SCOPED_TRACE(path);
        Json fast;
        EXPECT_TRUE(ReadJson(bytes, fast)) << "the shipped content should take the quick path";
        EXPECT_TRUE(SameTree(fast, Json::parse(bytes)));
    }
}

TEST(JsonReaderTest, BrokenFixturesAreAllLeftToTheLibrary) {
    const ContentFiles broken = ContentFiles::FromDirectory(std::string(ZC_CONTENT_FIXTURES) + "/broken");
    for (const auto& [path, bytes] : broken.Files()) {
        SCOPED_TRACE(path);
        Json fast;
        // Declining is enough for a broken fixture. One that is taken does not fail by that alone,
        // but the library must then parse it too, and to the same tree.
        if (!ReadJson(bytes, fast)) continue;
        Json library;
        ASSERT_NO_THROW(library = Json::parse(bytes)) << "taken by the reader, refused by the library";
        EXPECT_TRUE(SameTree(fast, library));
    }
}

}  // namespace
