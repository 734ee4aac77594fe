#pragma once

#include <atomic>
#include <functional>

namespace Tessavon
{
/** One set of response-curve settings of a macro assignment. Values are atomics, so that an
    editor may change them while another thread maps through them; each write is followed by
    its change callback, when one is set. */
class CurveSettings
{
public:
    using Callback = std::function<void (float)>;

    Callback onTypeChanged, onSlopeChanged, onMirrorChanged;

    void setType (float newType) { store (type, newType, onTypeChanged); }
    void setSlope (float newSlope) { store (slope, newSlope, onSlopeChanged); }
    void setMirror (float newMirror) { store (mirror, newMirror, onMirrorChanged); }

    float getType() const noexcept { return type.load (std::memory_order_relaxed); }
    float getSlope() const noexcept { return slope.load (std::memory_order_relaxed); }
    float getMirror() const noexcept { return mirror.load (std::memory_order_relaxed); }

private:
    static void store (std::atomic<float>& setting, float newValue, const Callback& callback)
    {
        setting.store (newValue, std::memory_order_relaxed);

        if (callback)
            callback (setting.load (std::memory_order_relaxed));
    }

    std::atomic<float> type{0.0f}, slope{0.0f}, mirror{0.0f};
};
} // namespace Tessavon
