#pragma once

// Settings of the WinINet stand-in for tests: trust the test CA of the loopback servers and
// wait at most `connectTimeoutMs` to connect and `receiveTimeoutMs` without data, so that a
// dead server costs a test about a second. Sets the process's environment, which child
// processes inherit.
void UseTestNetworkSettings(int connectTimeoutMs = 1000, int receiveTimeoutMs = 1000);
