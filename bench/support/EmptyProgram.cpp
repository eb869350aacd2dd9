// The yardstick of the host's start: a C++ program that does nothing but print its version line,
// with the C++ runtime it links (libstdc++ and the rest), as `dairy --version` does.
#include <iostream>

int main() {
    std::cout << "empty 1.0.0\n";
    return 0;
}
