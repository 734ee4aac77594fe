#pragma once

#include "modules/dsp/ModuleRecords.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace Tessavon::FxRack
{
/** What a module node reads of its module type: the type's descriptor, and its parameter
    descriptors in the form the node creates its host parameters and links from (each
    descriptor's numbers and the texts a node uses).

    The table of a registered type is read once per process, on whichever thread asks first (other
    threads asking meanwhile wait for it), and is never changed afterwards: any thread may read it. */
class ModuleTypeTable
{
public:
    struct Row
    {
        int index = -1; // the module's parameter index
        juce::String id, name, unit, widgetType;
        float defaultValue = 0.0f, minimum = 0.0f, maximum = 0.0f, step = 0.0f;
        float skewCentre = 0.0f;
        bool hasSkewCentre = false;
        int uiPosition = 0;
        int latencyUnit = 0; // as the descriptor gives it
        bool isTrigger = false;

        bool operator== (const Row& other) const;
    };

    /** Reads a type from throw-away modules of it; an unknown type has a zeroed descriptor and no
        parameters. */
    explicit ModuleTypeTable (const juce::String& typeId);

    /** The shared table of a type; an unknown type's is empty and shared as well. */
    static const ModuleTypeTable& forType (const juce::String& typeId);

    /** The row of one parameter descriptor read from a module. */
    static Row makeRow (int index, const CppFx::ParameterInfo& descriptor);

    /** False when the type is unknown or its module could not be created. */
    bool isDescribed() const noexcept { return described; }
    const CppFx::ModuleDescriptor& getDescriptor() const noexcept { return *descriptor; }
    const std::vector<Row>& getRows() const noexcept { return rows; }

private:
    std::unique_ptr<CppFx::ModuleDescriptor> descriptor;
    bool described = false;
    std::vector<Row> rows;
};
} // namespace Tessavon::FxRack
