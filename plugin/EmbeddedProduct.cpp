/*
 * Parses the embedded manifest into a Product once, in a function-local static, and hands out that
 * one record.
 */
#include "plugin/EmbeddedProduct.h"

#include "plugin/EmbeddedManifest.h"

namespace Tessavon::Garrowin
{
const Product& getEmbeddedProduct()
{
    static const Product product =
        Product::fromManifestJson (EmbeddedData::manifestJson, EmbeddedData::manifestJsonSize);
    return product;
}
} // namespace Tessavon::Garrowin
