/*
 * Exercises XmlPresetGuard, which decides whether an XML preset may be handed to JUCE's reader,
 * along with its parse and readTree entry points. A parameterised table covers the structure
 * rules: depth, flagged and prefixed names, properties repeated on one element, processing
 * instructions, document type definitions and unterminated input. Further tests feed raw bytes
 * through a copy sized exactly to them to check UTF-8 and character references. Others check the
 * element, attribute, distinct-name and name-byte caps, and that accepted documents parse as JUCE
 * parses them and survive a round trip through the binary form that BinaryValueTreeGuard checks.
 */
#include "common/XmlPresetGuard.h"

#include "common/BinaryValueTreeGuard.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tessavon::XmlPresetGuard;

namespace
{
// Builds exactly depth levels of one element, e.g. nested (2) is "<a><a></a></a>".
juce::String nested (int depth)
{
    return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
}

struct GuardCase
{
    // Becomes the suffix of the parameterised test name through the lambda at the end of the
    // instantiation.
    const char* name;
    juce::String text;
    // The result isSafe is expected to give for this text.
    bool safe;
};

class XmlPresetGuardTest : public ::testing::TestWithParam<GuardCase>
{
};

TEST_P (XmlPresetGuardTest, LetsOnlyPlainShallowDocumentsThrough)
{
    // The String overload is the entry point used here; the raw-byte overload is covered by the
    // tests further down.
    EXPECT_EQ (XmlPresetGuard::isSafe (GetParam().text), GetParam().safe);
}

// Boundary pairs bracket each limit. nested (maxDepth) passes and one more level fails. Replacing
// the innermost "<a></a>" with "<a><b/></a>" adds one level, so an empty element counts toward
// depth just as an open one does. Names differing only by a __flag_ suffix or a base64: prefix
// count as the same property on one element. The same name on two different elements is allowed,
// and a name left empty before its flag is refused.
INSTANTIATE_TEST_SUITE_P (
    Documents, XmlPresetGuardTest,
    ::testing::Values (
        GuardCase{"ValueTreeXml",
                  juce::ValueTree ("Rack", {{"name", "a<b & \"c\""}, {"gain", 1.5}},
                                   {juce::ValueTree ("Row", {{"id", 1}}), juce::ValueTree ("Row")})
                      .toXmlString(),
                  true},
        GuardCase{"MiscAroundTheRoot",
                  "<?xml version=\"1.0\"?>\n<!-- c --><a x='1' y = \"&#x3c;&#60;\">t&amp;<![CDATA[<b>]]><?p?><b/></a>"
                  "<trailing ignored",
                  true},
        GuardCase{"AtTheDepthLimit", nested (XmlPresetGuard::maxDepth), true},
        GuardCase{"BeyondTheDepthLimit", nested (XmlPresetGuard::maxDepth + 1), false},
        GuardCase{"EmptyElementAtTheDepthLimit",
                  nested (XmlPresetGuard::maxDepth - 1).replace ("<a></a>", "<a><b/></a>"), true},
        GuardCase{"EmptyElementBeyondTheDepthLimit",
                  nested (XmlPresetGuard::maxDepth).replace ("<a></a>", "<a><b/></a>"), false},
        GuardCase{"SlashInsideAQuotedValue", juce::String::repeatedString ("<a x=\"/>\">", 300), false},
        GuardCase{"MarkupInAnEntityName", "<a>&" + nested (300) + ";</a>", false},
        GuardCase{"EntityHidingACloseTag", juce::String::repeatedString ("<a>&x</a>;", 300), false},
        GuardCase{"RepeatedAttribute", "<a x=\"1\" y=\"2\" x=\"3\"/>", false},
        GuardCase{"AttributesOfOneProperty", "<a x__flag_1=\"1\" x__flag_2=\"2\"/>", false},
        GuardCase{"Base64AttributeOfAProperty", "<a x=\"1\"><b base64:y=\"AA==\" y=\"2\"/></a>", false},
        GuardCase{"FlaggedNames", "<a__flag_2 x__flag_0=\"1\" base64:y__flag_1=\"AA==\"/>", true},
        GuardCase{"AttributeEmptyBeforeItsFlag", "<a __flag_0=\"1\"/>", false},
        GuardCase{"Base64AttributeEmptyBeforeItsFlag", "<a base64:__flag_2=\"AA==\"/>", false},
        GuardCase{"TypeEmptyBeforeItsFlag", "<__flag_1/>", false},
        GuardCase{"SameAttributeOnTwoElements", "<a x=\"1\"><b x=\"2\"/></a>", true},
        // JUCE's reader steps back over an instruction before text for ever.
        GuardCase{"InstructionBeforeText", "<a><?p?>x</a>", false},
        GuardCase{"InstructionBeforeAReference", "<a>t <?p?> <!-- c -->&amp;</a>", false},
        GuardCase{"InstructionHidingTheRootsEnd", "<a><?></a>?>" + nested (300) + "</a>", false},
        GuardCase{"DocumentTypeDefinition", "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>", false},
        GuardCase{"HexReferenceAtTheEnd", "<a>&#x", false}, GuardCase{"UnclosedRoot", "<a><b/>", false},
        GuardCase{"UnterminatedQuote", "<a x=\"1>", false}, GuardCase{"NotXml", "Rack", false},
        GuardCase{"Empty", "", false}),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace

namespace
{
bool isSafeBytes (const std::string& bytes)
{
    // A copy of exactly these bytes, so that a read past them is caught by the address sanitizer.
    const std::vector<char> copy (bytes.begin(), bytes.end());
    return XmlPresetGuard::isSafe (copy.data(), copy.size());
}

// Names cycle through n0 up to n(distinct - 1), e.g. attributes (3, 2) is "<a n0=\"1\" n1=\"1\"
// n0=\"1\"/>", so a count above distinct repeats names.
std::string attributes (int count, int distinct)
{
    std::string text = "<a";

    for (int i = 0; i < count; ++i)
        text += " n" + std::to_string (i % distinct) + "=\"1\"";

    return text + "/>";
}
} // namespace

// Only well-formed UTF-8 reaches JUCE's reader: it once read past the end of a multi-byte
// sequence cut off at the end of the file, and overran strings made from overlong names.
TEST (XmlPresetGuard, ReadsRawBytesWithinTheirBoundsAndOnlyWellFormedUtf8)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool safe;
    };

