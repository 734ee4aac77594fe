#include "moduleeditor/AlertWindowLookAndFeelBase.h"

namespace Tessavon::FxRack
{
namespace
{
constexpr int alertButtonHeight = 25;
}

int AlertWindowLookAndFeelBase::getAlertWindowButtonHeight()
{
    return alertButtonHeight;
}
} // namespace Tessavon::FxRack
