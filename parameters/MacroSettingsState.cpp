/*
 * Saves a macro's settings into a value-tree node and restores them with a fallback for each
 * value. write stores the names joined by ";", the type, and the value (skipped while the rack's
 * presets are saving). It also stores a NameParameter child holding the name link, the current
 * type's settings and the uuid. restore follows a fixed order: the name link, then the names, then
 * the settings of the stored type, and only after those the type itself. It then restores the
 * value (skipped while the rack's presets are loading) and the uuid, and calls syncListMaps last.
 * writeMacroParameterState keeps one child per macro, named by its parameter id, under a parent
 * node.
 */
#include "parameters/MacroSettingsState.h"

#include "common/StoredValue.h"
#include "parameters/MacroAssignableParameter.h"
#include "parameters/MacroParameter.h"
#include "parameters/NameParameter.h"
#include "presets/Presets.h"

#include <cmath>

namespace Tessavon
{
namespace
{
// Property names of a macro settings node, built once in settingsIds and shared.
struct SettingsIds
{
    const juce::Identifier name{"name"};
    const juce::Identifier type{"type"};
    const juce::Identifier value{"value"};
    const juce::Identifier min{"min"};
    const juce::Identifier max{"max"};
    const juce::Identifier step{"step"};
    const juce::Identifier unit{"unit"};
    const juce::Identifier numDecimals{"numDecimals"};
    const juce::Identifier initialKnobValue{"initialKnobValue"};
    const juce::Identifier knobIsLinear{"knobIsLinear"};
    const juce::Identifier knobValueAtMidPoint{"knobValueAtMidPoint"};
    const juce::Identifier knobSkew{"knobSkew"};
    const juce::Identifier listItems{"listItems"};
    const juce::Identifier initialListItemIndex{"initialListItemIndex"};
    const juce::Identifier buttonTexts{"buttonTexts"};
    const juce::Identifier initialButtonValue{"initialButtonValue"};
    const juce::Identifier buttonHoldOnly{"buttonHoldOnly"};
    const juce::Identifier uuid{"uuid"};
    const juce::Identifier macroValue{"MacroValue"};
    const juce::Identifier nameParameter{"NameParameter"};
    const juce::Identifier mappedToMacro{"MappedToMacroParameterId"};
};

const SettingsIds& settingsIds()
{
    static const SettingsIds instance;
    return instance;
}

// The smallest skew a stored knob keeps.
constexpr double smallestSkew = 2.220446049250313e-16;

double readDouble (const juce::ValueTree& node, const juce::Identifier& id, double fallback)
{
    return StoredValue::toDouble (node.getPropertyPointer (id), fallback);
}

int readInt (const juce::ValueTree& node, const juce::Identifier& id, int fallback)
{
    return StoredValue::toInt (node.getPropertyPointer (id), fallback);
}

/** The stored type; a number that names no type reads as a knob, as a missing one does. */
int readType (const juce::ValueTree& node)
{
    // A stored number that names no type, such as 7, reads as a knob.
    const auto type = readInt (node, settingsIds().type, MacroParameter::knob);
    return type == MacroParameter::list || type == MacroParameter::button ? type : MacroParameter::knob;
}

bool readBool (const juce::ValueTree& node, const juce::Identifier& id, bool fallback)
{
    const auto* stored = node.getPropertyPointer (id);
    // Any stored value is cast to bool; only a missing property takes the fallback.
    return stored == nullptr ? fallback : (bool) *stored;
}

juce::String readString (const juce::ValueTree& node, const juce::Identifier& id, const juce::String& fallback)
{
    const auto* stored = node.getPropertyPointer (id);
    return stored == nullptr ? fallback : stored->toString();
}

juce::StringArray split (const juce::String& text, const char* separator)
{
    // Every character of the separator splits the text, and no quote characters are recognised.
    return juce::StringArray::fromTokens (text, separator, "");
}

bool isRackPresetSaving (const MacroParameter& macro)
{
    const auto* presets = macro.getRack().getRackPresets();
    return presets != nullptr && presets->isSaving();
}

bool isRackPresetLoading (const MacroParameter& macro)
{
    const auto* presets = macro.getRack().getRackPresets();
    return presets != nullptr && presets->isLoading();
}

double limitMidPoint (double mid, double minimum, double maximum, double step)
{
    return mid < minimum + step ? minimum + step : juce::jmin (mid, maximum - step);
}
} // namespace

//==============================================================================
void MacroSettingsState::write (const MacroParameter& macro, juce::ValueTree& node)
{
    // Nothing is written to an invalid node.
    if (!node.isValid())
        return;

    const auto& id = settingsIds();
    const auto* nameParameter = macro.getNameParameter();
    const auto names = nameParameter != nullptr ? nameParameter->getNames().joinIntoString (";") : juce::String();

    node.setProperty (id.name, names, nullptr);
    node.setProperty (id.type, macro.getType(), nullptr);

    // While presets are saving, the value property is left as it was, which matches restore
    // skipping the value while presets load.
    if (!isRackPresetSaving (macro))
        node.setProperty (id.value, (double) macro.getValue(), nullptr);

    auto child = node.getChildWithName (id.nameParameter);

    // After write the node always has a NameParameter child, even when it holds no link.
    if (!child.isValid())
    {
        child = juce::ValueTree (id.nameParameter);
        node.appendChild (child, nullptr);
    }

    const auto* assignment = nameParameter != nullptr ? nameParameter->getMacroAssignment() : nullptr;
    const auto* controller = assignment != nullptr ? assignment->getMacro() : nullptr;

    // The link is stored only when the assigned controller has a non-empty id. Otherwise the child
    // is emptied, and restoreNameLink then reads an empty id and clears the assignment.
    if (controller != nullptr && controller->getParameterID().isNotEmpty())
    {
        child.setProperty (id.mappedToMacro, controller->getParameterID(), nullptr);
        assignment->writeToTree (child);
    }
    else
    {
        child.removeAllProperties (nullptr);
    }

    writeTypeSettings (macro, node);
    node.setProperty (id.uuid, macro.getUuid().toString(), nullptr);
}

void MacroSettingsState::writeTypeSettings (const MacroParameter& macro, juce::ValueTree& node)
{
    const auto& id = settingsIds();

    // Only the current type's properties are written; those of other types from earlier writes
    // stay on the node.
    switch (macro.getType())
    {
        case MacroParameter::knob:
        {
            const auto& range = macro.getKnobRange();
            node.setProperty (id.min, range.start, nullptr);
            node.setProperty (id.max, range.end, nullptr);
            node.setProperty (id.step, range.interval, nullptr);
            node.setProperty (id.unit, macro.getUnit(), nullptr);
            node.setProperty (id.numDecimals, macro.getNumDecimals(), nullptr);
            node.setProperty (id.initialKnobValue, macro.getInitialKnobValue(), nullptr);
            node.setProperty (id.knobIsLinear, macro.isKnobLinear(), nullptr);
            node.setProperty (id.knobValueAtMidPoint, macro.getKnobValueAtMidPoint(), nullptr);
            node.setProperty (id.knobSkew, range.skew, nullptr);
            break;
        }
        case MacroParameter::list:
            node.setProperty (id.listItems, macro.getListItems().joinIntoString (","), nullptr);
            node.setProperty (id.initialListItemIndex, macro.getInitialListItemIndex(), nullptr);
            break;
        case MacroParameter::button:
            // On restore this must split into exactly two parts. For example, "Go, now" with
            // "Stop" gives three parts and falls back to "On" and "Off".
            node.setProperty (id.buttonTexts, macro.getButtonOnText() + "," + macro.getButtonOffText(), nullptr);
            node.setProperty (id.initialButtonValue, macro.getInitialButtonValue(), nullptr);
            node.setProperty (id.buttonHoldOnly, macro.isButtonHoldOnly(), nullptr);
            break;
        default:
            break;
    }
}

//==============================================================================
void MacroSettingsState::restore (MacroParameter& macro, const juce::ValueTree& node)
{
    const auto& id = settingsIds();

    restoreNameLink (macro, node);
    // A missing name gives the default name, split on ";" as written names are.
    macro.setName (split (readString (node, id.name, macro.getDefaultName()), ";"));

    // The settings are read before the type changes, so a range refresh inside them still
    // works on the previous type.
    const auto storedType = node.isValid() ? readType (node) : -1;

    switch (storedType)
    {
        case MacroParameter::knob:
            readKnobSettings (macro, node);
            break;
        case MacroParameter::list:
            readListSettings (macro, node);
            break;
        case MacroParameter::button:
            readButtonSettings (macro, node);
            break;
        // With no node, all three readers run on their fallbacks, and the knob settings are read
        // last.
        case -1:
            readListSettings (macro, node);
            readButtonSettings (macro, node);
            readKnobSettings (macro, node);
            break;
        default:
            break;
    }

    macro.setType (readType (node));

    if (!isRackPresetLoading (macro))
    {
        const auto* stored = node.getPropertyPointer (id.value);
        // A missing value takes the default value. A finite value is clamped, so 1.4 becomes 1.0.
        // A non-finite value is dropped and the macro keeps its current value.
        const auto value = stored != nullptr ? (double) *stored : (double) macro.getDefaultValue();

        if (std::isfinite (value))
            macro.setValueNotifyingHost ((float) juce::jlimit (0.0, 1.0, value));
    }

    const auto* storedUuid = node.getPropertyPointer (id.uuid);
    // A missing uuid gives a newly generated one.
    macro.setUuid (storedUuid != nullptr ? juce::Uuid (storedUuid->toString()) : juce::Uuid());
    // Called last so that it sees the type, settings and value restored above.
    macro.syncListMaps();
}

void MacroSettingsState::restoreNameLink (MacroParameter& macro, const juce::ValueTree& node)
{
    const auto child = node.getChildWithName (settingsIds().nameParameter);
    auto* nameParameter = macro.getNameParameter();

    // Without a child or a name parameter, the existing link is left untouched.
    if (!child.isValid() || nameParameter == nullptr)
        return;

    const auto controllerId = child.getProperty (settingsIds().mappedToMacro).toString();

    if (controllerId.isEmpty())
    {
        nameParameter->setMacroAssignment (nullptr);
        return;
    }

    // Only the first macro with a matching id is used. If no macro matches, the link is left as it
    // was.
    for (auto* controller : macro.getRack().getMacros())
    {
        if (controller == nullptr || controller->getParameterID() != controllerId)
            continue;

        // Null when that macro is driven by this one: the link would close a loop.
        if (auto* assignment = controller->addAssignedParameter (nameParameter, nullptr))
        {
            nameParameter->setMacroAssignment (assignment);
            assignment->restoreFromTree (child);
        }

        return;
    }
}

void MacroSettingsState::readKnobSettings (MacroParameter& macro, const juce::ValueTree& node)
{
    const auto& id = settingsIds();
    const auto& fallbackRange = macro.defaultRange;

    auto minimum = readDouble (node, id.min, (double) fallbackRange.start);
    auto maximum = readDouble (node, id.max, (double) fallbackRange.end);
    auto step = readDouble (node, id.step, (double) fallbackRange.interval);

    // A range that is not increasing or has no positive step is not usable at all.
    if (!(minimum < maximum && step > 0.0))
    {
        minimum = (double) fallbackRange.start;
        maximum = (double) fallbackRange.end;
        step = (double) fallbackRange.interval;
    }

    const auto linear = readBool (node, id.knobIsLinear, true);
    const auto midPointSkew = macro.usesMidPointSkew();
    // A missing mid point defaults to halfway, which is 5 for the range 0..10.
    const auto mid = limitMidPoint (readDouble (node, id.knobValueAtMidPoint, minimum + (maximum - minimum) * 0.5),
                                    minimum, maximum, step);

    auto skew = linear && midPointSkew ? 1.0 : readDouble (node, id.knobSkew, (double) fallbackRange.skew);
    // A non-positive or NaN skew becomes 1, and a tiny positive skew is raised to smallestSkew.
    skew = skew > 0.0 ? juce::jmax (skew, smallestSkew) : 1.0;

    if (!linear && midPointSkew)
        skew = std::log (0.5) / std::log ((mid - minimum) / (maximum - minimum));

    macro.setKnobRange (minimum, maximum, step, skew);
    macro.setKnobLinear (linear);
    macro.setKnobValueAtMidPoint (mid);
    macro.setUnit (readString (node, id.unit, macro.defaultUnit));
    // A missing decimal count reads as 2.
    macro.setNumDecimals (readInt (node, id.numDecimals, 2));
    // The initial value is kept inside the restored range, so 12 in 0..10 becomes 10.
    macro.setInitialKnobValue (
        juce::jlimit (minimum, maximum, readDouble (node, id.initialKnobValue, macro.defaultInitialKnobValue)));
}

void MacroSettingsState::readListSettings (MacroParameter& macro, const juce::ValueTree& node)
{
    const auto& id = settingsIds();

    // Missing list items give an empty list; an item containing a comma becomes two items.
    macro.setListItems (split (readString (node, id.listItems, {}), ","));
    macro.setInitialListItemIndex (readInt (node, id.initialListItemIndex, macro.defaultInitialListItemIndex));
}

void MacroSettingsState::readButtonSettings (MacroParameter& macro, const juce::ValueTree& node)
{
    const auto& id = settingsIds();
    const auto texts = split (readString (node, id.buttonTexts, {}), ",");

    if (texts.size() == 2)
        macro.setButtonTexts (texts[0], texts[1]);
    else
        macro.setButtonTexts ("On", "Off");

    macro.setInitialButtonValue (readBool (node, id.initialButtonValue, macro.defaultInitialButtonValue));
    macro.setButtonHoldOnly (readBool (node, id.buttonHoldOnly, macro.defaultButtonHoldOnly));
}

//==============================================================================
void writeMacroParameterState (juce::ValueTree& parent, const MacroParameter* macro)
{
    if (macro == nullptr)
        return;

    const juce::Identifier type{macro->getParameterID()};
    auto child = parent.getChildWithName (type);

    // A missing child is created only under a valid parent.
    if (!child.isValid() && parent.isValid())
    {
        child = juce::ValueTree (type);
        parent.appendChild (child, nullptr);
    }

    if (!child.isValid())
        return;

    // "MacroValue" is stored only while the macro is not added to the plug-in, and it is removed
    // once the macro is added.
    if (!macro->isAddedToPlugin())
        child.setProperty (settingsIds().macroValue, (double) macro->getValue(), nullptr);
    else
        child.removeProperty (settingsIds().macroValue, nullptr);

    macro->writeToTree (child);
}
} // namespace Tessavon
