#pragma once

#include <cstddef>

namespace Tessavon::Pellomir::BuiltInResources
{
/** One file compiled into the plug-in: the Roboto faces and the default pictures of the items.
    Plain, so that the generated data files compile without JUCE's headers. */
struct Resource
{
    const char* name;
    const unsigned char* data;
    std::size_t size;
};
} // namespace Tessavon::Pellomir::BuiltInResources
