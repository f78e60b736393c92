#pragma once

// The program's settings: assigned on every start by InitSettings, read-only afterwards.
// There is no configuration file. The service addresses have compiled-in defaults that point
// at the local demo services, each replaced by its environment variable when that is set and
// not empty; the version is fixed.

#include "platform/codepage/TextTypes.h"

struct Settings {
    Text webSiteUrl;        // the maker's web site, opened by OpenWebSite and VersionGate
    Text serviceHost;       // host[:port] of the status service
    Text programVersion;    // compared with the version the status service names
    Text quoteServiceHost;  // host[:port] of the quote service
    Text quoteOriginSite;   // "https://" and the host of the quote provider's site (Origin)
};

extern Settings settings;

inline constexpr const char* kProgramVersion = "1.0.2";

// Each variable with its compiled-in default.
struct SettingSource {
    const char* variable;
    const char* compiledDefault;
};
inline constexpr SettingSource kWebSiteUrlSource{"QA_WEB_SITE_URL", "http://127.0.0.1:18080/"};
inline constexpr SettingSource kServiceHostSource{"QA_SERVICE_HOST", "127.0.0.1:18081"};
inline constexpr SettingSource kQuoteServiceHostSource{"QA_QUOTE_SERVICE_HOST", "127.0.0.1:18443"};
inline constexpr SettingSource kQuoteOriginSiteSource{"QA_QUOTE_ORIGIN_SITE",
                                                      "https://127.0.0.1:18443"};

// The environment variable's value when it is set and not empty, otherwise the default.
[[nodiscard]] Text SettingValue(const SettingSource& source);
