#include "common/BinaryValueTreeGuard.h"

#include <gtest/gtest.h>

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
