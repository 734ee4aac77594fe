#pragma once

#include "common/Product.h"

namespace Tessavon::Garrowin
{
/** The product record read from the embedded manifest, parsed once per process on first use.
    Callers copy it; it never changes. */
const Product& getEmbeddedProduct();
} // namespace Tessavon::Garrowin
