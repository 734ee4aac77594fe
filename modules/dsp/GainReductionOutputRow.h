#pragma once

#include "modules/dsp/ModuleRecords.h"

namespace Tessavon::CppFx
{
/** One row of a module's constant table of gain-reduction outputs. */
struct GainReductionOutputRow
{
    const char* id;
    const char* name;
    int kind, group, channel;
};

/** The channel of row `output`, or -1 outside the table. */
int gainReductionOutputChannel (const GainReductionOutputRow* table, int numRows, int output) noexcept;

/** Fills the record from row `output` and returns true; outside the table (or for a null record)
    leaves it zeroed and returns false. */
bool fillGainReductionOutputInfo (const GainReductionOutputRow* table, int numRows, int output,
                                  GainReductionOutputInfo* out) noexcept;

template <int numRows>
int gainReductionOutputChannel (const GainReductionOutputRow (&table)[numRows], int output) noexcept
{
    return gainReductionOutputChannel (table, numRows, output);
}

template <int numRows>
bool fillGainReductionOutputInfo (const GainReductionOutputRow (&table)[numRows], int output,
                                  GainReductionOutputInfo* out) noexcept
{
    return fillGainReductionOutputInfo (table, numRows, output, out);
}
} // namespace Tessavon::CppFx
