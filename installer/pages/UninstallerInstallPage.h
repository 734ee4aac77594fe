#pragma once

#include "installer/pages/InstallPage.h"

namespace Uninstaller
{
/** The uninstallation's progress page: the installation's, whose header reads the mode. */
class InstallPage : public Installer::InstallPage
{
public:
    using Installer::InstallPage::InstallPage;
};
} // namespace Uninstaller
