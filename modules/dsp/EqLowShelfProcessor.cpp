#include "modules/dsp/EqLowShelfProcessor.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/ModuleRegistry.h"
#include "modules/dsp/ParameterSpec.h"

#include <string_view>

namespace Tessavon::CppFx::EqLowShelf
{
namespace
{
constexpr std::string_view description = R"({
  "moduleName": "Eq Low Shelf",
  "category": "EQ Kit",
  "description": "The EQ Low Shelf module is a classic filter for shaping low frequencies, offering versatile control over cutoff, gain, Q, and shelf type.",
  "tooltips": [
    {
      "paramId": "device/enabled",
      "description": "Enables or disables the entire plugin device.",
      "displayName": "Enabled"
    },
    {
      "paramId": "eqLowShelf/frequency",
      "description": "Sets the cutoff frequency for the low-shelf filter.",
      "displayName": "Frequency"
    },
    {
      "paramId": "eqLowShelf/gain",
      "description": "Controls the boost or cut level of the low-shelf filter.",
      "displayName": "Gain"
    },
    {
      "paramId": "eqLowShelf/gainB",
      "description": "Controls the boost or cut level of the low-shelf filter.",
      "displayName": "Gain B"
    },
    {
      "paramId": "eqLowShelf/gainC",
      "description": "Controls the boost or cut level of the low-shelf filter.",
      "displayName": "Gain C"
    },
    {
      "paramId": "eqLowShelf/q",
      "description": "Adjusts the bandwidth (Q factor) of the low-shelf filter.",
      "displayName": "Q"
    },
    {
      "paramId": "eqLowShelf/qB",
      "description": "Adjusts the bandwidth (Q factor) of the low-shelf filter.",
      "displayName": "Q B"
    },
    {
      "paramId": "eqLowShelf/qC",
      "description": "Adjusts the bandwidth (Q factor) of the low-shelf filter.",
      "displayName": "Q C"
    },
    {
      "paramId": "eqLowShelf/shelfType",
      "description": "Selects the type or shape of the low-shelf filter.",
      "displayName": "Shelf Type"
    }
  ]
}
)";

constexpr EqKit::ShelfProcessor::ParameterTable parameterTable = {
    {.id = "eqLowShelf/frequency",
     .name = "Frequency",
     .unit = "Hz",
     .minimum = 20.0f,
     .maximum = 20000.0f,
     .defaultValue = 250.0f,
     .step = 1.0f,
     .uiPosition = 0,
     .skewCentre = 700.0f,
     .hasSkewCentre = true},
    {.id = "eqLowShelf/gain",
     .name = "Gain A",
     .unit = "dB",
     .minimum = -12.0f,
     .maximum = 12.0f,
     .step = 0.01f,
     .uiPosition = 2,
     .widgetStyle = "knobCenterFill"},
    {.id = "eqLowShelf/gainB",
     .name = "Gain B",
     .unit = "dB",
     .minimum = -24.0f,
     .maximum = 24.0f,
     .step = 0.01f,
     .uiPosition = 2,
     .widgetStyle = "knobCenterFill"},
    {.id = "eqLowShelf/gainC",
     .name = "Gain C",
     .unit = "dB",
     .minimum = -48.0f,
     .maximum = 48.0f,
     .step = 0.01f,
     .uiPosition = 2,
     .widgetStyle = "knobCenterFill"},
    {.id = "eqLowShelf/qC",
     .name = "Q C",
     .unit = "Q",
     .minimum = 0.1f,
     .maximum = 1.1f,
     .defaultValue = 0.707f,
     .step = 0.001f,
     .uiPosition = 1,
     .widgetStyle = "knobCenterFill",
     .skewCentre = 0.707f,
     .hasSkewCentre = true},
    {.id = "eqLowShelf/qB",
     .name = "Q B",
     .unit = "Q",
     .minimum = 0.1f,
     .maximum = 1.8f,
     .defaultValue = 0.707f,
     .step = 0.001f,
     .uiPosition = 1,
     .widgetStyle = "knobCenterFill",
     .skewCentre = 0.707f,
     .hasSkewCentre = true},
    {.id = "eqLowShelf/q",
     .name = "Q A",
     .unit = "Q",
     .minimum = 0.1f,
     .maximum = 2.0f,
     .defaultValue = 0.707f,
     .step = 0.001f,
     .uiPosition = 1,
     .widgetStyle = "knobCenterFill",
     .skewCentre = 0.707f,
     .hasSkewCentre = true},
    {.id = "eqLowShelf/shelfType",
     .name = "Shelf Type",
     .minimum = 0.0f,
     .maximum = 2.0f,
     .step = 1.0f,
     .uiPosition = 3,
     .widgetType = "list",
     .choices = {"A_12dB", "B_24dB", "C_48dB"},
     .choiceGroups = {{"eqLowShelf/q", "eqLowShelf/gain"},
                      {"eqLowShelf/qB", "eqLowShelf/gainB"},
                      {"eqLowShelf/qC", "eqLowShelf/gainC"}}},
};

constexpr EqKit::ShelfEqualiser::Settings settings{EqKit::ShelfEqualiser::Kind::lowShelf, 250.0, 0.01, false};
} // namespace

Processor::Processor()
    : ShelfProcessor (settings, parameterTable)
{
}

const char* Processor::getTypeId() const
{
    return ModuleTypes::eqLowShelfTypeId;
}

CppModuleProcessor* create()
{
    return createModule<Processor> (description);
}
} // namespace Tessavon::CppFx::EqLowShelf
