#pragma once

#include "common/ValueTreeWrapper.h"

#include <functional>

/** The installer's runtime tree "RuntimeProperties", never stored: administrator rights, the
    page-change trigger, the newest log line, the error list and the headless flag. Message
    thread only; the worker posts its changes there. */
class RuntimeProperties : public ValueTreeWrapper
{
public:
    RuntimeProperties();

    void setDefaultProperties() override;

    bool getAdminPermissions() const;
    juce::String getLastLogMessage() const;

    /** Flips "ChangePage", so that every call is a change its listeners hear. */
    void triggerPageChange();

    /** Stores the messages joined with ";". */
    void setInstallationErrors (const juce::StringArray& errors);

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override;

    std::function<void (bool)> onAdminPermissionsChanged;
    std::function<void()> onPageChangeRequested;
    std::function<void (const juce::String&)> onLastLogMessageChanged;
};
