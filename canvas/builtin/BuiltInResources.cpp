/*
 * Searches the compiled-in resource table linearly. find returns the first case-sensitive exact
 * name match, and all copies every table entry in table order.
 */
#include "canvas/builtin/BuiltInResources.h"

#include "canvas/builtin/BuiltInResourceList.h"

namespace Tessavon::Pellomir::BuiltInResources
{
const Resource* find (const juce::String& name)
{
    for (const auto* resource : Data::table)
        if (name == resource->name)
            return resource;

    return nullptr;
}

juce::Array<const Resource*> all()
{
    juce::Array<const Resource*> resources;

    for (const auto* resource : Data::table)
        resources.add (resource);

    return resources;
}
} // namespace Tessavon::Pellomir::BuiltInResources