    // Bytes after the root element are never read, so a zero byte or invalid sequence there
    // passes. A zero byte inside the root ends the text before its close tag, so the root is left
    // unclosed and the text is refused.
    const Case cases[] = {
        {"multi-byte values and text", "<a v=\"\xe2\x82\xac \xf0\x9f\x8e\x9b\">\xc3\xa9<!-- \xc3\xa9 --></a>", true},
        {"sequence cut off at the end", "<a>\xe2", false},
        {"sequence cut off in a comment at the end", "<!-- \xf0\x9f", false},
        {"overlong attribute name", "<a \xc1\x81\xc1\x81=\"1\"/>", false},
        {"overlong text", "<a>\xc0\xbc</a>", false},
        {"stray continuation byte", "<a>\x80</a>", false},
        {"reference above U+10FFFF", "<a>&#x110000;</a>", false},
        {"reference to character 0", "<a>&#0;</a>", false},
        {"reference to U+10FFFF", "<a>&#x10FFFF;</a>", true},
        {"zero byte ends the text after the root", std::string ("<a/>\0\xff", 6), true},
        {"zero byte ends the text inside the root", std::string ("<a>\0</a>", 8), false},
        {"bytes after the root are not read", "<a/>\xff\xc1", true},
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (isSafeBytes (c.bytes), c.safe) << c.what;
        // The same bytes, converted to a juce::String, must get the same answer from the String
        // overload.
        EXPECT_EQ (XmlPresetGuard::isSafe (juce::String::fromUTF8 (c.bytes.data(), (int) c.bytes.size())), c.safe)
            << c.what;
    }
}

TEST (XmlPresetGuard, RefusesDocumentsBeyondTheCountCaps)
{
    constexpr auto maxAttributes = XmlPresetGuard::maxAttributesPerElement;
    // Exactly maxAttributes different names on one element pass; one more attribute fails.
    EXPECT_TRUE (isSafeBytes (attributes (maxAttributes, maxAttributes)));
    EXPECT_FALSE (isSafeBytes (attributes (maxAttributes + 1, 1)));

    // Different names across the document: "r", "a" and the attribute names.
    std::string names = "<r>";

    // The names loop adds maxDistinctNames - 1 attribute names; with "r" and "a" that makes
    // maxDistinctNames + 1 different names, which fails. Dropping the last child brings it down to
    // exactly maxDistinctNames, which passes.
    for (int i = 0; i < XmlPresetGuard::maxDistinctNames - 1; ++i)
        names += "<a n" + std::to_string (i) + "=\"\"/>";

    EXPECT_FALSE (isSafeBytes (names + "</r>"));
    EXPECT_TRUE (isSafeBytes (names.substr (0, names.rfind ("<a")) + "</r>"));

    // Elements and attributes together: the root and (maxElements - 1) empty children.
    std::string elements = "<r>";

    // The root plus maxElements - 1 children is exactly maxElements elements and passes; one more
    // child fails.
    for (int i = 1; i < XmlPresetGuard::maxElements; ++i)
        elements += "<a/>";

    EXPECT_TRUE (isSafeBytes (elements + "</r>"));
    EXPECT_FALSE (isSafeBytes (elements + "<a/></r>"));
}

