/*
 * Supplies each fuzz target, chosen by name, with seed inputs and regression inputs. makeSeeds
 * builds well-formed states with the same writers the product uses: plug-in, rack, node and macro
 * trees, release records, manifests and editor face sources. knownBreakers gives, for each target,
 * inputs that once crashed it or made it stall. makeRegressionInputs adds copies of the seeds with
 * their numbers set to extreme values. fromHex turns hex text into bytes for the embedded
 * pictures.
 */
#include "fuzz/FuzzSeeds.h"

#include "common/ModuleTypeVocabulary.h"
#include "common/SilentProcessor.h"
#include "fuzz/CraftedStates.h"
#include "fuzz/DesignAssetInputs.h"
#include "fuzz/EmbeddedSources.h"
#include "fuzz/PluginFixture.h"
#include "fuzz/TreeChecks.h"
#include "modules/host/node/CppFxModuleProcessor.h"
#include "parameters/DetachedMacroRack.h"
#include "parameters/MacroAssignableParameter.h"
#include "parameters/MacroParameter.h"
#include "plugin/EmbeddedManifest.h"
#include "presets/ReleaseProperties.h"

#include <utility>

namespace Tessavon::Fuzz
{
namespace
{
juce::MemoryBlock fromText (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::MemoryBlock fromBytes (std::string_view bytes)
{
    return juce::MemoryBlock (bytes.data(), bytes.size());
}

// Puts one selector byte in front of a state; for the node and macro targets it picks the type or
// the kind of target.
juce::MemoryBlock withFirstByte (juce::uint8 first, const juce::MemoryBlock& rest)
{
    juce::MemoryBlock block (&first, 1);
    block.append (rest.getData(), rest.getSize());
    return block;
}

/** A plug-in host state as the front writes it: parameters and saved UI values. */
juce::ValueTree makePluginState()
{
    juce::ValueTree params ("PARAMS");

    // The four parameters get values 0, 0.25, 0.5 and 0.75 and ids MacroParameter_00 to
    // MacroParameter_03.
    for (int i = 0; i < 4; ++i)
        params.appendChild (juce::ValueTree ("PARAM", {{"index", i},
                                                       {"paramId", "MacroParameter_0" + juce::String (i)},
                                                       {"name", "Macro " + juce::String (i + 1)},
                                                       {"value", 0.25 * i}}),
                            nullptr);

    juce::ValueTree properties ("ZibboProperties");
    properties.appendChild (
        juce::ValueTree ("ZibboSavedUiProperties", {}, {juce::ValueTree ("PARAM", {{"name", "tab"}, {"value", 2}})}),
        nullptr);

    // Each call makes a fresh random uuid, so two calls never give identical trees.
    return juce::ValueTree ("ZibboParamTree", {{"uuid", juce::Uuid().toString()}}, {properties, params});
}

/** Every kind of value a tree can hold. */
juce::ValueTree makeRichTree()
{
    juce::ValueTree tree ("Rich__flag_2");
    tree.setProperty ("int", 42, nullptr);
    // 1 shifted left by 40 is 1,099,511,627,776, which does not fit in an int, so the value is
    // stored as int64.
    tree.setProperty ("int64", (juce::int64) 1 << 40, nullptr);
    tree.setProperty ("double", -0.125, nullptr);
    tree.setProperty ("yes", true, nullptr);
    tree.setProperty ("text", juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9 \xe2\x82\xac")), nullptr);
    tree.setProperty ("blob", juce::var (juce::MemoryBlock ("\x00\xff\x01", 3)), nullptr);
    tree.setProperty ("list", juce::Array<juce::var>{1, "two", juce::Array<juce::var>{3.0, false}}, nullptr);
    tree.appendChild (juce::ValueTree ("Child", {{"Level__flag_1", 7}}), nullptr);
    return tree;
}

Garrowin::Product::ReleaseData makeRelease()
{
    Garrowin::Product::ReleaseData release;
    release.version = "1.0.2";
    release.description = "Fixes";
    release.publishedAt = juce::Time (1700000000000);
    release.downloadUrl = juce::URL ("https://example.invalid/release?id=1");
    release.currentBuild.size = 1234;
    release.currentBuild.status = "ready";

    Garrowin::Product::DownloadEntry download;
    download.key = "linux";
    download.name = "KESTRA LT";
    download.platform = "linux-x64";
    download.size = 99;
    // The empty file name in the middle checks that the list keeps empty entries.
    download.files = {"a/b.so", "", "c.txt"};
    release.downloads.add (download);
    return release;
}

juce::ValueTree makeRackState()
{
    juce::ValueTree product ("ProductProperties", {{"newProduct", false}, {"id", "kestra"}});
    // The release tree is built by the same function the catalogue reader rebuilds with, using the
    // same flags as readRecords.
    product.appendChild (Garrowin::ReleaseProperties::buildReleaseTree (makeRelease(), true, false, false).tree,
                         nullptr);
    product.appendChild (
        juce::ValueTree ("PresetProperties", {{"fileHash", "abc"}, {"uploadedAt", "2024-01-02T03:04:05.678+01:00"}}),
        nullptr);
    return juce::ValueTree ("rackProcessorSaveTree", {}, {juce::ValueTree ("FxRack"), product});
}

juce::MemoryBlock makeNodeState (int typeIndex)
{
    // The type index must be below numModuleTypes and, since it is written as one byte, below 256.
    FxRack::CppFxModuleProcessor node (ModuleTypes::moduleTypeIds()[typeIndex], nullptr, nullptr, {});
    auto& parameters = node.getParameters();

    // Each parameter gets a different value, ((i * 7) % 10) / 10: parameters 0, 1, 2 and 3 get 0,
    // 0.7, 0.4 and 0.1.
    for (int i = 0; i < parameters.size(); ++i)
        parameters[i]->setValueNotifyingHost ((float) ((i * 7) % 10) / 10.0f);

    juce::MemoryBlock state;
    node.getStateInformation (state);
    return withFirstByte ((juce::uint8) typeIndex, state);
}

juce::MemoryBlock makeMacroNode (int targetKind, int macroType)
{
    SilentProcessor front;
    SilentProcessor rackProcessor;
    DetachedMacroRack rack{rackProcessor};
    MacroParameter macro (front, rack, 0, juce::ParameterID{"MacroParameter_00", 1});
    juce::AudioParameterFloat target (juce::ParameterID{"target", 1}, "Target",
                                      juce::NormalisableRange<float> (-60.0f, 0.0f, 0.1f), -6.0f);

    // List items are set before the type so that a list macro already has its three choices.
    if (macroType == MacroParameter::list)
        macro.setListItems ({"low", "mid", "high"});

    macro.setType (macroType);
    MacroAssignableParameter assignment (&macro, &target, nullptr);
    // The range -40 to -3 lies inside the target's -60 to 0, so the assignment maps to values the
    // target can hold.
    assignment.setRange (-40.0f, -3.0f);
    assignment.setListMap ({0.1f, 0.5f, 0.9f});

    juce::ValueTree node ("PARAM");
    // The macro and its assignment write into the same PARAM node, which is how the target reads
    // them back.
    macro.writeToTree (node);
    assignment.writeToTree (node);
    return withFirstByte ((juce::uint8) targetKind, toBinary (node));
}

/** One node of n properties "p0", "p1"..., written by hand. */
juce::MemoryBlock nodeWithProperties (const char* type, int n)
{
    juce::MemoryOutputStream stream;
    // This follows JUCE's binary tree layout: the type name, a compressed count of properties,
    // each name followed by a value, then a compressed count of children.
    stream.writeString (type);
    stream.writeCompressedInt (n);

    for (int i = 0; i < n; ++i)
    {
        stream.writeString ("p" + juce::String (i));
        // A compressed 0 here is the value's length, which makes each property an empty var.
        stream.writeCompressedInt (0);
    }

    // A count of 0 children ends the node.
    stream.writeCompressedInt (0);
    return stream.getMemoryBlock();
}

juce::String editorFaceSource()
{
    // The size passed excludes the zero byte that follows the embedded source.
    return juce::String::fromUTF8 (EmbeddedSources::editorFaceJson, (int) EmbeddedSources::editorFaceJsonSize);
}

/** A manifest with a release, a build and a download, as the product reads them. */
juce::String manifestWithRelease()
{
    return R"({"id": "kestra-lt", "name": "KESTRA LT", "latestReleaseVersion": {"version": "1.0.2",
               "currentBuild": {"size": 1234, "status": "ready"},
               "downloads": [{"key": "linux", "platform": "linux-x64", "size": 99,
                              "manifest": {"files": [{"path": "a/b.so", "name": "b.so"}]}}]}})";
}

/** The source with one text replaced; the text must be in it. */
juce::MemoryBlock withReplaced (const juce::String& source, const char* from, const juce::String& to)
{
    // Only debug builds assert; elsewhere a missing text returns the source unchanged.
    jassert (source.contains (from));
    return fromText (source.replaceFirstOccurrenceOf (from, to));
}
} // namespace

