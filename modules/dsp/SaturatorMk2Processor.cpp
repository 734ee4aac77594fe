/*
 * Exposes the saturator engine as a registered module: it owns an Engine started at the parameter
 * defaults, describes each parameter from the row table, and forwards preparation, settling,
 * parameter changes and audio straight to the engine. A parameter number is shared by the row
 * table, Engine's Parameter enum and the engine's value array, so one host index selects the same
 * row, enum case and stored value. List and toggle parameters get their choice labels when their
 * info is filled, and the tab and circuit lists also get a group of parameter ids per choice.
 */
#include "modules/dsp/SaturatorMk2Processor.h"

#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/ModuleRegistry.h"
#include "modules/dsp/ParameterRow.h"

namespace Tessavon::CppFx::SaturatorMk2
{
namespace
{
// The module's name, category, summary and per-parameter tooltips as JSON, handed to createModule
// when a module is created; nothing else in this file reads it.
constexpr std::string_view description = R"json({
  "moduleName": "Saturator Mk2",
  "category": "Saturation & Crunch",
  "description": "The Saturator Mk2 module is an advanced saturation device for detailed harmonic and tonal shaping. It offers automatic gain compensation, DC filtering, and focused saturation control with adjustable frequency targeting. Pre-filters and low/high shelf EQ adjustments allow for fine tuning of the tonal balance, while mix and output stages ensure a controlled blend. Choose from multiple saturation algorithms to achieve the desired analog warmth and character.",
  "tooltips": [
    {
      "paramId": "device/enabled",
      "displayName": "Enabled",
      "description": "Enables or disables the entire plugin device."
    },
    {
      "paramId": "saturatorMk2/compensate/gainCompensation",
      "displayName": "Gain Compensation",
      "description": "Compensates for level changes induced by saturation, maintaining consistent output."
    },
    {
      "paramId": "saturatorMk2/dcFilter",
      "displayName": "Dc Filter",
      "description": "Removes DC offset from the signal to ensure clean processing."
    },
    {
      "paramId": "saturatorMk2/focus/focusAmount",
      "displayName": "Focus Amount",
      "description": "Adjusts the intensity of the focused saturation effect."
    },
    {
      "paramId": "saturatorMk2/focus/focusFrequency",
      "displayName": "Focus Frequency",
      "description": "Sets the center frequency where the focus effect is most prominent."
    },
    {
      "paramId": "saturatorMk2/focus/focusWidth",
      "displayName": "Focus Width",
      "description": "Determines the bandwidth over which the focus effect is applied."
    },
    {
      "paramId": "saturatorMk2/inputStage/drive",
      "displayName": "Drive",
      "description": "Controls the drive level at the input stage to introduce harmonic distortion."
    },
    {
      "paramId": "saturatorMk2/lowHighShelf/peqHighFrequency",
      "displayName": "Peq High Frequency",
      "description": "Sets the frequency for the high shelf EQ adjustment in the saturation circuit."
    },
    {
      "paramId": "saturatorMk2/lowHighShelf/peqHighGain",
      "displayName": "Peq High Gain",
      "description": "Adjusts the gain for the high shelf EQ to shape the upper frequencies."
    },
    {
      "paramId": "saturatorMk2/lowHighShelf/peqHighQ",
      "displayName": "Peq High Q",
      "description": "Controls the Q-factor for the high shelf EQ, affecting its bandwidth."
    },
    {
      "paramId": "saturatorMk2/lowHighShelf/peqLowFrequency",
      "displayName": "Peq Low Frequency",
      "description": "Sets the frequency for the low shelf EQ adjustment in the saturation circuit."
    },
    {
      "paramId": "saturatorMk2/lowHighShelf/peqLowGain",
      "displayName": "Peq Low Gain",
      "description": "Adjusts the gain for the low shelf EQ to enhance or reduce low frequencies."
    },
    {
      "paramId": "saturatorMk2/lowHighShelf/peqLowQ",
      "displayName": "Peq Low Q",
      "description": "Controls the Q-factor for the low shelf EQ, affecting its tonal width."
    },
    {
      "paramId": "saturatorMk2/mixStage/mix",
      "displayName": "Mix",
      "description": "Blends the saturated (wet) signal with the unprocessed (dry) signal."
    },
    {
      "paramId": "saturatorMk2/outputStage/output",
      "displayName": "Output",
      "description": "Sets the final output level of the processed signal."
    },
    {
      "paramId": "saturatorMk2/preFilter/preHighpass",
      "displayName": "Pre Highpass",
      "description": "Applies a highpass filter to remove unwanted low frequencies before saturation."
    },
    {
      "paramId": "saturatorMk2/preFilter/preHpPower",
      "displayName": "Pre Hp Power",
      "description": "Adjusts the strength of the highpass filtering effect."
    },
    {
      "paramId": "saturatorMk2/preFilter/preLowpass",
      "displayName": "Pre Lowpass",
      "description": "Applies a lowpass filter to tame excessive high frequencies before processing."
    },
    {
      "paramId": "saturatorMk2/preFilter/preLpPower",
      "displayName": "Pre Lp Power",
      "description": "Controls the intensity of the lowpass filter effect."
    },
    {
      "paramId": "saturatorMk2/saturationDSP/circuit",
      "displayName": "Circuit",
      "description": "Selects the saturation algorithm to achieve a specific tonal character."
    },
    {
      "paramId": "saturatorMk2/saturationDSP/even",
      "displayName": "Even",
      "description": "Blends in even harmonics in the Omega saturation mode."
    },
    {
      "paramId": "saturatorMk2/showTab",
      "displayName": "Show Tab",
      "description": "Toggles the display of advanced settings and parameters."
    }
  ]
})json";

