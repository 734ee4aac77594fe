#pragma once

#include "installer/InstallerProcess.h"

#include <memory>

namespace ZibWorks
{
/** The program's worker for an operation: an uninstallation for mode 2, else an installation (a
    repair is one), with the compiled-in resources and real pauses. Message thread; the caller
    starts its thread. */
std::unique_ptr<InstallerProcess> createInstallerWorker (AppInstaller& owner, int operationMode);
} // namespace ZibWorks