std::vector<juce::MemoryBlock> makeSeeds (std::string_view targetName)
{
    // The preset file target gets the binary and the XML form of a plug-in state, and also a rack
    // state.
    if (targetName == "presetFile")
        return {toBinary (makePluginState()), fromText (makePluginState().toXmlString()), toBinary (makeRackState())};

    if (targetName == "xmlPreset")
        return {fromText (makePluginState().toXmlString()),
                fromText (
                    "<?xml version=\"1.0\"?><!-- c --><a x='&#x3c;&amp;' y=\"&#233;\">t<![CDATA[<b>]]><?p?><b/></a>")};

    if (targetName == "hostState")
        return {toBinary (makePluginState()), toBinary (makeRichTree())};

    if (targetName == "moduleNodeState")
    {
        std::vector<juce::MemoryBlock> seeds;

        // One seed per module type, each starting with its type index.
        for (int i = 0; i < ModuleTypes::numModuleTypes; ++i)
            seeds.push_back (makeNodeState (i));

        return seeds;
    }

    if (targetName == "macroAssignmentState")
        return {makeMacroNode (0, MacroParameter::knob), makeMacroNode (1, MacroParameter::list),
                makeMacroNode (2, MacroParameter::button)};

    if (targetName == "catalogueRecord")
        return {toBinary (makeRackState()),
                toBinary (Garrowin::ReleaseProperties::buildReleaseTree (makeRelease(), false, true, false).tree)};

    if (targetName == "manifestText")
        return {juce::MemoryBlock (EmbeddedData::manifestJson, EmbeddedData::manifestJsonSize),
                fromText ("{\"name\": \"x\", \"latestRelease\": {\"downloads\": [{}]}}")};

    if (targetName == "pluginState")
        return PluginFixture::makePluginStates();

    if (targetName == "rackState")
        return PluginFixture::makeRackStates();

    if (targetName == "folderEntryName")
        return CraftedStates::wellFormedNames();

    if (targetName == "designPicture")
        return DesignAssetInputs::pictures();

    if (targetName == "designDrawing")
        return DesignAssetInputs::drawings();

    if (targetName == "designState")
        return DesignAssetInputs::designStates();

    if (targetName == "editorFaceSource")
        return {fromText (editorFaceSource())};

    if (targetName == "manifestSource")
        return {juce::MemoryBlock (EmbeddedData::manifestJson, EmbeddedData::manifestJsonSize),
                fromText (manifestWithRelease())};

    // An unknown target name gets no seeds.
    return {};
}

