/*
 * For each macro, stores its name and records each of its assignments whose target is one of the
 * processor's parameters, as "PARAM" children of the target's "PARAMS" node, keyed by parameter
 * ID.
 */
#include "tools/creatorrack/MappingStateWriter.h"

#include "parameters/MacroAssignableParameter.h"
#include "parameters/MacroParameter.h"

namespace Tessavon::CreatorRack
{
void writeParameterMappingState (juce::ValueTree& target, juce::AudioProcessor& processor,
                                 const juce::Array<MacroParameter*>& macros)
{
    static const juce::Identifier paramsType{"PARAMS"}, paramType{"PARAM"}, paramId{"paramId"},
        macroParameter{"macroParameter"};

    auto params = target.getOrCreateChildWithName (paramsType, nullptr);
    const auto parameters = processor.getParameters();

    for (auto* macro : macros)
    {
        params.setProperty ("macroName_" + juce::String (macro->getIndex()), macro->getName (255), nullptr);

        for (auto* assignment : macro->getAssignments())
        {
            auto* parameter = assignment->getTarget();

            // Assignments with no target, or whose target is not in this processor's parameter
            // list, are skipped, so every record names one of this processor's parameters.
            if (parameter == nullptr || !parameters.contains (parameter))
                continue;

            // There is one record per parameter: if several macros target the same parameter, each
            // later macro overwrites that record's "macroParameter".
            auto record = params.getChildWithProperty (paramId, parameter->getParameterID());

            if (!record.isValid())
            {
                record = juce::ValueTree (paramType);
                record.setProperty (paramId, parameter->getParameterID(), nullptr);
                params.appendChild (record, nullptr);
            }

            record.setProperty (macroParameter, macro->getParameterID(), nullptr);
            assignment->writeToTree (record);
        }
    }
}
} // namespace Tessavon::CreatorRack
