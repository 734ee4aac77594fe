#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace Tessavon::Pellomir
{
/** The canvas' counted base: an atomic count, a hook called when it changes, and deletion when it
    drops to zero. Pointers to it are juce::ReferenceCountedObjectPtr; counts may change on any
    thread. */
class ReferenceCountedObject
{
public:
    virtual ~ReferenceCountedObject() = default;

    void incReferenceCount() noexcept { referenceCountChanged (++count); }

    /** Decrements the count; true when it reached zero (the caller then deletes). The hook hears
        only the drop to zero: after any other decrement another holder may already have deleted
        the object. */
    bool decReferenceCountWithoutDeleting() noexcept
    {
        const auto remaining = --count;

        if (remaining != 0)
            return false;

        referenceCountChanged (0);
        return true;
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

    /** Called after each increment with the resulting count, and when the count drops to zero. */
    virtual void referenceCountChanged (int /*newCount*/) {}

private:
    std::atomic<int> count{0};
};
} // namespace Tessavon::Pellomir