namespace
{
std::vector<juce::MemoryBlock> knownBreakers (std::string_view targetName)
{
    // A name with overlong UTF-8 after the flag marker: the identifier once overran its buffer.
    std::string overlongPairs;

    // Twelve pairs give 24 bytes, and the name below uses them twice, so 48 bytes follow
    // "p__flag_".
    for (int i = 0; i < 12; ++i)
        overlongPairs += "\xc1\x81";

    const auto overlongName = [&overlongPairs]
    {
        juce::MemoryOutputStream stream;
        stream.writeString ("ZibboParamTree");
        stream.writeCompressedInt (1);
        const auto name = "p__flag_" + overlongPairs + overlongPairs;
        // The name is written raw with its zero byte after it, because writeString would not carry
        // the bytes unchanged.
        stream.write (name.data(), name.size());
        stream.writeByte (0);
        // These two compressed zeros are the empty value and a count of no children.
        stream.writeCompressedInt (0);
        stream.writeCompressedInt (0);
        return stream.getMemoryBlock();
    };

    // The XML reader once overran on an overlong attribute name and read past a cut-off sequence.
    const auto overlongXml = [&overlongPairs] { return fromBytes ("<a x" + overlongPairs + "=\"1\"/>"); };
    const auto cutShortXml = [] { return fromBytes ("<a>\xe2\x82"); };

    // Reading once took time that grew with the square of an element's attributes.
    const auto manyAttributes = []
    {
        std::string text = "<a";

        // 100,000 empty attributes named n0 to n99999 on one element.
        for (int i = 0; i < 100000; ++i)
            text += " n" + std::to_string (i) + "=\"\"";

        return fromBytes (text + "/>");
    };

    if (targetName == "presetFile")
        return {overlongName(), overlongXml(), cutShortXml(), manyAttributes(),
                nodeWithProperties ("ZibboParamTree", 200000)};

    // The names of a document once passed its check beyond the cap their binary form has.
    const auto longNamesXml = []
    {
        std::string text = "<r";

        for (int i = 0; i < 64; ++i)
            text += " n" + std::string (65531, 'n') + std::to_string (1000 + i) + "=\"\"";

        return fromBytes (text + "/>");
    };

    if (targetName == "xmlPreset")
        return {overlongXml(), cutShortXml(), manyAttributes(), fromBytes (std::string (300000, '<')), longNamesXml()};

    if (targetName == "hostState")
        return {overlongName(), nodeWithProperties ("ZibboParamTree", 200000)};

    if (targetName == "moduleNodeState")
    {
        // The overlong name goes in as type 0 and the many-property node as type 3.
        std::vector<juce::MemoryBlock> inputs{withFirstByte (0, overlongName()),
                                              withFirstByte (3, nodeWithProperties ("ZibboParamTree", 200000))};

        for (auto& input : CraftedStates::nodeStates())
            inputs.push_back (std::move (input));

        return inputs;
    }

    if (targetName == "pluginState")
        return CraftedStates::pluginStates();

    if (targetName == "rackState")
        return CraftedStates::rackStates();

    if (targetName == "folderEntryName")
        return CraftedStates::brokenNames();

    if (targetName == "designPicture")
        return DesignAssetInputs::damagedPictures();

    if (targetName == "designDrawing")
        return DesignAssetInputs::damagedDrawings();

    if (targetName == "designState")
    {
        // Names of 4.4 MB together: each was compared in full with its neighbours in JUCE's pool.
        auto inputs = DesignAssetInputs::damagedDesignStates();
        inputs.push_back (DesignAssetInputs::longNamedDesignState (100));
        return inputs;
    }

    if (targetName == "macroAssignmentState")
    {
        // A stored range of infinity or 1e308 once drove the target to NaN.
        std::vector<juce::MemoryBlock> inputs;

        for (const auto direct : {true, false})
        {
            const juce::ValueTree node ("PARAM", {{"macroParameterRangeStart", 1.0e308},
                                                  {"macroParameterRangeEnd", -std::numeric_limits<double>::infinity()},
                                                  {"macroParameterDirectMapping", direct}});
            // With direct mapping the selector byte is 0, without it 2, so both mappings are
            // tested with the same range.
            inputs.push_back (withFirstByte (direct ? 0 : 2, toBinary (node)));
        }

        return inputs;
    }

    if (targetName == "catalogueRecord")
    {
        // A file list that is not well-formed UTF-8 once made the split copy a negative length.
        juce::MemoryOutputStream badFiles;
        badFiles.writeString ("ManifestProperties");
        badFiles.writeCompressedInt (1);
        badFiles.writeString ("files");
        // The var's data has 6 bytes: the type byte 5 marking a string, then 4 bytes of text and
        // the zero after them.
        badFiles.writeCompressedInt (6);
        badFiles.writeByte (5);
        // The text ends inside a three-byte sequence, so the file list is not well-formed UTF-8.
        badFiles.write ("a\n\xe2\x82", 4);
        badFiles.writeByte (0);
        badFiles.writeCompressedInt (0);
        return {badFiles.getMemoryBlock()};
    }

    // Malformed editor face sources once crashed the generator (an entry of the wrong kind, a
    // tier the grid lacks, a number beyond int) or built a design the plug-in refuses (a revealed
    // key of 65 parts).
    if (targetName == "editorFaceSource")
    {
        const auto face = editorFaceSource();
        // Each change must find its text in the embedded source, otherwise withReplaced asserts;
        // changes marked "unused" keep the old list under a name the generator ignores.
        const std::pair<const char*, juce::String> changes[]{
            {"\"rules\": [", "\"rules\": 5, \"unused\": ["},
            {"\"macros\": [22, 23", "\"macros\": 22, \"unused\": [22, 23"},
            {"\"sections\": [", "\"sections\": {}, \"unused\": ["},
            {"\"members\": [", "\"members\": \"none\", \"unused\": ["},
            {"\"tier\": 0, \"columns\": [0, 1]", "\"tier\": 9, \"columns\": [0, 1]"},
            {"\"width\": 604", "\"width\": 1e10"},
            {"\"rect\": [4, 3, 90, 16]", "\"rect\": [4e10, 3, 90, 16]"},
            {"\"cell\": 40", "\"cell\": -3e38"},
            {"\"controller\": 20,", "\"controller\": 2e10,"},
            {"\"fill\": 3,", "\"fill\": 1e39,"},
            {"\"revealedProperties\": \"extern:inoutgain:linked\"",
             "\"revealedProperties\": \"extern" + juce::String::repeatedString (":p", 64) + "\""},
        };
        std::vector<juce::MemoryBlock> inputs;

        for (const auto& [from, to] : changes)
            inputs.push_back (withReplaced (face, from, to));

        return inputs;
    }

    // The manifest's sizes were taken as they came: negative, beyond any file, not a number.
    if (targetName == "manifestSource")
    {
        const auto manifest = manifestWithRelease();
        // The build size is 1234 and the only download size is 99, so each replacement changes a
        // single field.
        return {withReplaced (manifest, "\"size\": 1234", "\"size\": -1"),
                withReplaced (manifest, "\"size\": 99", "\"size\": -3e38"),
                withReplaced (manifest, "\"size\": 99", "\"size\": \"99\""),
                withReplaced (manifest, "\"downloads\": [", "\"downloads\": 5, \"unused\": [")};
    }

    // JSON nested 100,000 deep once overflowed the stack of JUCE's recursive reader, text that is
    // not UTF-8 was decoded in time that grew with the square of its length, and numbers with long
    // whole parts or exponents overflowed the sums JUCE's reader adds them up in.
    if (targetName == "manifestText")
        return {fromBytes (std::string (100000, '[') + std::string (100000, ']')),
                fromBytes (std::string (100000, '[') + "\xcc" + std::string (100000, ']')),
                fromBytes ("{\"nextVersion\": 5555555555555555555, \"name\": 1e55555555555}"),
                fromBytes ("{\"name\": \"" + std::string (10, '{') + "\"")};

    // Targets not listed get no regression inputs of their own.
    return {};
}

} // namespace

