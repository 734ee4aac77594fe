/*
 * Chooses the concrete worker: Deinstallation for uninstallMode, Installation for every other
 * mode, each with its default resources and pauses.
 */
#include "installer/InstallerWorkers.h"

#include "installer/AppProperties.h"
#include "installer/Deinstallation.h"
#include "installer/Installation.h"

namespace ZibWorks
{
std::unique_ptr<InstallerProcess> createInstallerWorker (AppInstaller& owner, int operationMode)
{
    if (operationMode == AppProperties::uninstallMode)
        return std::make_unique<Deinstallation> (owner);

    return std::make_unique<Installation> (owner);
}
} // namespace ZibWorks
