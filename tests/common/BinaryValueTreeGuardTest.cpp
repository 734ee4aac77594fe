#include "common/BinaryValueTreeGuard.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using Tessavon::BinaryValueTreeGuard;

namespace
{
juce::MemoryBlock toBytes (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

juce::ValueTree makeRichTree()
{
    juce::ValueTree root ("root");
    root.setProperty ("int", 42, nullptr);
    root.setProperty ("int64", (juce::int64) 1 << 40, nullptr);
    root.setProperty ("double", 0.25, nullptr);
    root.setProperty ("yes", true, nullptr);
    root.setProperty ("no", false, nullptr);
    root.setProperty ("text", "h\xc3\xa9llo", nullptr);
    root.setProperty ("blob", juce::var (juce::MemoryBlock ("\x01\x00\x02", 3)), nullptr);
    root.setProperty ("list", juce::Array<juce::var>{1, "two", juce::Array<juce::var>{3.0, false}}, nullptr);

    juce::ValueTree child ("child");
    child.setProperty ("Level__flag_1", 7, nullptr);
    child.appendChild (juce::ValueTree ("grandchild"), nullptr);
    root.appendChild (child, nullptr);
    root.appendChild (juce::ValueTree ("empty"), nullptr);
    return root;
}

juce::ValueTree makeChain (int depth)
{
    juce::ValueTree root ("n");
    auto node = root;

    for (int i = 1; i < depth; ++i)
    {
        juce::ValueTree child ("n");
        node.appendChild (child, nullptr);
        node = child;
    }

    node.setProperty ("leaf", 1, nullptr);
    return root;
}

std::vector<juce::uint8> bytes (std::initializer_list<int> values)
{
    std::vector<juce::uint8> result;

    for (auto v : values)
        result.push_back ((juce::uint8) v);

    return result;
}
} // namespace

TEST (BinaryValueTreeGuard, AcceptsWellFormedTreesAndReadsThemUnchanged)
{
    for (const auto& tree : {makeRichTree(), makeChain (BinaryValueTreeGuard::maxDepth)})
    {
        const auto block = toBytes (tree);
        EXPECT_TRUE (BinaryValueTreeGuard::isSafe (block.getData(), block.getSize()));
        EXPECT_TRUE (BinaryValueTreeGuard::read (block).isEquivalentTo (tree));
    }
}

TEST (BinaryValueTreeGuard, RefusesEveryTruncation)
{
    const auto block = toBytes (makeRichTree());

    for (size_t length = 0; length < block.getSize(); ++length)
        EXPECT_FALSE (BinaryValueTreeGuard::isSafe (block.getData(), length)) << "length " << length;
}

TEST (BinaryValueTreeGuard, RefusesTreesNestedTooDeeply)
{
    const auto block = toBytes (makeChain (BinaryValueTreeGuard::maxDepth + 1));
    EXPECT_FALSE (BinaryValueTreeGuard::isSafe (block.getData(), block.getSize()));
    EXPECT_FALSE (BinaryValueTreeGuard::read (block).isValid());
}

TEST (BinaryValueTreeGuard, RefusesArraysNestedTooDeeply)
{
    juce::var nested = 1;

    for (int i = 0; i < BinaryValueTreeGuard::maxDepth + 1; ++i)
        nested = juce::Array<juce::var>{nested};

    juce::ValueTree tree ("root");
    tree.setProperty ("deep", nested, nullptr);
    const auto block = toBytes (tree);
    EXPECT_FALSE (BinaryValueTreeGuard::isSafe (block.getData(), block.getSize()));
}

TEST (BinaryValueTreeGuard, RefusesCraftedCountsAndLengths)
{
    // Hand-made blocks: type "t", then the counts and values under test.
    struct Case
    {
        const char* what;
        std::vector<juce::uint8> data;
    };

    // Counts are in OutputStream::writeCompressedInt's form: a length byte, then little-endian bytes.
    const Case cases[] = {
        {"huge child count", bytes ({'t', 0, 0, 4, 0xff, 0xff, 0xff, 0x7f})},
        {"huge property count", bytes ({'t', 0, 4, 0xff, 0xff, 0xff, 0x7f})},
        {"negative child count", bytes ({'t', 0, 0, 0x81, 1})},
        {"negative property count", bytes ({'t', 0, 0x81, 1, 0})},
        {"binary longer than the data", bytes ({'t', 0, 1, 1, 'p', 0, 4, 0, 0, 0, 0x40, 8, 1, 2, 0})},
        {"string longer than the data", bytes ({'t', 0, 1, 1, 'p', 0, 1, 50, 5, 'a', 0})},
        {"array count beyond the data", bytes ({'t', 0, 1, 1, 'p', 0, 1, 6, 7, 4, 0xff, 0xff, 0xff, 0x7f, 0})},
        {"int with a wrong length", bytes ({'t', 0, 1, 1, 'p', 0, 1, 9, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"compressed int of five bytes", bytes ({'t', 0, 5, 1, 0, 0, 0, 0, 0})},
        {"empty property name", bytes ({'t', 0, 1, 1, 0, 1, 1, 2, 0})},
        {"empty child type", bytes ({'t', 0, 0, 1, 1, 0, 0, 0})},
        {"empty root type", bytes ({0, 0, 0})},
        {"no terminator", bytes ({'t', 'y', 'p', 'e'})},
    };

    for (const auto& c : cases)
    {
        EXPECT_FALSE (BinaryValueTreeGuard::isSafe (c.data.data(), c.data.size())) << c.what;
        EXPECT_FALSE (BinaryValueTreeGuard::read (c.data.data(), c.data.size()).isValid()) << c.what;
    }

    const auto valid = bytes ({'t', 0, 1, 1, 'p', 0, 1, 1, 2, 0});
    EXPECT_TRUE (BinaryValueTreeGuard::isSafe (valid.data(), valid.size()));
}

TEST (BinaryValueTreeGuard, RefusesBlocksAboveTheSizeLimit)
{
    auto tree = makeRichTree();
    juce::MemoryBlock payload (BinaryValueTreeGuard::maxBytes, true);
    tree.setProperty ("huge", juce::var (payload), nullptr);
    const auto block = toBytes (tree);

    ASSERT_GT (block.getSize(), BinaryValueTreeGuard::maxBytes);
    EXPECT_FALSE (BinaryValueTreeGuard::isSafe (block.getData(), block.getSize()));
    EXPECT_FALSE (BinaryValueTreeGuard::isSafe (nullptr, 10));
}

namespace
{
/** Writes trees by hand, so that names, texts and counts can be anything. */
class RawTreeWriter
{
public:
    RawTreeWriter& name (std::string_view text)
    {
        stream.write (text.data(), text.size());
        stream.writeByte (0);
        return *this;
    }

    RawTreeWriter& count (int n)
    {
        stream.writeCompressedInt (n);
        return *this;
    }

    /** A property holding a text var of exactly these bytes plus its terminator. */
    RawTreeWriter& textProperty (std::string_view propertyName, std::string_view text)
    {
        name (propertyName).count ((int) text.size() + 2);
        stream.writeByte (5);
        return name (text);
    }

    /** A property without a value. */
    RawTreeWriter& emptyProperty (std::string_view propertyName) { return name (propertyName).count (0); }

    juce::MemoryBlock block() const { return stream.getMemoryBlock(); }

private:
    juce::MemoryOutputStream stream;
};

bool isSafe (const juce::MemoryBlock& block)
{
    return BinaryValueTreeGuard::isSafe (block.getData(), block.getSize());
}

/** A root with one child holding n properties; names are "p0", "p1"... or all "p" + (i % distinct). */
juce::MemoryBlock nodeWithProperties (int n, int distinct)
{
    RawTreeWriter writer;
    writer.name ("root").count (0).count (1).name ("node").count (n);

    for (int i = 0; i < n; ++i)
        writer.emptyProperty ("p" + std::to_string (i % distinct));

    return writer.count (0).block();
}

/** A root with numChildren children of one property each, all names different. */
juce::MemoryBlock childrenWithDistinctNames (int numChildren)
{
    RawTreeWriter writer;
    writer.name ("root").count (0).count (numChildren);

    for (int i = 0; i < numChildren; ++i)
        writer.name ("node").count (1).emptyProperty ("p" + std::to_string (i)).count (0);

    return writer.block();
}
} // namespace

// Names and texts must be well-formed UTF-8 before JUCE builds strings from them: an overlong
// form after the flag marker in a 62-byte preset once made the identifier overrun its buffer.
TEST (BinaryValueTreeGuard, RefusesNamesAndTextsThatAreNotWellFormedUtf8)
{
    const std::string overlong = "\xc1\x81\xc1\x81\xc1\x81\xc1\x81\xc1\x81\xc1\x81\xc1\x81\xc1\x81\xc1\x81\xc1\x81";

    struct Case
    {
        const char* what;
        std::string type, propertyName, text;
        bool safe;
    };

    const Case cases[] = {
        {"plain", "t", "p", "v", true},
        {"multi-byte characters", "t\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x8e\x9b", true},
        {"overlong after the flag marker", "t", "a__flag_" + overlong + overlong, "v", false},
        {"overlong type", "t" + overlong, "p", "v", false},
        {"stray continuation byte", "t", "p\x80", "v", false},
        {"sequence cut short by the terminator", "t", "p", "v\xe2\x82", false},
        {"above U+10FFFF", "t", "p", "\xf4\x90\x80\x80", false},
        {"lead byte that never starts a sequence", "t", "\xff", "v", false},
    };

    for (const auto& c : cases)
    {
        RawTreeWriter writer;
        writer.name (c.type).count (1).textProperty (c.propertyName, c.text).count (0);
        const auto block = writer.block();
        EXPECT_EQ (isSafe (block), c.safe) << c.what << " (" << block.getSize() << " bytes)";
        EXPECT_EQ (BinaryValueTreeGuard::read (block).isValid(), c.safe) << c.what;
    }

    // Bytes after a text's terminator and binary values are never read as text.
    RawTreeWriter blob;
    blob.name ("t").count (2).textProperty ("p", std::string ("v\0\xff", 3)).name ("b").count (3);
    const auto afterBlob = blob.block();
    juce::MemoryOutputStream withBinary;
    withBinary.write (afterBlob.getData(), afterBlob.getSize());
    withBinary.writeByte (8);
    withBinary.writeByte (0xff);
    withBinary.writeByte (0xc1);
    withBinary.writeCompressedInt (0);
    EXPECT_TRUE (isSafe (withBinary.getMemoryBlock()));
}

// A name that is empty before its flag marker is written back as an empty name, which no reader
// accepts: the tree would not load again after saving.
TEST (BinaryValueTreeGuard, RefusesNamesEmptyBeforeTheFlagMarker)
{
    struct Case
    {
        const char* what;
        std::string type, propertyName;
        bool safe;
    };

    const Case cases[] = {
        {"flagged names", "t__flag_2", "p__flag_3", true},
        {"flag 0 after a name", "t", "p__flag_0", true},
        {"property of flag 0 without a name", "t", "__flag_0", false},
        {"property of a flag without a name", "t", "__flag_7", false},
        {"type without a name", "__flag_1", "p", false},
    };

    for (const auto& c : cases)
    {
        RawTreeWriter writer;
        writer.name (c.type).count (1).textProperty (c.propertyName, "v").count (0);
        const auto tree = BinaryValueTreeGuard::read (writer.block());
        EXPECT_EQ (tree.isValid(), c.safe) << c.what;

        if (tree.isValid())
        {
            juce::MemoryOutputStream saved;
            tree.writeToStream (saved);
            EXPECT_TRUE (BinaryValueTreeGuard::read (saved.getMemoryBlock()).isEquivalentTo (tree)) << c.what;
        }
    }
}

// JUCE's reader looks each property up among those of its node read before, and pools every
// new name in one sorted array; the caps keep both well within a second.
TEST (BinaryValueTreeGuard, RefusesTreesBeyondTheCountCaps)
{
    constexpr auto maxProperties = BinaryValueTreeGuard::maxPropertiesPerNode;
    EXPECT_TRUE (isSafe (nodeWithProperties (maxProperties, maxProperties)));
    EXPECT_FALSE (isSafe (nodeWithProperties (maxProperties + 1, 1)));

    // Names are counted across the whole tree; repeated names cost nothing.
    constexpr auto maxNames = BinaryValueTreeGuard::maxDistinctNames;
    EXPECT_TRUE (isSafe (childrenWithDistinctNames (maxNames - 2)));
    EXPECT_FALSE (isSafe (childrenWithDistinctNames (maxNames - 1)));

    // Elements: each child is two (the node and its property), the root one more.
    RawTreeWriter atLimit, beyond;
    const auto numChildren = (BinaryValueTreeGuard::maxElements - 1) / 2;

    for (auto* writer : {&atLimit, &beyond})
    {
        const auto n = writer == &atLimit ? numChildren : numChildren + 1;
        writer->name ("root").count (0).count (n);

        for (int i = 0; i < n; ++i)
            writer->name ("node").count (1).emptyProperty ("p").count (0);
    }

    EXPECT_TRUE (isSafe (atLimit.block()));
    EXPECT_FALSE (isSafe (beyond.block()));

    // Names' bytes, repeated names each time they are read: a root and 64 children of 64 KiB
    // names fill the cap exactly when the root's name and the last child's take one byte less.
    constexpr size_t nameLength = 65536;
    static_assert (BinaryValueTreeGuard::maxNameBytes == 64 * nameLength);
    const std::string longName (nameLength, 'n');

    for (const auto extra : {0, 1})
    {
        RawTreeWriter writer;
        writer.name ("r").count (0).count (64);

        for (int i = 0; i < 64; ++i)
            writer.name (i < 63 ? longName : longName.substr (0, nameLength - 1 + (size_t) extra)).count (0).count (0);

        EXPECT_EQ (isSafe (writer.block()), extra == 0);
    }
}
