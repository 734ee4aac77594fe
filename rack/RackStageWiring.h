#pragma once

#include <vector>

namespace Tessavon::FxRack
{
/** Which rows of the rack feed which, from each row's connection flow (0 serial, 1 parallel, any
    other value belongs to no stage). A serial row and the parallel rows after it form a stage:
    every row of a stage takes the inputs of its first row, and the next stage, or the output,
    takes the sum of the stage. Pure; any thread. */
class RackStageWiring
{
public:
    /** The rack's input node as a source and its output node as a destination. */
    static constexpr int input = -1;
    static constexpr int output = -2;

    struct Link
    {
        int source = input;
        int destination = output;

        bool operator== (const Link& other) const noexcept
        {
            return source == other.source && destination == other.destination;
        }
    };

    /** The links in the order the rack makes them; without rows, the input feeds the output. */
    static std::vector<Link> computeLinks (const std::vector<int>& flows);
};
} // namespace Tessavon::FxRack
