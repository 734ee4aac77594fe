#pragma once

#include "installer/pages/ResultPage.h"

namespace Uninstaller
{
/** The uninstallation's result page: the installation's, whose header reads the mode. */
class ResultPage : public Installer::ResultPage
{
public:
    using Installer::ResultPage::ResultPage;
};
} // namespace Uninstaller
