#pragma once

#include "tools/sources/SourceNode.h"

namespace Tessavon::Tools
{
/** The product manifest's source checked as the product reads it (Garrowin::Product): every key
    the product reads holds a value of its kind, build and download sizes are whole numbers of
    0 or more. */
class ManifestSourceCheck
{
public:
    /** Throws SourceError naming the first entry the product could not take as it is written. */
    static void check (const juce::var& manifest);
};
} // namespace Tessavon::Tools
