/*
 * Puts the test CA's path and both time-outs into environment variables, replacing earlier values,
 * so the latest call decides for later readers.
 */
#include "tests/support/NetworkSettings.h"

#include <cstdlib>
#include <string>

#include "platform/wininet/WinInet.h"
#include "tests/support/LoopbackServer.h"

void UseTestNetworkSettings(int connectTimeoutMs, int receiveTimeoutMs) {
    setenv(kExtraCaFileSetting, TestCertificateFiles().caFile.c_str(), 1);
    setenv(kConnectTimeoutSetting, std::to_string(connectTimeoutMs).c_str(), 1);
    setenv(kReceiveTimeoutSetting, std::to_string(receiveTimeoutMs).c_str(), 1);
}
