#pragma once

#include "common/ValueTreeWrapper.h"

#include <functional>

/** The installer's application tree "AppProperties": the page to show next and the operation.
    The run's working copy of the manifest hangs under it as the child "Manifest"; the tree is
    kept in the pending state file. Message thread only. */
class AppProperties : public ValueTreeWrapper
{
public:
    enum PageType
    {
        welcomePage = 0,
        modifyPage = 1,
        installPage = 2,
        resultPage = 3
    };

    enum OperationMode
    {
        installMode = 0,
        modifyMode = 1,
        uninstallMode = 2
    };

    AppProperties();

    void setDefaultProperties() override;

    int getNextPageToShow() const;
    int getOperationMode() const;

    /** Calls the callback of "NextPageToShow" or "OperationMode", whichever changed (in this
        tree or in a descendant). */
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override;

    std::function<void (PageType)> onNextPageToShowChanged;
    std::function<void (int)> onOperationModeChanged;
};