// id, name, unit, default, minimum, maximum, step, position, widget, style, skew centre, has skew
constexpr ParameterRow rows[Engine::numParameters] = {
    {"saturatorMk2/dcFilter", "DC Filter", "", 1.0, 0.0, 1.0, 1.0, 8, "toggle", "", 0.0, false},
    {"saturatorMk2/showTab", "Show Tab", "", 0.0, 0.0, 3.0, 1.0, 0, "list", "buttonListVertical", 0.0, false},
    {"saturatorMk2/compensate/gainCompensation", "Gain Compensation", "", 1.0, 0.0, 1.0, 1.0, 9, "toggle", "", 0.0,
     false},
    {"saturatorMk2/mixStage/mix", "Mix", "%", 100.0, 0.0, 100.0, 0.01, 7, "slider", "", 0.0, false},
    {"saturatorMk2/preFilter/preLpPower", "Pre LP Power", "", 1.0, 0.0, 1.0, 1.0, 6, "toggle", "", 0.0, false},
    {"saturatorMk2/preFilter/preHpPower", "Pre HP Power", "", 0.0, 0.0, 1.0, 1.0, 7, "toggle", "", 0.0, false},
    {"saturatorMk2/preFilter/preHighpass", "Pre Highpass", "Hz", 250.0, 20.0, 20000.0, 1.0, 3, "slider",
     "sliderHorizontal", 700.0, true},
    {"saturatorMk2/preFilter/preLowpass", "Pre Lowpass", "Hz", 10000.0, 20.0, 20000.0, 1.0, 2, "slider",
     "sliderHorizontal", 700.0, true},
    {"saturatorMk2/saturationDSP/circuit", "Circuit", "", 0.0, 0.0, 8.0, 1.0, 4, "list", "", 0.0, false},
    {"saturatorMk2/saturationDSP/even", "Even", "%", 100.0, 0.0, 100.0, 1.0, 5, "slider", "", 0.0, false},
    {"saturatorMk2/inputStage/drive", "Drive", "dB", 0.0, 0.0, 48.0, 0.01, 2, "slider", "sliderVertical", 0.0, false},
    {"saturatorMk2/outputStage/output", "Output", "dB", 0.0, -24.0, 12.0, 0.01, 6, "slider", "knobCenterFill", 0.0,
     true},
    {"saturatorMk2/lowHighShelf/peqLowFrequency", "PEQ Low Frequency", "Hz", 250.0, 20.0, 20000.0, 1.0, 2, "slider",
     "sliderHorizontal", 700.0, true},
    {"saturatorMk2/lowHighShelf/peqHighFrequency", "PEQ High Frequency", "Hz", 7000.0, 20.0, 20000.0, 1.0, 6, "slider",
     "sliderHorizontal", 700.0, true},
    {"saturatorMk2/lowHighShelf/peqLowGain", "PEQ Low Gain", "dB", 0.0, -12.0, 12.0, 0.01, 3, "slider",
     "knobCenterFill", 0.0, false},
    {"saturatorMk2/lowHighShelf/peqHighGain", "PEQ High Gain", "dB", 0.0, -12.0, 12.0, 0.01, 7, "slider",
     "knobCenterFill", 0.0, false},
    {"saturatorMk2/lowHighShelf/peqHighQ", "PEQ High Q", "Q", 0.707, 0.1, 2.0, 0.001, 9, "slider", "knobCenterFill",
     0.707, true},
    {"saturatorMk2/lowHighShelf/peqLowQ", "PEQ Low Q", "Q", 0.707, 0.1, 2.0, 0.001, 5, "slider", "knobCenterFill",
     0.707, true},
    {"saturatorMk2/focus/focusFrequency", "Focus Frequency", "Hz", 700.0, 20.0, 20000.0, 1.0, 2, "slider",
     "sliderHorizontal", 700.0, true},
    {"saturatorMk2/focus/focusAmount", "Focus Amount", "%", 0.0, 0.0, 100.0, 0.1, 5, "slider", "", 0.0, false},
    {"saturatorMk2/focus/focusWidth", "Focus Width", "%", 50.0, 0.0, 100.0, 0.1, 3, "slider", "", 0.0, false},
};

