#include "moduleeditor/editor/VerticalSliderLAF.h"

VerticalSliderLAF::~VerticalSliderLAF() = default;
