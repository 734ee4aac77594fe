#pragma once

// A source of the engine library that includes a GUI header; never compiled.
#include "gui/Knob.h"

class BadNode
{
};