// Labels for the four on/off toggles, index 0 for Off and 1 for On, matching their 0..1 range in
// steps of 1.
constexpr const char* onOff[] = {"Off", "On"};
// One label per showTab value 0..3; the parameter ids for tab k are attached below as choice group
// k.
constexpr const char* tabs[] = {"Drive", "PreFilter", "Focus", "PostEq"};
// Nine labels for circuit values 0..8; only the last, Omega, is given the even parameter as its
// group.
constexpr const char* circuits[] = {"Warmth", "Velvet", "Iron",  "Magna", "Overdrive",
                                    "Tube",   "Valve",  "Koren", "Omega"};

// Ids under the Drive tab, spelled exactly as the row table's ids since they are matched as plain
// strings.
constexpr const char* driveTab[] = {"saturatorMk2/saturationDSP/circuit", "saturatorMk2/dcFilter",
                                    "saturatorMk2/inputStage/drive",      "saturatorMk2/outputStage/output",
                                    "saturatorMk2/mixStage/mix",          "saturatorMk2/compensate/gainCompensation",
                                    "saturatorMk2/saturationDSP/even"};
constexpr const char* preFilterTab[] = {"saturatorMk2/preFilter/preLowpass", "saturatorMk2/preFilter/preHighpass",
                                        "saturatorMk2/preFilter/preLpPower", "saturatorMk2/preFilter/preHpPower"};
constexpr const char* focusTab[] = {"saturatorMk2/focus/focusFrequency", "saturatorMk2/focus/focusAmount",
                                    "saturatorMk2/focus/focusWidth"};
constexpr const char* postEqTab[] = {
    "saturatorMk2/lowHighShelf/peqLowFrequency", "saturatorMk2/lowHighShelf/peqLowGain",
    "saturatorMk2/lowHighShelf/peqLowQ",         "saturatorMk2/lowHighShelf/peqHighFrequency",
    "saturatorMk2/lowHighShelf/peqHighGain",     "saturatorMk2/lowHighShelf/peqHighQ"};

