/*
 * Checks the flag marker that juce::Identifier here splits off a name. A text of the form
 * name__flag_N gives a name and an int flag, and its full text leaves out a zero flag. markerCases
 * pairs each text with the expected name, flag and full text, and expectIdentifier checks all
 * three for every text constructor. Further tests show that equality, hashing and ordering use the
 * name alone, and that ValueTree and NamedValueSet match properties by name while keeping the
 * stored flag. They also check that flags survive binary and XML round trips, and that ill-formed
 * UTF-8 is split within its bounds.
 */
#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstring>
#include <string>
#include <unordered_set>

namespace
{
// One input text with the name, flag and full text its Identifier must report.
struct MarkerCase
{
    const char* text;
    const char* name;
    int flag;
    const char* fullName;
};

// Worked rows: "Level__flag_007" reads flag 7 and writes back "Level__flag_7". A flag of 0, an
// empty flag, trailing non-digits ("5x") or a value outside int ("2147483648") all leave plain
// "Level". Leading non-digits are passed over, so "x5" gives 5. With two markers the last one
// counts, so "A__flag_1__flag_2" is name "A" with flag 2.
const MarkerCase markerCases[] = {
    {"Level", "Level", 0, "Level"},
    {"Level__flag_1", "Level", 1, "Level__flag_1"},
    {"Level__flag_-12", "Level", -12, "Level__flag_-12"},
    {"Level__flag_0", "Level", 0, "Level"},
    {"Level__flag_007", "Level", 7, "Level__flag_7"},
    {"Level__flag_", "Level", 0, "Level"},
    {"Level__flag_x5", "Level", 5, "Level__flag_5"},
    {"Level__flag_5x", "Level", 0, "Level"},
    {"A__flag_1__flag_2", "A", 2, "A__flag_2"},
    {"__flag_3", "", 3, "__flag_3"},
    {"Level__flag_2147483647", "Level", 2147483647, "Level__flag_2147483647"},
    {"Level__flag_2147483648", "Level", 0, "Level"},
    {"Level__flag_-2147483648", "Level", -2147483648, "Level__flag_-2147483648"},
    {"Level__flag_99999999999999999999", "Level", 0, "Level"},
    {"Level__flag_10000000000000000000000000001", "Level", 0, "Level"},
    {"Level__flag_000000000000000000000000000042", "Level", 42, "Level__flag_42"},
};

void expectIdentifier (const juce::Identifier& id, const MarkerCase& c)
{
    EXPECT_EQ (id.getName(), juce::String (c.name)) << c.text;
    EXPECT_EQ (id.getFlag(), c.flag) << c.text;
    EXPECT_EQ (id.toString(), juce::String (c.fullName)) << c.text;
}
} // namespace

// Each text goes through the char pointer, String and pointer-range constructors, and all three
// must agree.
TEST (FlaggedIdentifier, MarkerTableFromEveryTextConstructor)
{
    for (const auto& c : markerCases)
    {
        expectIdentifier (juce::Identifier (c.text), c);
        expectIdentifier (juce::Identifier (juce::String (c.text)), c);

        const juce::String text (c.text);
        expectIdentifier (juce::Identifier (text.getCharPointer(), text.getCharPointer().findTerminatingNull()), c);
    }
}

TEST (FlaggedIdentifier, ComparisonHashingAndOrderingUseTheName)
{
    const juce::Identifier plain ("Level"), flagged ("Level__flag_1"), other ("Gain__flag_1");

    // Equal by name even though their full texts differ.
    EXPECT_EQ (plain, flagged);
    EXPECT_NE (plain.toString(), flagged.toString());
    EXPECT_NE (flagged, other);
    EXPECT_TRUE (flagged == juce::StringRef ("Level"));
    // A StringRef is compared with the name only, so the full flagged text does not match.
    EXPECT_FALSE (flagged == juce::StringRef ("Level__flag_1"));
    EXPECT_TRUE (other < plain);
    // Neither is less than the other, because they share a name.
    EXPECT_FALSE (plain < flagged);
    EXPECT_FALSE (flagged < plain);

    std::unordered_set<juce::Identifier> set{plain, flagged, other};
    // plain and flagged hash and compare alike, so the set keeps one of them beside other.
    EXPECT_EQ (set.size(), 2u);

    const juce::Identifier markerOnly ("__flag_3");
    // A marker with no name leaves an empty name, equal to the null Identifier, though the full
    // text keeps the marker.
    EXPECT_EQ (markerOnly, juce::Identifier());
    EXPECT_TRUE (markerOnly.isNull());
    EXPECT_EQ (markerOnly.toString(), "__flag_3");
}

