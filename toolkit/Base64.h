#pragma once

#include "platform/codepage/TextTypes.h"

// The Base64 text of the bytes (RFC 4648 section 4: the standard alphabet, '=' padding, no
// line breaks); "" for no bytes. Every byte value, zero included, is encoded.
[[nodiscard]] Text Base64Encode(const Bytes& bytes);
