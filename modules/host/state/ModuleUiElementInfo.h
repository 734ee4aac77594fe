#pragma once

#include <juce_core/juce_core.h>

namespace Tessavon::FxRack
{
/** What the module editor needs to build the control of one module parameter. */
struct ModuleUiElementInfo
{
    bool isValid = false;
    int parameterIndex = -1;
    juce::String name;
    juce::String parameterId;
    double minimum = 0.0;
    double maximum = 0.0;
    int numSteps = 0;      // 0 for a continuous range
    double interval = 0.0; // 0 for none
    double defaultValue = 0.0;
    bool isChoice = false;
    juce::StringArray choices;
    juce::String label;
    juce::String unit;
    int uiOrder = -1;
    bool isVisible = false;
    bool isAvailable = false;
    int widgetKind = 0; // 0 slider, 1 toggle, 2 list
    bool isShownInLayout = false;
    double skewCentre = 0.0;
    bool hasSkew = false;
    bool hasStyle = false;
    juce::String style;
    bool hasOptionGroups = false;
    juce::Array<juce::StringArray> optionGroups; // per choice, the ids that choice shows
    bool hasCustomElement = false;
    juce::String customElement;
    bool extraFlag = false;
    bool isHidden = false;
    bool isTrigger = false;

    enum WidgetKind
    {
        slider = 0,
        toggle = 1,
        list = 2
    };
};
} // namespace Tessavon::FxRack