std::vector<juce::MemoryBlock> makeRegressionInputs (std::string_view targetName)
{
    auto inputs = knownBreakers (targetName);

    // Every number of the well-formed states (presets among them) out of range or not finite:
    // readers once converted such values to int or wrote them back. A node state or macro keeps
    // its first byte.
    for (const auto* name : {"pluginState", "rackState"})
        if (targetName == name)
            for (auto& input : CraftedStates::withExtremeNumbers (makeSeeds (targetName), 0))
                inputs.push_back (std::move (input));

    // Node and macro states start with a selector byte, so skip is 1 and that byte stays
    // unchanged.
    for (const auto* name : {"moduleNodeState", "macroAssignmentState"})
        if (targetName == name)
            for (auto& input : CraftedStates::withExtremeNumbers (makeSeeds (targetName), 1))
                inputs.push_back (std::move (input));

    return inputs;
}

juce::MemoryBlock fromHex (const juce::String& text)
{
    juce::MemoryOutputStream bytes;
    // high is -1 while no digit of a byte is waiting; otherwise it holds the first digit.
    int high = -1;

    for (const auto c : text)
    {
        if (juce::CharacterFunctions::isWhitespace (c))
            continue;

        const auto digit = juce::CharacterFunctions::getHexDigitValue (c);

        // Any character that is neither whitespace nor a hex digit makes the whole result empty.
        if (digit < 0)
            return {};

        if (high < 0)
        {
            high = digit;
        }
        else
        {
            // Two digits make one byte, the first digit being the high one: "a1" gives 10 * 16 + 1
            // = 161.
            bytes.writeByte ((char) (high * 16 + digit));
            high = -1;
        }
    }

    // An odd number of digits also gives an empty block.
    return high < 0 ? bytes.getMemoryBlock() : juce::MemoryBlock();
}
} // namespace Tessavon::Fuzz
