#pragma once

#include "canvas/CanvasBuilder.h"
#include "canvas/state/CanvasState.h"
#include "common/SilentProcessor.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace KestraTools
{
/** A canvas built from a small design under a root "View" (dark background, items placed in
    design units), drawn with the canvas look. Message thread only. */
class CanvasScene final : public juce::Component
{
public:
    using Fill = std::function<void (juce::ValueTree& root)>;

    /** The fill gets the state before the root, so that it can store assets the nodes name. */
    CanvasScene (int width, int height, const Fill& fill,
                 const std::function<void (Tessavon::Pellomir::CanvasState&)>& prepare = {});
    ~CanvasScene() override;

    /** Every item of the class, in the component tree's order. */
    template <typename Item>
    std::vector<Item*> findItems()
    {
        std::vector<Item*> found;
        std::function<void (juce::Component&)> visit = [&] (juce::Component& component)
        {
            if (auto* item = dynamic_cast<Item*> (&component))
                found.push_back (item);

            for (auto* child : component.getChildren())
                visit (*child);
        };
        visit (*this);
        return found;
    }

    Tessavon::Pellomir::CanvasState& getState() noexcept { return state; }

    /** Starts the next processing call of the scene's rack, as the state reports it. */
    void nextBlock() noexcept { ++blockNumber; }

private:
    Tessavon::SilentProcessor processor;
    std::atomic<std::uint64_t> blockNumber{0};
    Tessavon::Pellomir::CanvasState state{processor, [this] { return blockNumber.load(); }};
    std::unique_ptr<Tessavon::Pellomir::CanvasBuilder> builder;
};
} // namespace KestraTools
