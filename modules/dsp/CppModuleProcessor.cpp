/*
 * Supplies the behaviour every module shares: gain-reduction outputs, the published gain-reduction
 * values, and the module description with its tooltips. Output queries answer from the constant
 * table given to setGainReductionOutputs when there is one, and otherwise from
 * reportsGainReduction. Published values live in a fixed array, and each is clamped to 0 dB or
 * below. setDescription only stores the JSON pointer and marks it unparsed. The first description
 * or tooltip query parses it once and caches the result until setDescription is called again.
 */
#include "modules/dsp/CppModuleProcessor.h"

#include "common/JsonReader.h"

#include <cmath>

namespace Tessavon
{
CppModuleProcessor::~CppModuleProcessor() = default;

int CppModuleProcessor::getNumGainReductionOutputs() const
{
    // A table takes precedence: its row count is the output count, whatever reportsGainReduction
    // says.
    if (gainReductionTable != nullptr)
        return numGainReductionRows;

    return reportsGainReduction() ? 1 : 0;
}

int CppModuleProcessor::getGainReductionOutputChannel (int output) const
{
    if (gainReductionTable != nullptr)
        return CppFx::gainReductionOutputChannel (gainReductionTable, numGainReductionRows, output);

    // Without a table only output 0 can exist, and it maps to getGainReductionChannel.
    return (output == 0 && reportsGainReduction()) ? getGainReductionChannel() : -1;
}

bool CppModuleProcessor::getGainReductionOutputInfo (int output, CppFx::GainReductionOutputInfo* out) const
{
    if (gainReductionTable != nullptr)
        return CppFx::fillGainReductionOutputInfo (gainReductionTable, numGainReductionRows, output, out);

    if (out == nullptr)
        return false;

    // The record is zeroed before the range check, so a false return still leaves it empty.
    CppFx::zeroRecord (*out);

    if (output != 0 || getNumGainReductionOutputs() <= 0)
        return false;

    CppFx::copyRecordText (out->id, "gainReduction");
    CppFx::copyRecordText (out->name, "Gain Reduction");
    out->kind = 0;
    out->group = -1;
    out->channel = getGainReductionOutputChannel (0);
    return true;
}

int CppModuleProcessor::getNumTooltips()
{
    ensureDescriptionParsed();
    return tooltips.size();
}

bool CppModuleProcessor::getTooltipInfo (int index, CppFx::TooltipInfo* out)
{
    if (out == nullptr)
        return false;

    CppFx::zeroRecord (*out);
    ensureDescriptionParsed();

    // The unsigned cast rejects negative indices in the same comparison as indices past the end;
    // for example, -1 becomes a huge value.
    if ((unsigned int) index >= (unsigned int) tooltips.size())
        return false;

    *out = tooltips.getReference (index);
    return true;
}

void CppModuleProcessor::processWithTransport (double** channels, int numChannels, int numSamples,
                                               const CppFx::TransportInfo*)
{
    // The transport is ignored here; a module that needs it overrides this method.
    process (channels, numChannels, numSamples);
}

double CppModuleProcessor::getGainReductionValue (int output) const noexcept
{
    // Indices outside the published count read as 0 dB.
    return (output >= 0 && output < numGainReductionValues) ? gainReductionValues[output] : 0.0;
}

void CppModuleProcessor::setNumGainReductionValues (int count) noexcept
{
    // Clamping to maxGainReductionOutputs keeps writes inside the fixed array, and every value
    // restarts at 0 dB.
    numGainReductionValues = juce::jlimit (0, CppFx::maxGainReductionOutputs, count);
    std::fill (std::begin (gainReductionValues), std::end (gainReductionValues), 0.0);
}

void CppModuleProcessor::setGainReductionOutputs (const CppFx::GainReductionOutputRow* table, int numRows) noexcept
{
    gainReductionTable = table;
    numGainReductionRows = numRows;
    // One published value per table row, clamped like any other count.
    setNumGainReductionValues (numRows);
}

void CppModuleProcessor::publishGainReductionValue (int output, double decibels) noexcept
{
    // Only finite values at or below 0 dB are stored; for example, +1.5 or NaN are published as 0.
    if (output >= 0 && output < numGainReductionValues)
        gainReductionValues[output] = (std::isfinite (decibels) && decibels <= 0.0) ? decibels : 0.0;
}

void CppModuleProcessor::setDescription (const char* json, int length) noexcept
{
    descriptionJson = json;
    descriptionLength = length;
    descriptionParsed = false;
}

const juce::String& CppModuleProcessor::getModuleDescription()
{
    ensureDescriptionParsed();
    return moduleDescription;
}

void CppModuleProcessor::ensureDescriptionParsed()
{
    if (descriptionParsed)
        return;

    // The flag is set before any early return, so empty or malformed JSON leaves an empty
    // description and no tooltips, and is not parsed again until setDescription.
    descriptionParsed = true;
    moduleDescription = {};
    tooltips.clear();

    if (descriptionJson == nullptr || descriptionLength <= 0)
        return;

    const auto text = juce::String::fromUTF8 (descriptionJson, descriptionLength);
    const auto start = text.trimStart();

    // A cheap first-character check skips text that cannot be a JSON object or array before the
    // parser runs.
    if (!start.startsWithChar ('{') && !start.startsWithChar ('['))
        return;

    juce::var parsed;

    if (JsonReader::parse (text, parsed).failed() || !parsed.isObject())
        return;

    moduleDescription = parsed.getProperty ("description", {}).toString();

    if (const auto* entries = parsed.getProperty ("tooltips", {}).getArray())
    {
        for (const auto& entry : *entries)
        {
            const auto paramId = entry.getProperty ("paramId", {}).toString();
            const auto description = entry.getProperty ("description", {}).toString();

            // Entries without a paramId or description are dropped, while displayName may be
            // empty.
            if (paramId.isEmpty() || description.isEmpty())
                continue;

            CppFx::TooltipInfo info;
            CppFx::zeroRecord (info);
            CppFx::copyRecordText (info.paramId, paramId.toRawUTF8());
            CppFx::copyRecordText (info.description, description.toRawUTF8());
            CppFx::copyRecordText (info.displayName, entry.getProperty ("displayName", {}).toString().toRawUTF8());
            tooltips.add (info);
        }
    }
}
} // namespace Tessavon
