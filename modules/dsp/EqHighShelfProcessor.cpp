#include "modules/dsp/EqHighShelfProcessor.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/ModuleRegistry.h"
#include "modules/dsp/ParameterSpec.h"

#include <string_view>

namespace Tessavon::CppFx::EqHighShelf
{
namespace
{
constexpr std::string_view description = R"({
  "moduleName": "Eq High Shelf",
  "category": "EQ Kit",
  "description": "The EQ High Shelf module is a classic filter for high frequencies, offering versatile gain and Q controls to precisely sculpt your tone.",
  "tooltips": [
    {
      "paramId": "device/enabled",
      "description": "Enables or disables the entire plugin device.",
      "displayName": "Enabled"
    },
    {
      "paramId": "eqHighShelf/frequency",
      "description": "Sets the cutoff frequency for the high-shelf filter.",
      "displayName": "Frequency"
    },
    {
      "paramId": "eqHighShelf/gain",
      "description": "Controls the boost or cut level of the high-shelf filter.",
      "displayName": "Gain"
    },
    {
      "paramId": "eqHighShelf/gainB",
      "description": "Controls the boost or cut level of the high-shelf filter.",
      "displayName": "Gain B"
    },
    {
      "paramId": "eqHighShelf/gainC",
      "description": "Controls the boost or cut level of the high-shelf filter.",
      "displayName": "Gain C"
    },
    {
      "paramId": "eqHighShelf/q",
      "description": "Adjusts the bandwidth (Q factor) of the high-shelf filter.",
      "displayName": "Q"
    },
    {
      "paramId": "eqHighShelf/qB",
      "description": "Adjusts the bandwidth (Q factor) of the high-shelf filter.",
      "displayName": "Q B"
    },
    {
      "paramId": "eqHighShelf/qC",
      "description": "Adjusts the bandwidth (Q factor) of the high-shelf filter.",
      "displayName": "Q C"
    },
    {
      "paramId": "eqHighShelf/shelfType",
      "description": "Selects the type or shape of the high-shelf filter.",
      "displayName": "Shelf Type"
    }
  ]
}
)";

constexpr EqKit::ShelfProcessor::ParameterTable parameterTable = {
    {.id = "eqHighShelf/frequency",
     .name = "Frequency",
     .unit = "Hz",
     .minimum = 20.0f,
     .maximum = 20000.0f,
     .defaultValue = 2000.0f,
     .step = 1.0f,
     .uiPosition = 0,
     .skewCentre = 700.0f,
     .hasSkewCentre = true},
    {.id = "eqHighShelf/gain",
     .name = "Gain A",
     .unit = "dB",
     .minimum = -12.0f,
     .maximum = 12.0f,
     .step = 0.01f,
     .uiPosition = 2,
     .widgetStyle = "knobCenterFill"},
    {.id = "eqHighShelf/gainB",
     .name = "Gain B",
     .unit = "dB",
     .minimum = -24.0f,
     .maximum = 24.0f,
     .step = 0.01f,
     .uiPosition = 2,
     .widgetStyle = "knobCenterFill"},
    {.id = "eqHighShelf/gainC",
     .name = "Gain C",
     .unit = "dB",
     .minimum = -48.0f,
     .maximum = 48.0f,
     .step = 0.01f,
     .uiPosition = 2,
     .widgetStyle = "knobCenterFill"},
    {.id = "eqHighShelf/qC",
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
    {.id = "eqHighShelf/qB",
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
    {.id = "eqHighShelf/q",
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
    {.id = "eqHighShelf/shelfType",
     .name = "Shelf Type",
     .minimum = 0.0f,
     .maximum = 2.0f,
     .step = 1.0f,
     .uiPosition = 3,
     .widgetType = "list",
     .choices = {"A_12dB", "B_24dB", "C_48dB"},
     .choiceGroups = {{"eqHighShelf/q", "eqHighShelf/gain"},
                      {"eqHighShelf/qB", "eqHighShelf/gainB"},
                      {"eqHighShelf/qC", "eqHighShelf/gainC"}}},
};

constexpr EqKit::ShelfEqualiser::Settings settings{EqKit::ShelfEqualiser::Kind::highShelf, 2000.0, 0.02, true};
} // namespace

Processor::Processor()
    : ShelfProcessor (settings, parameterTable)
{
}

const char* Processor::getTypeId() const
{
    return ModuleTypes::eqHighShelfTypeId;
}

CppModuleProcessor* create()
{
    return createModule<Processor> (description);
}
} // namespace Tessavon::CppFx::EqHighShelf
