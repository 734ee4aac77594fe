/*
 * Looks up rows of a constant table of gain-reduction outputs, checking every index against the
 * row count.
 */
#include "modules/dsp/GainReductionOutputRow.h"

namespace Tessavon::CppFx
{
int gainReductionOutputChannel (const GainReductionOutputRow* table, int numRows, int output) noexcept
{
    // Negative indices and indices past the end both give -1.
    return output >= 0 && output < numRows ? table[output].channel : -1;
}

bool fillGainReductionOutputInfo (const GainReductionOutputRow* table, int numRows, int output,
                                  GainReductionOutputInfo* out) noexcept
{
    if (out == nullptr)
        return false;

    // The record is zeroed before the range check, so a false return still leaves it cleared.
    zeroRecord (*out);

    if (output < 0 || output >= numRows)
        return false;

    const auto& row = table[output];
    copyRecordText (out->id, row.id);
    copyRecordText (out->name, row.name);
    out->kind = row.kind;
    out->group = row.group;
    out->channel = row.channel;
    return true;
}
} // namespace Tessavon::CppFx
