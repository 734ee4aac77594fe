#include "common/XmlPresetGuard.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

using Tessavon::XmlPresetGuard;

namespace
{
juce::String nested (int depth)
{
    return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
}

struct GuardCase
{
    const char* name;
    juce::String text;
    bool safe;
};

class XmlPresetGuardTest : public ::testing::TestWithParam<GuardCase>
{
};

TEST_P (XmlPresetGuardTest, LetsOnlyPlainShallowDocumentsThrough)
{
    EXPECT_EQ (XmlPresetGuard::isSafe (GetParam().text), GetParam().safe);
}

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
        GuardCase{"SlashInsideAQuotedValue", juce::String::repeatedString ("<a x=\"/>\">", 300), false},
        GuardCase{"MarkupInAnEntityName", "<a>&" + nested (300) + ";</a>", false},
        GuardCase{"EntityHidingACloseTag", juce::String::repeatedString ("<a>&x</a>;", 300), false},
        GuardCase{"DocumentTypeDefinition", "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>", false},
        GuardCase{"HexReferenceAtTheEnd", "<a>&#x", false}, GuardCase{"UnclosedRoot", "<a><b/>", false},
        GuardCase{"UnterminatedQuote", "<a x=\"1>", false}, GuardCase{"NotXml", "Rack", false},
        GuardCase{"Empty", "", false}),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
