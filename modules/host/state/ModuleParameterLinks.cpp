/*
 * Builds the table that links module parameter slots to host parameters, and records host changes
 * into it. addLink is called once per descriptor, then finish is called once: it sorts the links,
 * builds the reverse table from host index to link index and sizes both change-flag sets. Before
 * finish, the reverse table is empty, so recordChange returns null for every host index.
 */
#include "modules/host/state/ModuleParameterLinks.h"

#include <algorithm>

namespace Tessavon::FxRack
{
namespace
{
juce::String afterFirstSlash (const juce::String& id)
{
    // "eq/gain" gives "gain", "a/b/c" gives "b/c", and an id without a slash is returned
    // unchanged.
    return id.containsChar ('/') ? id.fromFirstOccurrenceOf ("/", false, false) : id;
}
} // namespace

void ModuleParameterLinks::addLink (int moduleIndex, const CppFx::ParameterInfo& descriptor,
                                    const juce::Array<juce::AudioProcessorParameter*>& hostParameters)
{
    addLink (ModuleTypeTable::makeRow (moduleIndex, descriptor), hostParameters);
}

void ModuleParameterLinks::addLink (const ModuleTypeTable::Row& descriptor,
                                    const juce::Array<juce::AudioProcessorParameter*>& hostParameters)
{
    const auto& id = descriptor.id;
    const auto moduleIndex = descriptor.index;

    if (id.isEmpty() || id == "device/enabled")
        return;

    const auto shortId = afterFirstSlash (id);

    for (int i = 0; i < hostParameters.size(); ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (hostParameters[i]);

        if (parameter == nullptr)
            continue;

        const auto hostId = parameter->getParameterID();

        // For example, descriptor "band1/gain" links to host "module/gain", because both reduce to
        // "gain". A host parameter with an empty id never links.
        if (hostId.isEmpty() || (hostId != id && afterFirstSlash (hostId) != shortId))
            continue;

        auto link = std::make_unique<Link>();
        link->moduleIndex = moduleIndex;
        link->uiOrder = descriptor.uiPosition;
        link->hostIndex = i;
        link->parameter = parameter;
        // The link starts from the host parameter's current value, converted into the module's
        // plain range.
        link->value = parameter->convertFrom0to1 (parameter->getValue());
        link->maximum = descriptor.maximum;
        link->isTrigger = descriptor.isTrigger;
        link->affectsLatency = descriptor.name == "Linear Phase" || id.endsWith ("linearPhase");
        links.push_back (std::move (link));
        // Returning here gives each descriptor at most one link, to the lowest matching host
        // index.
        return;
    }
}

void ModuleParameterLinks::finish (int numHostParameters)
{
    // The stable sort keeps links that share a uiOrder in the order they were added.
    std::stable_sort (links.begin(), links.end(),
                      [] (const auto& a, const auto& b) { return a->uiOrder < b->uiOrder; });

    linkOfHost.assign ((size_t) juce::jmax (0, numHostParameters), -1);

    // When two links name the same host index, the one that comes later in sorted order owns it. A
    // host index outside the table leaves its link unreachable from recordChange.
    for (size_t k = 0; k < links.size(); ++k)
        if (juce::isPositiveAndBelow (links[k]->hostIndex, numHostParameters))
            linkOfHost[(size_t) links[k]->hostIndex] = (int) k;

    moduleChanges.resize ((int) links.size());
    oversampledChanges.resize ((int) links.size());
}

ModuleParameterLinks::Link* ModuleParameterLinks::recordChange (int hostIndex, float normalisedValue) noexcept
{
    const auto k = linkOfHostParameter (hostIndex);

    if (k < 0 || links[(size_t) k] == nullptr)
        return nullptr;

    auto& link = *links[(size_t) k];

    if (link.parameter == nullptr || link.hostIndex != hostIndex)
        return nullptr;

    link.value = link.parameter->convertFrom0to1 (normalisedValue);

    // A value of 0.5 or more arms the trigger; a later value below 0.5 does not disarm it before
    // the trigger is handed over.
    if (normalisedValue >= 0.5f && link.isTrigger)
        link.triggerPending = true;

    // Both flag sets are marked, so the node's module and the oversampled module each take the
    // change on their own.
    moduleChanges.set (k);
    oversampledChanges.set (k);

    return &link;
}

int ModuleParameterLinks::linkOfHostParameter (int hostIndex) const noexcept
{
    if (!juce::isPositiveAndBelow (hostIndex, (int) linkOfHost.size()))
        return -1;

    return linkOfHost[(size_t) hostIndex];
}

} // namespace Tessavon::FxRack
