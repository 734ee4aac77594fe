/*
 * Works out which rack rows feed which from each row's flow, returned as a list of source and
 * destination links. Example: flows {0,1,0} give input→0, input→1, 1→2, 0→2 and 2→output, so row 2
 * sums the stage made of rows 0 and 1.
 */
#include "rack/RackStageWiring.h"

#include <cstddef>

namespace Tessavon::FxRack
{
std::vector<RackStageWiring::Link> RackStageWiring::computeLinks (const std::vector<int>& flows)
{
    std::vector<Link> links;
    const auto numRows = static_cast<int> (flows.size());

    if (numRows == 0)
    {
        links.push_back ({input, output});
        return links;
    }

    const auto flowOf = [&flows] (int row) { return flows[static_cast<size_t> (row)]; };
    auto source = input;
    auto head = -1;

    for (int i = 0; i < numRows; ++i)
    {
        if (i == 0)
        {
            links.push_back ({input, 0});
        }
        else if (flowOf (i) == 1)
        {
            links.push_back ({source, i});

            // Gives a parallel row the same sources as its stage's first row, which are head and
            // the parallel rows after head.
            for (int j = head + 1; j < i && flowOf (j) != 0; ++j)
                if (flowOf (j) == 1)
                    links.push_back ({j, i});
        }
        else if (flowOf (i) == 0 && flowOf (i - 1) == 0)
        {
            links.push_back ({i - 1, i});
            source = head = i - 1;
        }
        else if (flowOf (i) == 0)
        {
            // Walks back through the previous stage to its serial row; row 0 ends the walk even if
            // it is parallel.
            auto k = i - 1;

            for (; k > 0; --k)
            {
                links.push_back ({k, i});

                if (flowOf (k) == 0)
                    break;
            }

            if (k == 0)
                links.push_back ({0, i});

            source = head = k;
        }
    }

    const auto last = numRows - 1;

    if (flowOf (last) == 0)
    {
        links.push_back ({last, output});
        return links;
    }

    // The output sums the last stage, from the last row back to its serial row.
    for (auto k = last; k >= 0; --k)
    {
        links.push_back ({k, output});

        if (flowOf (k) == 0)
            break;
    }

    return links;
}
} // namespace Tessavon::FxRack
