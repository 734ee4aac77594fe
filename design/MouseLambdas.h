#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Mavrel
{
/** Mouse callbacks as functions: attached to components, it runs the function set for each
    mouse event they receive. It keeps only weak references to the components, forgets one that
    is deleted, and leaves every one still alive when detached or destroyed. Message thread only. */
class MouseLambdas : public juce::MouseListener, public juce::ComponentListener
{
public:
    using Callback = std::function<void (const juce::MouseEvent&)>;

    MouseLambdas() = default;
    ~MouseLambdas() override;

    /** Listens to the component's mouse events, and with the flag to those of every component
        inside it; attaching a component twice changes nothing. */
    void attachTo (juce::Component& component, bool includeNestedComponents = false);

    /** The components listened to, in the order they were attached; entries of deleted ones
        read null until they are forgotten. */
    const juce::Array<juce::Component::SafePointer<juce::Component>>& getAttachedComponents() const noexcept
    {
        return attached;
    }

    /** Stops listening to every attached component. */
    void detach();

    Callback onMouseEnter;
    Callback onMouseExit;
    Callback onMouseMove;
    Callback onMouseDrag;
    Callback onMouseDown;
    Callback onMouseUp;
    Callback onMouseDoubleClick;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

    void componentBeingDeleted (juce::Component& component) override;

private:
    juce::Array<juce::Component::SafePointer<juce::Component>> attached;

    JUCE_DECLARE_NON_COPYABLE (MouseLambdas)
};
} // namespace Mavrel
