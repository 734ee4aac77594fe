#pragma once

#include "canvas/builtin/Resource.h"

#include <juce_core/juce_core.h>

namespace Tessavon::Pellomir::BuiltInResources
{
/** The resource of that exact name, or null. Any thread. */
const Resource* find (const juce::String& name);

/** Every resource, in no particular order. */
juce::Array<const Resource*> all();
} // namespace Tessavon::Pellomir::BuiltInResources
