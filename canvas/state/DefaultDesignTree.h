#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon::Pellomir
{
/** The design a canvas state stands on when none is loaded: one style with four utility classes
    and an empty, resizable 800 x 600 mid-grey root view. */
class DefaultDesignTree
{
public:
    /** A new tree that shares nothing with earlier results. */
    static juce::ValueTree create();
};
} // namespace Tessavon::Pellomir