// The names' bytes are capped as in the binary form, so that a tree read from a document can be
// saved and read again: a root "r" and 64 attribute names of 64 KiB fill the cap exactly when the
// last name is one byte shorter.
TEST (XmlPresetGuard, CapsTheNamesBytesAsTheBinaryFormDoes)
{
    constexpr size_t nameLength = 65536;
    static_assert (XmlPresetGuard::maxNameBytes == 64 * nameLength);

    // Each name ends in a four-digit index from 1000 to 1063, padded with 'n' to the wanted
    // length, so all 64 names differ while their lengths stay exact.
    const auto rootWithLongNames = [] (size_t lastLength)
    {
        std::string text = "<r";

        for (int i = 0; i < 64; ++i)
        {
            const auto index = std::to_string (1000 + i);
            const auto length = i < 63 ? nameLength : lastLength;
            text += " " + std::string (length - index.size(), 'n') + index + "=\"\"";
        }

        return text + "/>";
    };

    // With the last name at 65535 bytes, the total is 1 for "r" plus 63 × 65536 plus 65535, which
    // is 4194304, equal to maxNameBytes; a full-length last name is one byte over.
    const auto atTheCap = rootWithLongNames (nameLength - 1);
    EXPECT_TRUE (isSafeBytes (atTheCap));
    EXPECT_FALSE (isSafeBytes (rootWithLongNames (nameLength)));

    // The tree at the cap is written in binary and must pass the binary check, so a preset saved
    // this way loads again.
    const auto tree = XmlPresetGuard::readTree (atTheCap.data(), atTheCap.size());
    ASSERT_TRUE (tree.isValid());
    juce::MemoryOutputStream binary;
    tree.writeToStream (binary);
    EXPECT_TRUE (Tessavon::BinaryValueTreeGuard::isSafe (binary.getData(), binary.getDataSize()));

    // A repeated name counts each time: three different names, 128 times 32 KiB of them.
    std::string repeated = "<r>";

    // There are only three different names, but the long one alone adds up to 128 × 32768 =
    // 4194304 bytes; with "r" and the 128 "c" names the total goes past the cap.
    for (int i = 0; i < 128; ++i)
        repeated += "<c " + std::string (32768, 'n') + "=\"\"/>";

    EXPECT_FALSE (isSafeBytes (repeated + "</r>"));
}

TEST (XmlPresetGuard, ParsesCheckedDocumentsAsJuceDoes)
{
    const juce::ValueTree tree ("Rack", {{"name", "caf\xc3\xa9"}, {"gain", 1.5}},
                                {juce::ValueTree ("Row", {{"id", 1}})});
    const auto text = tree.toXmlString();

    // Both readTree overloads, from a String and from raw UTF-8 bytes with their length, must give
    // a tree equivalent to the source, including the multi-byte value.
    EXPECT_TRUE (XmlPresetGuard::readTree (text).isEquivalentTo (tree));
    EXPECT_TRUE (XmlPresetGuard::readTree (text.toRawUTF8(), text.getNumBytesAsUTF8()).isEquivalentTo (tree));
    ASSERT_NE (XmlPresetGuard::parse (text), nullptr);
    // parse must give the same element as juce::parseXML for an accepted document.
    EXPECT_TRUE (XmlPresetGuard::parse (text)->isEquivalentTo (juce::parseXML (text).get(), false));

    // The deepest document let through becomes a tree that the binary check accepts, so an XML
    // preset rewritten in binary loads again.
    const auto deepest =
        XmlPresetGuard::readTree (nested (XmlPresetGuard::maxDepth - 1).replace ("<a></a>", "<a><b/></a>"));
    ASSERT_TRUE (deepest.isValid());
    juce::MemoryOutputStream binary;
    deepest.writeToStream (binary);
    EXPECT_TRUE (Tessavon::BinaryValueTreeGuard::isSafe (binary.getData(), binary.getDataSize()));

    // An entity that is never declared makes parse give nullptr, and a cut-off UTF-8 sequence
    // makes readTree give an invalid tree.
    EXPECT_EQ (XmlPresetGuard::parse ("<a>&e;</a>"), nullptr);
    EXPECT_FALSE (XmlPresetGuard::readTree ("<a>\xe2", 4).isValid());
}
