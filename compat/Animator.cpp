/*
 * Implements the animation state machine. start() only marks an Impl as starting. Its next update
 * records that time stamp as the start, calls started and then advances. An end reported by
 * advance moves it to finished, with one finished() call. Animator handles forward to the shared
 * Impl, and weak handles lock into new handles.
 */
#include "compat/Animator.h"

#include <cassert>

namespace compat
{
void Animator::Impl::start()
{
    state = State::starting;
}

Animator::Status Animator::Impl::update (double timestampMs)
{
    switch (state)
    {
        // Idle and finished animations are not advanced, so finished() runs once per start.
        case State::idle:
            return Status::idle;

        case State::finished:
            return Status::finished;

        case State::starting:
            state = State::running;
            startMs = timestampMs;
            started (timestampMs);
            break;

        case State::running:
            break;
    }

    const auto reachedEnd = advance (timestampMs, startMs);

    // A callback inside advance may call start() again, which leaves the state at starting. The
    // end is then not reported, and the next update restarts the animation from its own time
    // stamp.
    if (state != State::running) // restarted by one of its own callbacks
        return Status::inProgress;

    if (!reachedEnd)
        return Status::inProgress;

    state = State::finished;
    finished();
    return Status::finished;
}

bool Animator::Impl::isComplete() const
{
    return state == State::idle || state == State::finished;
}

//==============================================================================
std::optional<Animator> Animator::Weak::lock() const
{
    if (auto locked = impl.lock())
        return Animator (std::move (locked));

    return std::nullopt;
}

//==============================================================================
Animator::Animator (std::shared_ptr<Impl> implToUse)
    : impl (std::move (implToUse))
{
    assert (impl != nullptr);
}

double Animator::getDurationMs() const
{
    return impl->getDurationMs();
}

void Animator::start() const
{
    impl->start();
}

Animator::Status Animator::update (double timestampMs) const
{
    // The handle keeps the animation alive while its callbacks run, even when they drop other handles.
    const auto keepAlive = impl;
    return keepAlive->update (timestampMs);
}

bool Animator::isComplete() const
{
    return impl->isComplete();
}

Animator::Weak Animator::makeWeak() const
{
    return Weak (impl);
}
} // namespace compat
