#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A text of the system: GBK bytes (code page 936). Every position and length counts bytes;
// a Chinese character is two of them.
using Text = std::string;

// A byte set: a counted run of bytes that may hold zero bytes.
using Bytes = std::vector<std::uint8_t>;