// Copies the first n label pointers into the spec's choice slots and leaves the slots from n on as
// they were; n is taken from the array's size, so each list fills exactly its own count.
template <size_t n>
void setLabels (const char* (&destination)[maxChoices], const char* const (&labels)[n])
{
    for (size_t i = 0; i < n; ++i)
        destination[i] = labels[i];
}

// Same as setLabels, for one choice's list of parameter ids.
template <size_t n>
void setGroup (const char* (&destination)[maxIdsPerChoiceGroup], const char* const (&ids)[n])
{
    for (size_t i = 0; i < n; ++i)
        destination[i] = ids[i];
}

// Engine's starting values, taken from the default column in row order, e.g. mix 100, drive 0 dB,
// pre highpass 250 Hz; this relies on rows[i] describing Engine parameter i.
std::array<double, Engine::numParameters> defaultValues() noexcept
{
    std::array<double, Engine::numParameters> values{};

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = rows[i].defaultValue;

    return values;
}
} // namespace

// The engine starts at the defaults, so audio processed before any setParameter uses them.
Processor::Processor()
    : engine (defaultValues())
{
}

const char* Processor::getTypeId() const
{
    return ModuleTypes::saturatorMk2TypeId;
}

bool Processor::getParameterInfo (int index, ParameterInfo* out) const
{
    // fillParameterInfo builds the info for the index from rows, and the lambda adds labels and
    // groups by row number; because it switches on Engine's enum, the row order must follow that
    // enum.
    return fillParameterInfo (rows, index, out,
                              [] (int row, ParameterSpec& spec)
                              {
                                  switch (row)
                                  {
                                      // The four on/off parameters share the Off/On labels.
                                      case Engine::dcFilter:
                                      case Engine::gainCompensation:
                                      case Engine::preLpPower:
                                      case Engine::preHpPower:
                                          setLabels (spec.choices, onOff);
                                          break;
                                      // Each of showTab's four choices carries the ids of the
                                      // parameters on that tab, in the order the arrays list them.
                                      case Engine::showTab:
                                          setLabels (spec.choices, tabs);
                                          setGroup (spec.choiceGroups[0], driveTab);
                                          setGroup (spec.choiceGroups[1], preFilterTab);
                                          setGroup (spec.choiceGroups[2], focusTab);
                                          setGroup (spec.choiceGroups[3], postEqTab);
                                          break;
                                      case Engine::circuit:
                                          setLabels (spec.choices, circuits);

                                          // Circuits 0..7 get a group whose only entry is "NONE",
                                          // while Omega at 8 lists the even parameter, tying even
                                          // to that choice alone.
                                          for (int i = 0; i < 8; ++i)
                                              spec.choiceGroups[i][0] = "NONE";

                                          spec.choiceGroups[8][0] = "saturatorMk2/saturationDSP/even";
                                          break;
                                      // Sliders get no labels or groups.
                                      default:
                                          break;
                                  }
                              });
}

// The block size is not used; the rate passes through sanitiseSampleRate before reaching the
// engine.
void Processor::prepare (double sampleRate, int)
{
    engine.prepare (sanitiseSampleRate (sampleRate));
}

void Processor::release()
{
    // After this the engine reports not prepared until prepare is called again.
    engine.release();
}

void Processor::settle()
{
    engine.settle();
}

// conditionedValue turns the host's float into the value to store, using rows; when it yields
// nothing, the call stores nothing.
void Processor::setParameter (int index, float value)
{
    if (const auto v = conditionedValue (rows, index, value))
        engine.setValue (index, *v);
}

// Audio is processed in place in the host's buffers, with channel count and length passed on
// unchanged.
void Processor::process (double** channels, int numChannels, int numSamples)
{
    engine.process (channels, numChannels, numSamples);
}

// Factory for the registry: builds a Processor through createModule together with the JSON
// description.
CppModuleProcessor* create()
{
    return createModule<Processor> (description);
}
} // namespace Tessavon::CppFx::SaturatorMk2
