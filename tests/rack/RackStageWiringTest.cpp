/*
 * Checks the links RackStageWiring::computeLinks makes between the rack input, its rows and the
 * rack output, with one table case per pattern of row flows.
 */
#include "rack/RackStageWiring.h"

#include <gtest/gtest.h>

#include <algorithm>

using Tessavon::FxRack::RackStageWiring;

namespace
{
constexpr auto in = RackStageWiring::input;
constexpr auto out = RackStageWiring::output;

using Links = std::vector<RackStageWiring::Link>;

/** The order the rack makes its links in does not matter to the graph. */
Links sorted (Links links)
{
    // Orders links by source, then by destination, so two lists that hold the same links compare
    // equal whatever order they started in.
    std::sort (links.begin(), links.end(),
               [] (const auto& a, const auto& b)
               { return a.source != b.source ? a.source < b.source : a.destination < b.destination; });
    return links;
}
} // namespace

TEST (RackStageWiringTest, RowsFeedEachOtherByStage)
{
    struct Case
    {
        const char* name;
        std::vector<int> flows;
        Links expected;
    };

    // Each case lists every row's flow in order. In the third case, parallel row 2 shares a stage
    // with serial row 1, so row 0 feeds both and both feed row 3. In the sixth case, the final
    // serial row is the only one that reaches the output.
    const Case cases[] = {
        {"no rows: input straight to output", {}, {{in, out}}},
        {"one serial row", {0}, {{in, 0}, {0, out}}},
        {"serial, serial, parallel, serial", {0, 0, 1, 0}, {{in, 0}, {0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, out}}},
        {"one stage of three", {0, 1, 1}, {{in, 0}, {in, 1}, {in, 2}, {0, out}, {1, out}, {2, out}}},
        {"two stages of two", {0, 1, 0, 1}, {{in, 0}, {in, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {2, out}, {3, out}}},
        {"a last serial row feeds the output alone", {0, 1, 0}, {{in, 0}, {in, 1}, {0, 2}, {1, 2}, {2, out}}},
        {"a row of flow 2 takes no input", {0, 2}, {{in, 0}, {0, out}, {1, out}}},
        {"a parallel first row", {1, 1}, {{in, 0}, {in, 1}, {0, 1}, {0, out}, {1, out}}},
    };

    for (const auto& c : cases)
        EXPECT_EQ (sorted (RackStageWiring::computeLinks (c.flows)), sorted (c.expected)) << c.name;
}
