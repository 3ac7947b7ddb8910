// The guard that keeps a program's network on this machine (fuzz/platform_inet/LoopbackOnly.cpp):
// what it refused so far. A program takes the guard with orv_loopback_only() in its CMake list, which
// exports the guard's look-up and connect from the program so that libcurl calls them.
#pragma once

// Host names other than the loopback ones that a look-up was refused for.
int LoopbackOnlyRefusedNames();
// Connections refused for an address off this machine.
int LoopbackOnlyRefusedConnections();
// Takes the proxy settings out of the environment, as the guard does when the program starts: a proxy
// on this machine would carry a request anywhere.
void LoopbackOnlyDropProxies();
