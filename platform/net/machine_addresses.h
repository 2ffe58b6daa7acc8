// The IPv4 addresses of this machine that other computers may reach it by,
// dotted; loopback is left out.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> MachineAddresses();
