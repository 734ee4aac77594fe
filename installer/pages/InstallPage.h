#pragma once

#include "installer/frame/WaitingOverlay.h"
#include "installer/pages/Page.h"
#include "installer/widgets/LogText.h"

namespace Installer
{
/** The progress page: the run's log lines as they arrive (a repeated line too) and the turning
    waiting animation. It stays until the run's end asks for the result page. Message thread. */
class InstallPage : public Page
{
public:
    explicit InstallPage (ZibWorks::AppInstaller& application);

    void resized() override;

    LogText logText;
    QZ::WaitingOverlay waitingOverlay;
};
} // namespace Installer
