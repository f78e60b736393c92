/*
 * Holds the shared settings and picks between an environment variable and its default.
 */
#include "app/Settings.h"

#include <cstdlib>

Settings settings;

Text SettingValue(const SettingSource& source) {
    const char* value = std::getenv(source.variable);
    return value != nullptr && *value != '\0' ? Text(value) : Text(source.compiledDefault);
}
