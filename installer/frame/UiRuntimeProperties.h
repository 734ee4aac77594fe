#pragma once

#include "common/ValueTreeWrapper.h"

namespace QZ::Properties
{
/** The main window's state while the program runs, the tree "UiRuntimeProperties" under the
    runtime tree: "IsActiveWindow". Message thread. */
class UiRuntimeProperties : public ValueTreeWrapper
{
public:
    static inline const juce::Identifier type{"UiRuntimeProperties"};
    static inline const juce::Identifier isActiveWindow{"IsActiveWindow"};

    UiRuntimeProperties();

    void setDefaultProperties() override;

    /** notifyAll: this wrapper hears the change too. */
    void setIsActiveWindow (bool value, bool notifyAll);
    bool getIsActiveWindow() const;
};
} // namespace QZ::Properties
