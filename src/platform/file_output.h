// Files written whole: beside their name in the same folder, then renamed over it. A link of
// that name is replaced, never followed, and a write that fails leaves the old file as it was
// and nothing half-written behind.
#pragma once

#include <cstddef>
#include <string>

// False with the reason (errno's text) when the file cannot be written.
bool WriteFileWhole(const std::string& directory, const std::string& name, const void* bytes,
                    size_t size, std::string& why);