TEST (FlaggedIdentifier, NameAndFlagConstructorKeepsTheNameAsGiven)
{
    // This constructor stores the name as given, without looking for a marker inside it.
    const juce::Identifier id (juce::String ("A__flag_1"), 2);
    EXPECT_EQ (id.getName(), "A__flag_1");
    EXPECT_EQ (id.getFlag(), 2);
    EXPECT_EQ (id.toString(), "A__flag_1__flag_2");

    // Reading the full text back uses the last marker, so the flag survives but the name loses its
    // embedded marker.
    const juce::Identifier reread (id.toString());
    EXPECT_EQ (reread.getName(), "A");
    EXPECT_EQ (reread.getFlag(), 2);

    const juce::Identifier copy = id, moved = juce::Identifier (id);
    EXPECT_EQ (copy.toString(), id.toString());
    EXPECT_EQ (moved.getFlag(), 2);
}

TEST (FlaggedIdentifier, SettingThePlainNameKeepsTheStoredFlag)
{
    juce::ValueTree tree ("Node");
    tree.setProperty ("Level__flag_1", 1.0, nullptr);
    // The plain name finds the flagged property, so this overwrites its value and keeps its stored
    // name.
    tree.setProperty ("Level", 2.0, nullptr);

    ASSERT_EQ (tree.getNumProperties(), 1);
    EXPECT_EQ (tree.getPropertyName (0).toString(), "Level__flag_1");
    EXPECT_EQ ((double) tree.getProperty ("Level"), 2.0);
    // Lookups ignore the flag, so a name with any flag finds the Level property.
    EXPECT_TRUE (tree.hasProperty ("Level__flag_9"));

    tree.removeProperty ("Level", nullptr);
    EXPECT_EQ (tree.getNumProperties(), 0);
}

namespace
{
juce::ValueTree makeFlaggedTree()
{
    juce::ValueTree tree ("Root__flag_4");
    tree.setProperty ("Level__flag_1", 0.5, nullptr);
    juce::MemoryBlock blob ("abc", 3);
    tree.setProperty ("Blob__flag_-2", blob, nullptr);
    tree.appendChild (juce::ValueTree ("Child__flag_7"), nullptr);
    return tree;
}

void expectFlaggedTree (const juce::ValueTree& tree)
{
    ASSERT_TRUE (tree.isValid());
    EXPECT_TRUE (tree.hasType ("Root"));
    EXPECT_EQ (tree.getType().toString(), "Root__flag_4");
    EXPECT_EQ ((double) tree.getProperty ("Level"), 0.5);

    // Finds a property's index by name, so the flag stored with it can be inspected.
    const auto index = [&tree] (const char* name)
    {
        for (int i = 0; i < tree.getNumProperties(); ++i)
            if (tree.getPropertyName (i) == juce::Identifier (name))
                return i;
        return -1;
    };

    ASSERT_GE (index ("Level"), 0);
    const auto level = tree.getPropertyName (index ("Level"));
    EXPECT_EQ (level.getName(), "Level");
    EXPECT_EQ (level.getFlag(), 1);
    EXPECT_EQ (level.toString(), "Level__flag_1");

    ASSERT_GE (index ("Blob"), 0);
    EXPECT_EQ (tree.getPropertyName (index ("Blob")).toString(), "Blob__flag_-2");
    const auto* blob = tree.getProperty ("Blob").getBinaryData();
    ASSERT_NE (blob, nullptr);
    EXPECT_EQ (blob->toString(), "abc");

    const auto child = tree.getChildWithName ("Child");
    ASSERT_TRUE (child.isValid());
    EXPECT_EQ (child.getType().toString(), "Child__flag_7");
}
} // namespace

