/*
 * Builds the parts shared by the low- and high-shelf modules from an Identity: a JSON description
 * whose tooltips name the module's filter, and a parameter table laid out in ShelfEqualiser's
 * index order. ShelfProcessor holds the identity by reference. It builds its equaliser from the
 * identity's settings and its table from the identity's ids, then passes every lifecycle,
 * parameter and audio call straight to that equaliser, so all smoothing and filter state lives
 * there.
 */
#include "modules/dsp/EqKitShelfProcessor.h"

namespace Tessavon::CppFx::EqKit
{
std::string ShelfProcessor::makeDescription (const Identity& identity)
{
    const auto& ids = identity.ids;
    // Each row holds a parameter id, a tooltip sentence with an @ where the filter name goes, and
    // a display name; the enable switch comes first and belongs to no module id.
    const char* const tooltips[][3] = {
        {"device/enabled", "Enables or disables the entire plugin device.", "Enabled"},
        {ids.frequency, "Sets the cutoff frequency for the @ filter.", "Frequency"},
        {ids.gainA, "Controls the boost or cut level of the @ filter.", "Gain"},
        {ids.gainB, "Controls the boost or cut level of the @ filter.", "Gain B"},
        {ids.gainC, "Controls the boost or cut level of the @ filter.", "Gain C"},
        {ids.qA, "Adjusts the bandwidth (Q factor) of the @ filter.", "Q"},
        {ids.qB, "Adjusts the bandwidth (Q factor) of the @ filter.", "Q B"},
        {ids.qC, "Adjusts the bandwidth (Q factor) of the @ filter.", "Q C"},
        {ids.shelfType, "Selects the type or shape of the @ filter.", "Shelf Type"},
    };

    // Identity strings are inserted as they stand, so the text is valid JSON only while they hold
    // no quote or backslash.
    std::string text = std::string ("{\n  \"moduleName\": \"") + identity.name + "\",\n  \"category\": \"EQ Kit\",\n"
                       + "  \"description\": \"" + identity.description + "\",\n  \"tooltips\": [";
    // The separator starts as a bare newline and becomes a comma after the first entry, so entries
    // are comma-separated with none trailing.
    const char* separator = "\n";

    for (const auto& [id, description, displayName] : tooltips)
    {
        std::string sentence = description;
        // Only the first @ is replaced: with filterName "low-shelf" the frequency row reads "Sets
        // the cutoff frequency for the low-shelf filter."
        if (const auto at = sentence.find ('@'); at != std::string::npos)
            sentence.replace (at, 1, identity.filterName);

        text += std::string (separator) + "    {\n      \"paramId\": \"" + id + "\",\n      \"description\": \""
                + sentence + "\",\n      \"displayName\": \"" + displayName + "\"\n    }";
        separator = ",\n";
    }

    return text + "\n  ]\n}\n";
}

ShelfProcessor::ParameterTable ShelfProcessor::makeParameterTable (const ParameterIds& ids,
                                                                   float defaultFrequency) noexcept
{
    // Rows follow ShelfEqualiser::ParameterIndex (frequency, gains A to C, then Q C, Q B, Q A,
    // shelf type), so a table position is the index setParameter receives. Gain ranges widen with
    // the type (A ±12 dB, B ±24, C ±48) while Q maxima narrow (2.0, 1.8, 1.1). The three shelf
    // choices are grouped with their Q and gain ids in A, B, C order, so choice 0 shows Q A and
    // gain A.
    return {{
        {.id = ids.frequency,
         .name = "Frequency",
         .unit = "Hz",
         .minimum = 20.0f,
         .maximum = 20000.0f,
         .defaultValue = defaultFrequency,
         .step = 1.0f,
         .uiPosition = 0,
         .skewCentre = 700.0f,
         .hasSkewCentre = true},
        {.id = ids.gainA,
         .name = "Gain A",
         .unit = "dB",
         .minimum = -12.0f,
         .maximum = 12.0f,
         .step = 0.01f,
         .uiPosition = 2,
         .widgetStyle = "knobCenterFill"},
        {.id = ids.gainB,
         .name = "Gain B",
         .unit = "dB",
         .minimum = -24.0f,
         .maximum = 24.0f,
         .step = 0.01f,
         .uiPosition = 2,
         .widgetStyle = "knobCenterFill"},
        {.id = ids.gainC,
         .name = "Gain C",
         .unit = "dB",
         .minimum = -48.0f,
         .maximum = 48.0f,
         .step = 0.01f,
         .uiPosition = 2,
         .widgetStyle = "knobCenterFill"},
        {.id = ids.qC,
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
        {.id = ids.qB,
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
        {.id = ids.qA,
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
        {.id = ids.shelfType,
         .name = "Shelf Type",
         .minimum = 0.0f,
         .maximum = 2.0f,
         .step = 1.0f,
         .uiPosition = 3,
         .widgetType = "list",
         .choices = {"A_12dB", "B_24dB", "C_48dB"},
         .choiceGroups = {{ids.qA, ids.gainA}, {ids.qB, ids.gainB}, {ids.qC, ids.gainC}}},
    }};
}

// Members are built in declaration order with identity first, so shelf and parameters read through
// a reference that is already bound.
ShelfProcessor::ShelfProcessor (const Identity& identityToUse)
    : identity (identityToUse)
    , shelf (identity.settings)
    , parameters (makeParameterTable (identity.ids, (float) identity.settings.defaultFrequency))
{
}

bool ShelfProcessor::getParameterInfo (int index, ParameterInfo* out) const
{
    // Lookup goes by table position, which is also the equaliser's parameter index.
    return fillParameterInfo (parameters.data(), (int) parameters.size(), index, out);
}

void ShelfProcessor::prepare (double sampleRate, int)
{
    // The maximum block size is unused; the equaliser needs only the rate.
    shelf.prepare (sampleRate);
}

void ShelfProcessor::release()
{
    shelf.release();
}

void ShelfProcessor::settle()
{
    shelf.settle();
}

void ShelfProcessor::setParameter (int index, float value)
{
    shelf.setParameter (index, value);
}

void ShelfProcessor::process (double** channels, int numChannels, int numSamples)
{
    shelf.process (channels, numChannels, numSamples);
}
} // namespace Tessavon::CppFx::EqKit
