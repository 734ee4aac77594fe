#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace Tessavon::Pellomir
{
/** The canvas' counted base: an atomic count, a hook called after every change of it, and
    deletion when it drops to zero. Pointers to it are juce::ReferenceCountedObjectPtr. */
class ReferenceCountedObject
{
public:
    virtual ~ReferenceCountedObject() = default;

    void incReferenceCount() noexcept { referenceCountChanged (++count); }

    /** Decrements the count; true when it reached zero (the caller then deletes). */
    bool decReferenceCountWithoutDeleting() noexcept
    {
        const auto remaining = --count;
        referenceCountChanged (remaining);
        return remaining == 0;
    }

    /** Decrements the count of a non-null object and deletes it at zero. */
    static void decReferenceCount (ReferenceCountedObject* object)
    {
        if (object != nullptr && object->decReferenceCountWithoutDeleting())
            delete object;
    }

    int getReferenceCount() const noexcept { return count.load(); }

protected:
    ReferenceCountedObject() = default;
    ReferenceCountedObject (const ReferenceCountedObject&) noexcept {}
    ReferenceCountedObject& operator= (const ReferenceCountedObject&) noexcept { return *this; }

    /** Called after each increment and decrement with the resulting count. */
    virtual void referenceCountChanged (int /*newCount*/) {}

private:
    std::atomic<int> count{0};
};
} // namespace Tessavon::Pellomir