TEST (FlaggedIdentifier, FlagsSurviveBinaryStreams)
{
    juce::MemoryOutputStream out;
    makeFlaggedTree().writeToStream (out);
    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    expectFlaggedTree (juce::ValueTree::readFromStream (in));
}

TEST (FlaggedIdentifier, FlagsSurviveXml)
{
    const auto xml = makeFlaggedTree().createXml();
    ASSERT_NE (xml, nullptr);
    const auto text = xml->toString();
    EXPECT_TRUE (text.contains ("<Root__flag_4")) << text;
    EXPECT_TRUE (text.contains ("Level__flag_1=")) << text;
    // Binary values are written with a base64 prefix before the flagged name.
    EXPECT_TRUE (text.contains ("base64:Blob__flag_-2=")) << text;

    const auto parsed = juce::parseXML (text);
    ASSERT_NE (parsed, nullptr);
    // The parsed element finds the flagged attribute by its plain name.
    EXPECT_EQ (parsed->getStringAttribute ("Level"), "0.5");
    expectFlaggedTree (juce::ValueTree::fromXml (*parsed));
}

TEST (FlaggedIdentifier, NamedValueSetMatchesByName)
{
    juce::NamedValueSet set;
    set.set ("Gain__flag_3", 1);
    EXPECT_TRUE (set.contains ("Gain"));
    EXPECT_EQ ((int) set["Gain"], 1);
    // Setting by the plain name replaces the value and keeps the name stored first.
    set.set ("Gain", 2);
    EXPECT_EQ (set.size(), 1);
    EXPECT_EQ (set.getName (0).toString(), "Gain__flag_3");
    // Removing by a name with a different flag still matches.
    EXPECT_TRUE (set.remove ("Gain__flag_8"));
    EXPECT_TRUE (set.isEmpty());
}

// Text that is not well-formed UTF-8 (from a crafted file) is split at the marker byte for byte:
// the name keeps its bytes, the flag reads only ASCII digits, and nothing is read or written
// beyond the text (which the address sanitizer checks).
TEST (FlaggedIdentifier, TextThatIsNotWellFormedUtf8IsReadWithinItsBounds)
{
    const auto raw = [] (const std::string& bytes)
    { return juce::String::fromUTF8 (bytes.data(), (int) bytes.size()); };

    std::string overlongA;

    // Eighty bytes, in pairs that are not well-formed UTF-8.
    for (int i = 0; i < 40; ++i)
        overlongA += "\xc1\x81";

    struct Case
    {
        std::string text, nameBytes;
        int flag;
    };

    // Digits are still read after ill-formed bytes (giving 12 and 7). A non-digit byte after the
    // digits makes the flag 0, as "5x" does in the table. Names keep their bytes up to the marker.
    const Case cases[] = {
        {"Gain__flag_" + overlongA + "12", "Gain", 12},
        {overlongA + "__flag_" + overlongA, overlongA, 0},
        {"Gain__flag_\x80\x80\x80"
         "7",
         "Gain", 7},
        {"Gain__flag_3\xe0", "Gain", 0},
        {"\xf0\x9f__flag_5", "\xf0\x9f", 5},
    };

    for (const auto& c : cases)
    {
        const juce::Identifier fromString (raw (c.text));
        const auto text = raw (c.text);
        // The end is found with strlen over the raw bytes, so the range spans every stored byte.
        const juce::Identifier fromRange (text.getCharPointer(),
                                          juce::CharPointer_UTF8 (text.toRawUTF8() + std::strlen (text.toRawUTF8())));

        for (const auto& id : {fromString, fromRange})
        {
            EXPECT_EQ (std::string (id.getName().toRawUTF8()), c.nameBytes);
            EXPECT_EQ (id.getFlag(), c.flag);
        }
    }
}
