#include "common/ValueTreeCopy.h"

#include <gtest/gtest.h>

namespace ValueTreeCopyTest
{
using Tessavon::ValueTreeCopy;

juce::MemoryBlock bytesOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream stream;
    tree.writeToStream (stream);
    return stream.getMemoryBlock();
}

// A copy writes the same bytes as its source (properties in their order, every kind of value),
// and changing its nodes, properties, arrays (nested ones too) and binary values leaves the
// source as it was.
TEST (ValueTreeCopy, ACopySharingNothingWritesTheSameBytesAndLeavesItsSourceAlone)
{
    juce::ValueTree source ("Root");
    source.setProperty ("z", 1, nullptr);
    source.setProperty ("a", juce::Array<juce::var>{1, "two", juce::Array<juce::var>{3.0}}, nullptr);
    source.setProperty ("m", juce::MemoryBlock ("abc", 3), nullptr);
    juce::ValueTree child ("Child");
    child.setProperty ("list", juce::Array<juce::var>{true}, nullptr);
    source.appendChild (child, nullptr);
    const auto before = bytesOf (source);

    auto copy = ValueTreeCopy::sharingNothing (source);
    ASSERT_TRUE (bytesOf (copy) == before);

    copy["a"].getArray()->add (4);
    copy["a"].getArray()->getReference (2).getArray()->add (5.0);
    copy["m"].getBinaryData()->append ("d", 1);
    copy.getChild (0)["list"].getArray()->add (false);
    copy.getChild (0).setProperty ("new", 1, nullptr);
    copy.appendChild (juce::ValueTree ("More"), nullptr);

    EXPECT_TRUE (bytesOf (source) == before);
    EXPECT_FALSE (ValueTreeCopy::sharingNothing ({}).isValid());
}
} // namespace ValueTreeCopyTest
