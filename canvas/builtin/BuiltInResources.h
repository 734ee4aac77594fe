#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace Tessavon::Pellomir::BuiltInResources
{
/** One file compiled into the plug-in: the Roboto faces and the default pictures of the items. */
struct Resource
{
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

/** The resource of that exact name, or null. Any thread. */
const Resource* find (const juce::String& name);

/** Every resource, in no particular order. */
juce::Array<const Resource*> all();
} // namespace Tessavon::Pellomir::BuiltInResources
